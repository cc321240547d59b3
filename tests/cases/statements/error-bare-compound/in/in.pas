program t;
begin
  y := 2;
  begin x := 1 end.
