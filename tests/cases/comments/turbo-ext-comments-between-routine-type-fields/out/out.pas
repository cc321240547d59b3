unit u;

interface

type
   q = record
          s : procedure(c:integer);
       end; (*i8*)
   i8 = integer; (* tp *)
   m = record
          a : procedure(c:integer); (* first *)
          (* second *)
          b : procedure(c:integer);
       end;

implementation

end.