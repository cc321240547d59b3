program p;
uses crt, dos; { screen and files }
begin
end.
