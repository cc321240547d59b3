PROGRAM sections;

{ MISSING COMMENT }

LABEL
   10,20; { MISSING COMMENT }

CONST { limits }
   max = 100; { upper }
   min = -max; { MISSING COMMENT }

TYPE
   colour = (red,green,blue); { MISSING COMMENT }
   small = 1..10; { MISSING COMMENT }

VAR
   c : colour; { MISSING COMMENT }
   n,m : small; { counters }
   { two of them }

BEGIN
END.