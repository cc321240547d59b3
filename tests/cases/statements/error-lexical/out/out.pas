program t;

begin
   x := 1;
   (* error *)