program p;
procedure VblankInterrupt();
begin
  UpdateSong();
end;
function Ticks ( ) : integer; cdecl;
begin Ticks := 1 end;
begin
  VblankInterrupt()
end.
