program t;
begin
  x := 1;
  y := ! b;
  z := 2
end.
