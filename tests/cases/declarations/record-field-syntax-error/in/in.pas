program r;
type
  t = record
    a : integer;
    b integer;
    c : char
  end;
begin
end.
