program p;

begin
   (* ab *)
   x := 1;
   y := 2
   (* error *)