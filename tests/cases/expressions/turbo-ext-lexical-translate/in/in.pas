program lexical;
var s: string; i: integer;
begin
  // on its own line
  i := $FF + $ff00 + $0FF + $1E5 + $0010; // after a statement
  s := #13#10 + 'a'#13'b' + #$0D + ^I + ^m^j + 'x'^G#$0a;
  s := 'it''s' + #39 + '}';
  // a *) b
  i := i / 2
end.
