program t;

begin
   x := $0ff;
   x := 8#17;
   x := 2#101;
   x := $10;
   x := $7;
   x := 8#0A;
   x := $40000;
end.