program stmts;

begin
   case k of
      1..20,30 : x := 1;
      'a'..'z','A' : ;
      21 : begin
              y := 2;
           end;
      otherwise x := 2;
                y := 3;
                if x>y then
                   z := 4;
   end;
   while not eof(f) do;
   for i := 1 to n do;
   if a then
   else
      b := 1;
   with r do;
   goto 10;
10 :;
   case c of
      otherwise ;
   end;
end.