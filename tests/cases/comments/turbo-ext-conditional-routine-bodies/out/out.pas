program bodies;

function ticks:longint;

(*$IFDEF OS_OS2*)

var
   l : longint;

begin
   ticks := l div 55;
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

function notify(size:word):integer;

(*$IFNDEF FPC*)
far;

(*$ENDIF*)
(*$IFDEF REAL*)
assembler;

asm
   MOV AX, Size
end;

{$ELSE}
begin
  Notify := 0
end;
{$ENDIF}
(*$IFDEF A*)

var
   x : integer; (*$ENDIF*)
   (*$IFDEF B*)

var
   y : integer; (*$ENDIF*)

begin
end.