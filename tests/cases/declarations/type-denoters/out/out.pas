program types;

type
   line = packed array [1..80] of char;
   table = unpacked array [boolean] of integer;
   grid = array [1..3,1..4] of real;
   index = array [colour,-5..5] of integer;
   letters = set of 'a'..'z';
   flags = set of colour;
   colour = (red,green,blue);
   small = 1..10;
   chars = 'a'..'z';
   link = ^node;
   data = file of integer;

var
   v : array [1..2] of integer;
   p : ^node;
   s : set of 0..9;
   f : file of char;
   e : (on,off);

begin
end.