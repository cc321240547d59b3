program moved;

var
   x : integer;

begin
   x := 1 (*$ifdef debug*) +2;
   (*$endif*)
end.