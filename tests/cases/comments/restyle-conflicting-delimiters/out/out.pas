program d;

begin
   { uses *) inside }
   x := 1;
   { keeps *) here }
   (* plain *)
   x := 2;
   (* ordinary } brace *)
   x := 3;
end.