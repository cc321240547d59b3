program o;

type
   pair = record
             a : integer; (* first *)
             b : integer; (* last field *)
          end;
   counter = object
                n : integer;
                procedure reset;
                 (* clears n *)
                function total:integer;
                 (* last member *)
             end;

begin
end.