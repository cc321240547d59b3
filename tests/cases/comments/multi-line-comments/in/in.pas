program m;
begin
        (* line one
           line two
  line three *)
  x := 1;
  { ends with a break
}
  y := 2
end.
