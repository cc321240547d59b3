program t;

begin
   y := 2;
   (* error *)
   (* error *)
   (* error *)
   (* error *)
   (* error *);
end.