program t;

{$if defined(x)}
(*$define y*)
{$ELSEIF sizeof(integer)=2}
{$ifdef z}
{$endif}
{$endif}
(*$IFx*)

begin
end.