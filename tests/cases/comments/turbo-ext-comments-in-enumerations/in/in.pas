program enums;
type
  plain = (a, b,
    c);
  codes = ( { first }
    msg_none, {$ifdef BMP} err_bmp, {$endif}
    msg_last { last } );
var v: (p, External);
begin
end.
