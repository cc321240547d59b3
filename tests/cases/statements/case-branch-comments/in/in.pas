program t;
begin
  case k of
    (* first *)
    1: (* c *) x := 1;
    2: begin (* inner *) y := 1 end;
    (* rest *)
    else z := 0
  end
end.
