PROGRAM inc;
%INCLUDE 'defs.pas'
CONST
  max = 10;
  %INCLUDE 'more.pas' { extra constants }
  min = 1;
VAR
  %include 'vars.pas'
BEGIN
  %INCLUDE 'body.pas';
END.
