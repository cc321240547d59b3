program t;

begin
   repeat
      x := x+1;
   until x>10;
   repeat
      x := x-1;
   until x=0;
   repeat
      x := 2;
      (* again *)
   until done;
   repeat
      repeat
         y := 1;
      until b;
   until c;
end.