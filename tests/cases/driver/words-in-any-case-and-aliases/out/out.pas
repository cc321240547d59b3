Program DEMO;

Begin
    MYVAR := 1;
End.