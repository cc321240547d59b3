program t;
procedure p;
  procedure q;
  begin
    writeln
  end;
begin
  q; x := f(1)
end;
begin
  p
end.
