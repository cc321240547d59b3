program c;
begin
  { first }(* second *)
  x := 1;
  {}
  x := 2;
  {}{ after empty }
  x := 3;
  { before empty }{}
  x := 4;
  p;
  { done }
end.
