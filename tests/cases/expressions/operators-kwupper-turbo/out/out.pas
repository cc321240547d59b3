PROGRAM t;

BEGIN
   x := a DIV b MOD c;
   b := NOT a AND b OR c;
   b := x IN [1..3,5];
   x := a+b*c-d/e;
   b := (a<=b)<>(c>=d);
   b := (a<b)=(c>d);
   x := a--1;
   x := -(a+b);
END.