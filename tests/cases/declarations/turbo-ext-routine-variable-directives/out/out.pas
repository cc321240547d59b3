unit rv;

interface

var
   on_unknown : function(c:integer):integer; far; (* c *)
   x : integer;

implementation

var
   p : procedure; far;
   q : integer;

end.