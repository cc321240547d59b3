program t;
begin
  assign(f, 'a.dat');
  str(x, s);
  val(s, x, c);
  inc(count);
  dec(count);
  inc(i, n);
  dec(i, n - 1);
  inc(a[i, 2], 3);
  Inc(total, f(x));
  inc(i, n div 2);
  rewrite(f);
  obj.init(1);
  list.inc(n);
  str(x:5, s);
  assign;
  close(f)
end.
