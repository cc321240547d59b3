program t;
begin
  for i := 1 to n do x := x + i;
  for i := n downto 1 do begin x := x - i end;
  with r.s do begin f := 1 end;
  with p^ do g := 2;
  while not done do done := true
end.
