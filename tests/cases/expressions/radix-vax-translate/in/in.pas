program t;
begin
  x := 16#0ff;
  x := 8#17;
  x := 2#0101;
  x := 16#10;
  x := 16#007;
  x := 8#0A;
  x := 16#40000
end.
