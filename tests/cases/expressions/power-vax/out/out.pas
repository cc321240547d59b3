program t;

begin
   x := a**2;
   x := a+b**c*d;
   x := -a**b;
end.