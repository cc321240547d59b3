program flat;
var x: integer;
begin
  {x := 1;  { the first brace closes it }
  x := 2;
  { another { flat one }
  x := 3
end.
