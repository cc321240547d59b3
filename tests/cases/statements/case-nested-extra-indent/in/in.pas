program t;
begin
  case a of
    1: begin
         case b of 2: x := 1 end;
         y := 2
       end;
  end
end.
