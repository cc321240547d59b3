program p;
var
  a : integer;
  b : integer; { has one }
procedure s; forward;
procedure q;
begin
end;
procedure r;
{ explained }
begin
end;
begin
end.
