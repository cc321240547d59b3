program t;

begin
   x := 1;
   (* error *)
   (* error *)
   (* error *);
   z := 3;
end.