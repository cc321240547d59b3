program lexical;

var
   s : varying [255] of char;
   i : integer;

begin
   (* on its own line*)
   i := 16#FF+16#ff00+16#0FF+16#1E5+16#10;
   (* after a statement*)
   s := chr(13)+chr(10)+'a'+chr(13)+'b'+chr(16#0D)+chr(9)+chr(13)+chr(10)+'x'+chr(7)+chr(16#0a);
   s := 'it''s'+chr(39)+'}';
   { a *) b}
   i := i/2;
end.