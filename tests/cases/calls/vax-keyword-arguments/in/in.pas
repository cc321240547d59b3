program t;
begin
  p(x := 1, %immed y, z := %ref w, % descr s, %STDESCR u);
  open(f, 'a.dat', old);
  writev(s, x)
end.
