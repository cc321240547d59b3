module m;

var
   x : integer; (* the last one *)

end.