program t;
begin
  case k of
    1, 2: x := 1;
    3: begin y := 2; z := 3 end;
    otherwise w := 0;
  end
end.
