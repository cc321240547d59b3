unit nest;

interface

type
   rfunc1r = function(x:arbfloat):arbfloat;
   rfunc1rn = function(x:arbfloat):arbfloat is nested; (* local *)
   tproc = procedure is nested;
   talias = rfunc1r;

implementation

type
   tcf = function(n:integer):arbfloat is nested;

end.