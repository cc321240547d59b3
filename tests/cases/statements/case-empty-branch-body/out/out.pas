program t;

begin
   case k of
      5 : ;
      6 : y := 1;
      7 : (* none *);
      8 : z := 1;
   end;
end.