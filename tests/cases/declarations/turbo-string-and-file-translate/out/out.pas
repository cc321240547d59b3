program s;

type
   name = varying [20] of char;

var
   line : varying [255] of char;
   f : file of char;
   code : varying [80] of char;

procedure put(var s:STRING;t:STRING);

begin
end;

begin
end.