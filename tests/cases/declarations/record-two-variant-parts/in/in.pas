program v;
type
  v = record
        tag : integer;
        case a : integer of
          1, 2 : (x : real);
        case b : boolean of
          true : (y : char);
          false : (z : integer)
      end;
begin
end.
