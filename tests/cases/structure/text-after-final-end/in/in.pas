program t;
begin
end.
{ a comment }
procedure extra; begin end;
!!! ~ "
