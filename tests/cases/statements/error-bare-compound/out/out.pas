program t;

begin
   (* error *)
   (* error *)
   (* error *)
   (* error *)
   (* error *);
   y := 2;
end.