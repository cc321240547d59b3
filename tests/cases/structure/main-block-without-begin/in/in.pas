program p;
var x : integer;
end.
