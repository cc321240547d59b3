program p;
procedure q; { c } forward;
begin
end.
