program t;

begin
   (* error *)
   (* error *);
   (* error *)
   (* error *);
   (* error *)
   (* error *);
   c := 1;
end.