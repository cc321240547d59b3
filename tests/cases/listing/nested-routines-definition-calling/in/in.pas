program nest;
procedure later(x : integer); forward;
procedure outer;
  procedure inner;
  begin
    writeln('in')
  end;
begin
  inner;
  later(1)
end;
function f(a, b : integer) : integer;
begin
  f := a + abs(b)
end;
procedure later;
begin
  outer
end;
begin
  later(f(1, 2))
end.
