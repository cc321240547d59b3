program e;

begin
   (* set {a} or } *)
   x := 1;
   { plain }
   (* has } too *)
   x := 2;
   { ordinary *) star }
   x := 3;
end.