Program LISTS(INPUT,OUTPUT);

[GLOBAL,External] Procedure P(Var A,B:INTEGER;C:[READONLY] REAL);
External;

[External,UNBOUND] Function F(X:INTEGER):INTEGER;
Forward;

Begin
End.