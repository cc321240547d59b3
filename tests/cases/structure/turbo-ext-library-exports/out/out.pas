library lib;

uses
   a,b;

function f:integer;

begin
   f := 1;
end;

exports
   f index 1 name 'ff',g
   (*$ifdef win32*)
   index 2
   (*$endif*)
   ,h resident;

begin
end.