program t;
begin
  q(@v, #10);
  c := #13;
  c := #065;
  h := $0FF;
  h := $10;
  h := $70000;
  p := @v;
  p := @a[1];
  p := @q^.f;
  s := 'a' + #13;
  case c of #13: begin c := #10 end end
end.
