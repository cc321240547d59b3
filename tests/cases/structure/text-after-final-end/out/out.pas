program t;

begin
end.