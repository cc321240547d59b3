program dates;

type
   date = record
             day : 1..31;
             month : integer;
             at : record
              hour : 0..23;
              minute : integer;
           end;
             note : char;
          end;

var
   d : record
          stamp : date;
          inner : record
                 flag : boolean;
              end;
          count : integer;
       end;

begin
end.