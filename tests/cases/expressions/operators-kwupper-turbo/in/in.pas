program t;
begin
  x := a div b mod c;
  b := not a and b or c;
  b := x in [1 .. 3, 5];
  x := a + b * c - d / e;
  b := (a <= b) <> (c >= d);
  b := (a < b) = (c > d);
  x := a - -1;
  x := -(a + b)
end.
