library Lib;
uses A, B;
function F: Integer; begin F := 1 end;
exports
  F index 1 name 'ff',
  G {$ifdef win32} index 2{$endif} ,
  H Resident;
begin
end.
