program a;

var
   r : [aligned] record
                    x : integer;
                    y : integer;
                 end;
   n : integer;

begin
end.