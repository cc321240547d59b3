program p;

procedure vblankinterrupt();

begin
   updatesong();
end;

function ticks():integer; cdecl;

begin
   ticks := 1;
end;

begin
   vblankinterrupt();
end.