unit u;
interface
procedure p;
implementation
procedure p;
begin
end;
{ the end }
end.
