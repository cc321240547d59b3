program t;
begin
  open(f, 'a.dat', old);
  open(g);
  open(f, fname('a,b', 2), old);
  open(f, 'x,y.dat', old);
  open(f, a[1, 2], old);
  open(f, file_name := 'a.dat', history := old);
  writev(s, x);
  readv(s, y, z);
  y := iaddress(v);
  Open(k, 'b.dat');
  open;
  close(f)
end.
