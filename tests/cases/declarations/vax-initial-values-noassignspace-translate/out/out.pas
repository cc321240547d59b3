program init;

const
   len = 40;

var
   count : integer:=5;
   limit : integer value 100;
   name : string [30];
   title : string [len]:='none';

value
   count:=7; (* again *)
   limit:=$7F;

begin
end.