PROGRAM inc;
{ sources }
VAR
  %include 'vars.pas'
  n : INTEGER;
  %INCLUDE 'more.pas' { more }
BEGIN
END.
