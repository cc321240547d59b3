program t;

procedure q;

var
   r : record
          a : integer; (* f *)
       end;

begin
   case a of
      1 : begin
             a := 2;
             (* inner *)
          end;
   end;
   (* done *)
end;

begin
end.