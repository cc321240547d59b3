Program t;

Begin
   x := 1;
   %Include 'body.inc';
   y := 2;
End.