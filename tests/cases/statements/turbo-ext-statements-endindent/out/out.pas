program statements;

var
   i : integer;

begin
   while c do;
   for i := 1 to 2 do;
   if a then
   else
      b;
   case i of
      1..2,5 : x;
      'a'..'z' : ;
      else a;
           b;
   end;
   case i of
   end;
   i := 1;
   begin
      i := 2;
      begin
         end;
      end;
   repeat
      begin
         x;
         end;
   until b;
10 :
   begin
      y;
      end;
   goto 10;
end.