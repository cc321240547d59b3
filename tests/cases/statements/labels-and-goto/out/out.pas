program t;

begin
10 :
   x := 1;
20 :;
7 :
   goto 10;
40000 :
   goto 40000;
   goto done;
end.