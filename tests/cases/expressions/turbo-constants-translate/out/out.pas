program T;

begin
   Q(Iaddress(V),Chr(10));
   C := Chr(13);
   C := Chr(65);
   H := 16#0FF;
   H := 16#10;
   H := 16#70000;
   P := Iaddress(V);
   P := Iaddress(A[1]);
   P := Iaddress(Q^.F);
   S := 'a'+Chr(13);
   case C of
      Chr(13) : begin
                   C := Chr(10);
                end;
   end;
end.