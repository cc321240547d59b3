program t;

begin
   x := EXP(2*LN(a));
   x := a+EXP(c*d*LN(b));
   x := -EXP(b*LN(a));
   x := EXP(2*LN((a+b)));
   x := EXP(EXP(c*LN(b))*LN(a));
   x := EXP(b+c*LN(a));
   x := (EXP(b*LN(a)))*c;
   y := f(EXP(2*LN(a)),b);
end.