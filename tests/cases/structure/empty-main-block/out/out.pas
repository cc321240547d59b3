program p;

begin
end.