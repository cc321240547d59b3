program bodies;
function Ticks: longint;
{$IFDEF OS_OS2}
var
  L: longint;
begin
  Ticks := L div 55;
end;
{$ENDIF}
{$IFDEF OS_UNIX}
  var
     tv : TimeVal;
  begin
    Ticks:=tv.tv_Sec;
  end;
{$ENDIF OS_UNIX}
{$IFDEF OS_WINDOWS}
  begin
     Ticks:=GetTickCount div 55;
  end;
{$ENDIF OS_WINDOWS}
function Notify(Size: word): integer; {$IFNDEF FPC}far;{$ENDIF}
{$IFDEF REAL}
assembler;
asm
   MOV AX, Size
end;
{$ELSE}
begin
  Notify := 0
end;
{$ENDIF}
{$IFDEF A}
var x: integer;
{$ENDIF}
{$IFDEF B}
var y: integer;
{$ENDIF}
begin
end.
