program t;

(* MISSING COMMENT *)

begin
   x := 1;
   p(x);
   (* MISSING COMMENT *)
   if a then
      b := 1;
   (* check *)
   if a then
      b := 2;
   (* MISSING COMMENT *)
   case k of
      1 : c := 1;
      otherwise c := 2;
   end;
   (* MISSING COMMENT *)
   while a do
      c := 1;
   (* MISSING COMMENT *)
   for i := 1 to 2 do
      c := i;
   (* MISSING COMMENT *)
   repeat
      c := 1;
   until d;
   with r do
      c := 1;
   goto 10;
end.