program t;
begin
  item.init(1, 'x');
  list^.items[2].show;
  writeln(item.count)
end.
