program t;

begin
   case k of
      1 : x := 1;
      (* error *)
      (* error *)
      (* error *)
      (* error *)
      (* error *)
      (* error *);
   end.