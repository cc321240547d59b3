program t;
begin
  10: x := 1;
  20: ;
  007: goto 10;
  40000: goto 40000;
  goto done
end.
