program init;

const
   len = 40;

var
   count : integer := 5;
   limit : integer value 100;
   name : varying [30] of char;
   title : varying [len] of char := 'none';

value
   count := 7; (* again *)
   limit := 16#7F;

begin
end.