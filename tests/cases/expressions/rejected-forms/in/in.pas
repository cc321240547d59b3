program t;
begin
  r := 1E5;
  x := +1;
  s := [];
  c := 1
end.
