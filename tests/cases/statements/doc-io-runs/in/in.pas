program t;
procedure w;
begin
  writeln
end;
begin
  writeln; writeln; x := 1; write(a);
  writeln; p; writeln;
  readln(x); writeln;
  open(f); rewrite(f);
  Rewrite(g);
  writeln; assign(f, 'a'); writeln;
  reset(f); read(c); readln; close(f);
  MyProc
end.
