program nested;
var x: integer;
begin
  { a { nested } comment }
  x := 1;
  {x := 2; {$IFDEF DEBUG} writeln(x); {$ENDIF} x := 3;}
  x := 4;
  { both (*delimiters*) { nested } }
  (* a lone { brace *)
  x := 5
end.
