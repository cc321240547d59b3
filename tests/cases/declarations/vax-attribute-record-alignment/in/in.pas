PROGRAM a;
VAR
  r : [ALIGNED] RECORD
        x : INTEGER;
        y : INTEGER
      END;
  n : INTEGER;
BEGIN
END.
