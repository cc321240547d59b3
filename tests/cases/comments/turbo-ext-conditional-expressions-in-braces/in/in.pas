program cond;
{$if sizeof(extended)=10}
{$define ArbExtended}
{$endif}
(*$IF defined(fpc) and (fpc_version>2)*)
{$ifdef x}
{$endif}
(*$IF '}'='}'*)
{$ENDIF}
{$ENDIF}
begin
end.
