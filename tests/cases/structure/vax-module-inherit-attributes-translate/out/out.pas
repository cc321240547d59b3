[inherit('SYS$LIBRARY:STARLET','lib')]

module tools(input,output);

var
   counter : [volatile] integer;
   table : [static] array [1..10] of integer;

[global] procedure bump(var n:[readonly] integer);

begin
   counter := counter+n;
end;

[external] function twice(x:integer):integer;
external;

end.