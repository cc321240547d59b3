program p;
type
   TEvent =
{$ifndef ALIGNED}
   PACKED
{$endif ALIGNED}
   RECORD
     What: Word;
   END;
   TBytes = packed { one byte each } array [1..4] of byte;
begin
end.
