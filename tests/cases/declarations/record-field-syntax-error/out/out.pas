program r;

type
   t = record
          a : integer;;
          c : char;
       end;

begin
end.