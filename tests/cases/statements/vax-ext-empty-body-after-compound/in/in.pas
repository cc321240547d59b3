program t;
begin
  if a then begin x := 1 end else if b then else y := 1;
end.
