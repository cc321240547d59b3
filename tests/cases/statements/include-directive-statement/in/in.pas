program t;
begin
  x := 1;
  %include 'body.inc';
  y := 2
end.
