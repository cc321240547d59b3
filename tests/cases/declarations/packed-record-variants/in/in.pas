program rec;
type
  r = packed record
        a : integer;
        b : integer;
        case k : integer of
          1 : (x : real);
          2 : (y : char)
      end;
begin
end.
