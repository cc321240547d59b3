program demo(output);

var
   n : integer;

procedure p(var a:integer);

begin
   a := 0;
end;

begin
   p(n);
end.