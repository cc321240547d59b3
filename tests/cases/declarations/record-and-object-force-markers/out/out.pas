program f;

(* MISSING COMMENT *)

type
   r = packed record
          a : integer; (* MISSING COMMENT *)
          b : integer; (* second *)
          case k : integer of
             1 : (x : real);
             2 : (y : char);
       end; (* MISSING COMMENT *)
   o = object
          n : integer; (* MISSING COMMENT *)
          procedure reset;
           (* MISSING COMMENT *)
          function total:integer;
           (* sum *)
       end; (* MISSING COMMENT *)

begin
end.