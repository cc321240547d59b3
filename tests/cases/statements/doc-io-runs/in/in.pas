program t;
procedure w;
begin
  writeln
end;
begin
  writeln; writeln; x := 1; write(a);
  writeln; p; writeln; x := f(2); if a then write(b);
  readln(x); writeln;
  open(f); rewrite(f);
  Rewrite(g);
  writeln; assign(f, 'a'); writeln;
  reset(f); read(c); readln; close(f);
  MyProc
end.
