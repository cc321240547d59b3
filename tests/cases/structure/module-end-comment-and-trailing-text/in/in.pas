MODULE m;
VAR x : INTEGER; { the last one }
END.
this is not read: ! " ~ } 'unterminated
(* not closed either
