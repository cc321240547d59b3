program t;
begin
  assign(f, 'a.dat');
  str(x, s);
  val(s, x, c);
  inc(count);
  dec(i, 2)
end.
