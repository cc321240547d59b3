program s;
type
  name = string[20];
var
  line : string;
  f : file;
  code : string[080];
procedure put(var s : string; t : string);
begin
end;
begin
end.
