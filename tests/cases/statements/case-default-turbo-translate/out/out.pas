program t;

begin
   case k of
      1 : x := 1;
      otherwise begin
                a := 1;
                b := 2;
             end;
   end;
end.