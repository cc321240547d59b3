Program t;

Begin
   b := a And_then b Or_else c;
   x := a Div b Mod c;
   b := Not a And b Or c;
   b := x In [1..3,5];
   x := a+b*c-d/e;
   b := (a<=b)<>(c>=d);
   b := (a<b)=(c>d);
   x := a--1;
   x := -(a+b);
End.