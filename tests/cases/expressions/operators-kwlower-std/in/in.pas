PROGRAM T;
BEGIN
  X := A DIV B MOD C;
  B := NOT A AND B OR C;
  B := X IN [1 .. 3, 5];
  X := A + B * C - D / E;
  B := (A <= B) <> (C >= D);
  B := (A < B) = (C > D);
  X := A - -1;
  X := -(A + B)
END.
