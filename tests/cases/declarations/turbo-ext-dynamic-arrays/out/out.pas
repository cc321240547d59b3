program dyn;

type
   tvec = array of real;
   tgrid = array of array of integer;
   trecs = array of record
              a,b : integer;
           end;

var
   dks : array of real;
   p : packed array of ^char;
   m : array of array [1..3] of byte;

begin
   setlength(dks,3);
end.