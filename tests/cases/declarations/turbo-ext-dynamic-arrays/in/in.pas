program dyn;
type
  TVec = array of Real;
  TGrid = array of array of Integer;
  TRecs = array of record a, b: Integer end;
var
  dks : array of Real;
  p: packed array of ^Char;
  m: array of array [1..3] of Byte;
begin
  SetLength(dks, 3);
end.
