unit u;
interface
uses dos;
type
  t = object
    constructor init;
    procedure show;
    destructor done;
  end;
implementation
constructor t.init;
begin
end;
procedure t.show;
begin
end;
destructor t.done;
begin
end;
end.
