program t;
begin
  x := 1;
  y := 2 +