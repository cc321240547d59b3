PROGRAM inc;

(* sources *)

VAR
   %INCLUDE 'vars.pas'
   n : integer; (* MISSING COMMENT *)
   %INCLUDE 'more.pas' (* more *)

BEGIN
END.