program t;

begin
   if x>0 then
   begin
      x := 1;
      end
   else
      y := 2;
   while a do
   begin
      b := 1;
      end;
end.