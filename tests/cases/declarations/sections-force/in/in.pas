program sections;
label 10, 20;
const (* limits *)
  max = 100; { upper }
  min = -max;
type
  colour = (red, green, blue);
  small = 1..10;
var
  c : colour;
  n, m : small; (* counters *) { two of them }
begin
end.
