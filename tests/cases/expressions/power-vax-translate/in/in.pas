program t;
begin
  x := a ** 2;
  x := a+b**c*d;
  x := -a**b;
  x := (a+b)**2;
  x := a**b**c;
  x := a**b+c;
  x := (a**b)*c;
  y := f(a**2, b)
end.
