program f;
type
  r = packed record
        a : integer;
        b : integer; { second }
        case k : integer of
          1 : (x : real);
          2 : (y : char)
      end;
  o = object
        n : integer;
        procedure reset;
        function total : integer; { sum }
      end;
begin
end.
