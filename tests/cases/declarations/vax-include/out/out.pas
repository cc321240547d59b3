program inc;

%include 'defs.pas'
const
   max = 10;
   %include 'more.pas' (* extra constants *)
   min = 1;

var
   %include 'vars.pas'

begin
   %include 'body.pas';
end.