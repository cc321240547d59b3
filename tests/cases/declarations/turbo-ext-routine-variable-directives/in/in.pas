unit rv;
interface
Var
  on_unknown : function (c : integer) : integer; far; { c }
  x: integer;
implementation
var p: procedure; Far;
  q: integer;
end.
