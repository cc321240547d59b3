library lib;

uses
   a,b;

function f:integer;

begin
   f := 1;
end;

exports
   F index 1 name 'ff',G
   (*$ifdef win32*)
   index 2
   (*$endif*)
   ,H resident;

begin
end.