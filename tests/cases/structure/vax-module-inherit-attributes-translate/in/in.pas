[INHERIT('SYS$LIBRARY:STARLET', 'lib')]
MODULE tools (input, output);
VAR
  counter : [VOLATILE] INTEGER;
  table : [STATIC] ARRAY [1..10] OF INTEGER;
[GLOBAL] PROCEDURE bump (VAR n : [READONLY] INTEGER);
BEGIN
  counter := counter + n
END;
[EXTERNAL] FUNCTION twice (x : INTEGER) : INTEGER; EXTERNAL;
END.
