program t;
begin
  case c of
    1: if a then x := 1 else x := 2;
    2: if a then x := 3 else x := 4
  else
    y := 2; z := 3
  end;
end.
