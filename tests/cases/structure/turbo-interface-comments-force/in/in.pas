unit u;
{ unit comment }
interface
procedure p; { exported }
function f(a : integer; b : char) : boolean;
implementation
procedure p;
begin
end;
function f(a : integer; b : char) : boolean;
begin
  f := (a > 0) and (b <> ' ')
end;
end.
