program places;
type
  multiplier_table = record
  case byte of
    0:(islow : integer);
  {$ifdef FAST}
    1:(ifast : real);
  {$endif}
  end;
begin
{$ifdef PROGRESSIVE}
  if c then
  begin
    x := 1;
  end
  else
{$endif}
  begin
    y := 2;
  end;
  while c do { each } begin x := x - 1 end;
  if c then begin end else begin end
end.
