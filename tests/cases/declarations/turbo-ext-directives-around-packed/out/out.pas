program p;

type
   tevent =
            (*$ifndef ALIGNED*)
            packed
            (*$endif ALIGNED*)
            record
               what : word;
            end;
   tbytes = packed
            (* one byte each *)
            array [1..4] of byte;

begin
end.