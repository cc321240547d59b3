PROGRAM t;

BEGIN
   FOR i:=1 TO n DO
      x:=x+i;
   FOR i:=n DOWNTO 1 DO BEGIN
      x:=x-i;
   END;
   WITH r.s DO BEGIN
      f:=1;
   END;
   WITH p^ DO
      g:=2;
   WHILE NOT done DO
      done:=true;
END.