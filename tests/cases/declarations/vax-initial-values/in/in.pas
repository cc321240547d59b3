PROGRAM init;
CONST len = 40;
VAR
  count : INTEGER := 5;
  limit : INTEGER VALUE 100;
  name : VARYING [30] OF CHAR;
  title : VARYING [len] OF CHAR := 'none';
VALUE
  count := 7; { again }
  limit := 16#7F;
BEGIN
END.
