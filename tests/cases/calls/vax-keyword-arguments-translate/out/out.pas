Program t;

Begin
   p(x:=1,%Immed y,z:=%Ref w);
   q(a:=2);
End.