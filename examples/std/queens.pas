(* The queens problem: place n queens on an n by n board so that no two
   share a row, a column or a diagonal.  Counts the solutions for every
   board size up to MaxSize, also those that are distinct under rotation
   and reflection, and prints the first solutions of the largest board. *)
program Queens(output);

const
  MaxSize = 8; (* largest board *)
  MaxSum = 16; (* 2 * MaxSize *)
  Shown = 3; (* boards printed for the largest size *)

type
  Column = 1..MaxSize;
  Board = array [Column] of integer;
  Stats = record
    Tried : integer;
    Found : integer;
    Distinct : integer;
  end;

var
  QueenRow : Board; (* QueenRow[c] is the row of the queen in column c *)
  RowFree : array [1..MaxSize] of boolean;
  UpFree : array [2..MaxSum] of boolean;
  DownFree : array [1 - MaxSize..MaxSize - 1] of boolean;
  Count : Stats;
  n : integer;
  Printing : boolean;

procedure Clear(Size : integer);
var
  i : integer;
begin
  for i := 1 to Size do
    RowFree[i] := true;
  for i := 2 to 2 * Size do
    UpFree[i] := true;
  for i := 1 - Size to Size - 1 do
    DownFree[i] := true;
  with Count do
  begin
    Tried := 0;
    Found := 0;
    Distinct := 0
  end
end;

procedure PrintBoard(var b : Board; Size : integer);
var
  r, c : integer;
begin
  writeln('Solution ', Count.Found : 1, ':');
  for r := 1 to Size do
  begin
    for c := 1 to Size do
      if b[c] = r then
        write(' Q')
      else
        write(' .');
    writeln
  end;
  writeln
end;

(* b := a turned by a quarter *)
procedure Rotate(var a, b : Board; Size : integer);
var
  c : integer;
begin
  for c := 1 to Size do
    b[a[c]] := Size + 1 - c
end;

(* b := a seen in a mirror *)
procedure Reflect(var a, b : Board; Size : integer);
var
  c : integer;
begin
  for c := 1 to Size do
    b[c] := a[Size + 1 - c]
end;

function Less(var a, b : Board; Size : integer) : boolean;
var
  c : integer;
  Decided : boolean;
begin
  Less := false;
  Decided := false;
  c := 1;
  while (c <= Size) and not Decided do
  begin
    if a[c] <> b[c] then
    begin
      Less := a[c] < b[c];
      Decided := true
    end;
    c := c + 1
  end
end;

(* a solution counts as distinct when none of its seven images under
   the symmetries of the square comes first in column order *)
function Canonical(Size : integer) : boolean;
var
  Image, Next : Board;
  Turn : integer;
  Smallest : boolean;
begin
  Smallest := true;
  Image := QueenRow;
  Turn := 0;
  repeat
    if Turn > 0 then
    begin
      Rotate(Image, Next, Size);
      Image := Next;
      if Less(Image, QueenRow, Size) then
        Smallest := false
    end;
    Reflect(Image, Next, Size);
    if Less(Next, QueenRow, Size) then
      Smallest := false;
    Turn := Turn + 1
  until (Turn = 4) or not Smallest;
  Canonical := Smallest
end;

procedure Place(c, Size : integer);
var
  r : integer;
begin
  for r := 1 to Size do
  begin
    Count.Tried := Count.Tried + 1;
    if RowFree[r] and UpFree[r + c] and DownFree[r - c] then
    begin
      QueenRow[c] := r;
      RowFree[r] := false;
      UpFree[r + c] := false;
      DownFree[r - c] := false;
      if c < Size then
        Place(c + 1, Size)
      else
      begin
        Count.Found := Count.Found + 1;
        if Canonical(Size) then
          Count.Distinct := Count.Distinct + 1;
        if Printing and (Count.Found <= Shown) then
          PrintBoard(QueenRow, Size)
      end;
      RowFree[r] := true;
      UpFree[r + c] := true;
      DownFree[r - c] := true
    end
  end
end;

procedure Report(Size : integer);
begin
  write(Size : 2, ' x', Size : 2, ': ');
  if Count.Found <= 1 then
    case Count.Found of
      0: write('no solution');
      1: write('one solution')
    end
  else
    write(Count.Found : 5, ' solutions, ', Count.Distinct : 3, ' distinct');
  writeln(' (', Count.Tried : 1, ' squares tried)')
end;

begin
  writeln('Queens on boards up to ', MaxSize : 1, ' x ', MaxSize : 1);
  writeln;
  n := 1;
  repeat
    Printing := n = MaxSize;
    Clear(n);
    Place(1, n);
    Report(n);
    n := n + 1
  until n > MaxSize
end.
