program a;
var x: word;
function GetX(Size: word): word;
{$IFDEF REAL_MODE}
assembler;
asm
   MOV AX, Size
end;
{$ELSE}
begin
  GetX := Size
end;
{$ENDIF}
begin
  {$IFDEF A} { a { nested } two words } x := 1; {$ENDIF}
end.
