program t;

procedure p;

begin
   while a do
      if b then
         q
      else
         r;
end;

begin
   if a then begin
      q;
      x := 1;
   end else begin
      r;
   end;
   case k of
      1 : begin
             q;
          end;
      2 : q;
      otherwise r;
   end;
   while a do begin
      q;
   end;
   for i := 1 to 3 do begin
      r;
   end;
   for i := 3 downto 1 do
      q;
   repeat
      q;
   until b;
   with w do begin
      q;
   end;
   with w do
      q;
end.