program t;
begin
  x := 1;
  p(x);
  if a then b := 1;
  (* check *)
  if a then b := 2;
  case k of 1: c := 1; otherwise c := 2 end;
  while a do c := 1;
  for i := 1 to 2 do c := i;
  repeat c := 1 until d;
  with r do c := 1;
  goto 10
end.
