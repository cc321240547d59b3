program p;
begin
  x := 1;
  { a
b }
end.
