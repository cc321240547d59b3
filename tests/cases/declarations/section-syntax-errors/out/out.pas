program errs;

const
   a = 1;
   c = 3;

var
   x : integer;;
   z : char;

begin
end.