PROGRAM Demo (Output);
VAR
   N : Integer;
PROCEDURE P (VAR A : Integer);
BEGIN
   A := 0
END;
BEGIN
   P (N)
END.
