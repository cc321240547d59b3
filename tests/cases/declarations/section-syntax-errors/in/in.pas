program errs;
const
  a = 1;
  b := 2;
  c = 3;
var
  x : integer;
  y integer;
  z : char;
begin
end.
