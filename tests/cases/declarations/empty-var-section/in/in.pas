program e;
var
procedure q;
var { none yet }
begin
end;
begin
end.
