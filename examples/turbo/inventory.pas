{ Stock keeping for a small workshop: items are kept in a linked list,
  saved to a typed file and summed up in a printed report. }
program Inventory;

uses crt; { screen handling }

label
  99;

const
  MaxCodes = 9999;
  DataFile = 'STOCK.DAT';
  LogFile = 'STOCK.LOG';
  Title = 'Workshop inventory 1.3';
  Esc = #27;
  Tab = #9;
  LowMark = 5;
  TaxRate = 0.175;
  Mask = $00FF;

type
  Str20 = string[20];
  Str80 = string[80];
  Category = (Tools, Parts, Supplies, Misc);
  CodeRange = 1..MaxCodes;
  ItemPtr = ^ItemRec;
  ItemRec = record
    Code : integer;
    Name : Str20;
    Qty : integer;
    Price : real;
    Cat : Category;
    Next : ItemPtr;
    case Taxed : boolean of
      true : (Rate : real);
      false : (Reason : Str20);
  end;
  ItemFile = file of ItemRec;
  CatTotals = array[Category] of real;

  Counter = object
    Count : integer; { how many were added }
    Sum : longint;
    procedure Init;
    procedure Add(n : integer);
    function Value : longint;
  end;

  Report = object
    Lines : integer;
    Heading : Str80;
    constructor Init(t : Str80);
    procedure Line(s : string);
    destructor Done;
  end;

var
  Head : ItemPtr; { first item of the list }
  Stock : ItemFile;
  Log : text;
  Raw : file;
  Totals : CatTotals;
  Tally : Counter;
  Rep : Report;
  Choice : char;
  Changed : boolean;
  Buffer : pointer;
  Letters : set of char;

procedure ShowItem(P : ItemPtr); forward;

{ ---- Counter ---- }

procedure Counter.Init;
begin
  Count := 0;
  Sum := 0
end;

procedure Counter.Add(n : integer);
begin
  inc(Count);
  Sum := Sum + n
end;

function Counter.Value : longint;
begin
  Value := Sum
end;

{ ---- Report ---- }

constructor Report.Init(t : Str80);
begin
  Lines := 0;
  Heading := t;
  writeln(Heading);
  writeln('=====================')
end;

procedure Report.Line(s : string);
begin
  writeln(s);
  inc(Lines);
  if Lines mod 20 = 0 then
  begin
    write('-- more --');
    readln
  end
end;

destructor Report.Done;
var
  s : Str20;
begin
  str(Lines, s);
  writeln(s, ' lines printed')
end;

{ ---- list handling ---- }

function CategoryName(c : Category) : Str20;
begin
  case c of
    Tools: CategoryName := 'tools';
    Parts: CategoryName := 'parts';
    Supplies: CategoryName := 'supplies';
  else
    CategoryName := 'other'
  end
end;

function FindItem(Code : integer) : ItemPtr;
var
  P : ItemPtr;
begin
  P := Head;
  while (P <> nil) and (P^.Code <> Code) do
    P := P^.Next;
  FindItem := P
end;

procedure AddItem(var Item : ItemRec);
var
  P, Q : ItemPtr;
begin
  new(P);
  P^ := Item;
  P^.Next := nil;
  if Head = nil then
    Head := P
  else
  begin
    Q := Head;
    while Q^.Next <> nil do
      Q := Q^.Next;
    Q^.Next := P
  end;
  Changed := true
end;

procedure RemoveItem(Code : integer);
var
  P, Prev : ItemPtr;
begin
  Prev := nil;
  P := Head;
  while P <> nil do
  begin
    if P^.Code = Code then
    begin
      if Prev = nil then
        Head := P^.Next
      else
        Prev^.Next := P^.Next;
      dispose(P);
      Changed := true;
      exit
    end;
    Prev := P;
    P := P^.Next
  end;
  writeln('No item ', Code)
end;

procedure ShowItem(P : ItemPtr);
begin
  with P^ do
  begin
    write(Code:5, Tab, Name:20, Qty:6, Price:10:2);
    if Qty < LowMark then
      write('  (low)');
    writeln
  end
end;

function ReadNumber(Prompt : Str80) : integer;
var
  s : Str20;
  n, Err : integer;
begin
  repeat
    write(Prompt, ': ');
    readln(s);
    val(s, n, Err);
    if Err <> 0 then
      writeln('Not a number: ', s)
  until Err = 0;
  ReadNumber := n
end;

function ValidName(s : Str20) : boolean;
var
  i : integer;
begin
  ValidName := length(s) > 0;
  for i := 1 to length(s) do
    if not (s[i] in Letters) then
      ValidName := false
end;

procedure EnterItem;
var
  Item : ItemRec;
  Ch : char;
