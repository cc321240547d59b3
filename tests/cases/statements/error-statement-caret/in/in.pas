program t;
begin
  x := 1;
  y := := 2;
  z := 3
end.
