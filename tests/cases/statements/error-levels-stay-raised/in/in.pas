program t;
begin
  case k of
    1: x := 1;
    2 3: y := 1
  end.
