program t;
begin
  p(x := 1, %immed y, z := %ref w);
  q(a := 2)
end.
