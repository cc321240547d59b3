program t;

begin
   writeln('a',x:8:2);
   write(y:5);
   p;
   p();
   y := f(1,2);
   y := f;
   y := g();
   q(h(a),k(b,c));
end.