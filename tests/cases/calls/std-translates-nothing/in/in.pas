program t;
begin
  assign(f, 'a.dat');
  str(x, s);
  inc(i);
  open(f, 'a', old);
  writev(s, x);
  y := iaddress(v)
end.