begin
  Item.Code := ReadNumber('Code');
  if FindItem(Item.Code) <> nil then
  begin
    writeln('Code ', Item.Code, ' is taken');
    exit
  end;
  repeat
    write('Name: ');
    readln(Item.Name)
  until ValidName(Item.Name);
  Item.Qty := ReadNumber('Quantity');
  write('Price: ');
  readln(Item.Price);
  write('Category (T, P, S, M): ');
  readln(Ch);
  case upcase(Ch) of
    'T': Item.Cat := Tools;
    'P': Item.Cat := Parts;
    'S': Item.Cat := Supplies;
  else
    Item.Cat := Misc
  end;
  Item.Taxed := Item.Cat <> Supplies;
  if Item.Taxed then
    Item.Rate := TaxRate
  else
    Item.Reason := 'exempt';
  AddItem(Item)
end;

{ ---- files ---- }

procedure WriteLog(s : string);
begin
  assign(Log, LogFile);
  {$I-}
  append(Log);
  {$I+}
  if IOResult <> 0 then
    rewrite(Log);
  writeln(Log, s);
  close(Log)
end;

procedure SaveAll;
var
  P : ItemPtr;
  Check : integer;
  s : Str20;
begin
  assign(Stock, DataFile);
  rewrite(Stock);
  Check := 0;
  P := Head;
  while P <> nil do
  begin
    write(Stock, P^);
    Check := (Check + P^.Code) and Mask;
    P := P^.Next
  end;
  close(Stock);
  str(Check, s);
  WriteLog('saved, check ' + s);
  Changed := false
end;

function DataSize : longint;
begin
  assign(Raw, DataFile);
  {$I-}
  reset(Raw, 1);
  {$I+}
  if IOResult <> 0 then
    DataSize := -1
  else
  begin
    DataSize := filesize(Raw);
    close(Raw)
  end
end;

procedure LoadAll;
var
  Item : ItemRec;
begin
  assign(Stock, DataFile);
  {$I-}
  reset(Stock);
  {$I+}
  if IOResult <> 0 then
    exit;
  while not eof(Stock) do
  begin
    read(Stock, Item);
    AddItem(Item)
  end;
  close(Stock);
  Changed := false
end;

{ ---- report ---- }

procedure PrintReport;
var
  P : ItemPtr;
  C : Category;
  Total : real;
  s, t : Str20;
begin
  Buffer := @Totals;
  fillchar(Buffer^, sizeof(Totals), 0);
  Tally.Init;
  Rep.Init('Stock report');
  P := Head;
  while P <> nil do
  begin
    with P^ do
    begin
      Totals[Cat] := Totals[Cat] + Price * Qty;
      Tally.Add(Qty);
      str(Code:5, s);
      Rep.Line(s + ' ' + Name)
    end;
    P := P^.Next
  end;
  Total := 0;
  for C := Tools to Misc do
  begin
    str(Totals[C]:10:2, s);
    t := CategoryName(C);
    Rep.Line(t + Tab + s);
    Total := Total + Totals[C]
  end;
  str(Total:10:2, s);
  Rep.Line('total' + Tab + s);
  str(Tally.Value, s);
  Rep.Line(s + ' pieces in stock');
  Rep.Done
end;

procedure ListLow;
var
  P : ItemPtr;
  n : integer;
begin
  n := 0;
  P := Head;
  while P <> nil do
  begin
    if P^.Qty < LowMark then
    begin
      ShowItem(P);
      inc(n)
    end;
    P := P^.Next
  end;
  if n = 0 then
    writeln('Nothing is running low.')
end;

procedure Restock;
var
  P : ItemPtr;
  Code, Amount : integer;
begin
  Code := ReadNumber('Code');
  P := FindItem(Code);
  if P = nil then
    writeln('No item ', Code)
  else
  begin
    Amount := ReadNumber('Amount (negative to take out)');
    if P^.Qty + Amount < 0 then
      writeln('Only ', P^.Qty, ' left')
    else
    begin
      inc(P^.Qty, Amount);
      Changed := true
    end
  end
end;

function Confirm(Question : Str80) : boolean;
var
  Ch : char;
begin
  write(Question, ' (Y/N) ');
  repeat
    Ch := upcase(readkey)
  until Ch in ['Y', 'N', Esc];
  writeln(Ch);
  Confirm := Ch = 'Y'
end;

begin
  clrscr;
  writeln(Title);
  Head := nil;
  Changed := false;
  Letters := ['A'..'Z', 'a'..'z', '0'..'9', ' ', '-'];
  LoadAll;
  repeat
    writeln;
    writeln('A)dd  D)elete  L)ist  R)estock  P)rint  W)arnings  Q)uit');
    Choice := upcase(readkey);
    case Choice of
      'A': EnterItem;
      'D': RemoveItem(ReadNumber('Code'));
      'L': begin
             if Head = nil then
               writeln('The list is empty.');
             ListLow
           end;
      'R': Restock;
      'P': PrintReport;
      'W': ListLow;
      Esc, 'Q': goto 99;
    else
      write(#7)
    end
  until false;
99:
  if Changed then
    if Confirm('Save changes?') then
    begin
      SaveAll;
      writeln(DataSize, ' bytes written')
    end;
  writeln('Bye.')
end.
