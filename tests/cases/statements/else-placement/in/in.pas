program t;
begin
  if a then while b do begin c := 1 end else d := 2;
  x := 0;
  if a then b := 1 else c := 2;
  if a then begin b := 1 end else if c then d := 2 else e := 3
end.
