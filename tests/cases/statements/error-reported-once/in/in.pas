program t;
begin
  a := := ; := ;
  b := );
  c := 1
end.
