program s;

type
   name = string [20];

var
   line : string;
   f : file;
   code : string [80];

procedure put(var s:STRING;t:STRING);

begin
end;

begin
end.