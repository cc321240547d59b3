unit u;

(* unit comment *)

interface

procedure p;


(* exported *)

function f(a:integer;b:char):boolean;


implementation

procedure p;

(* MISSING COMMENT *)

begin
end;

function f(a:integer;b:char):boolean;

(* MISSING COMMENT *)

begin
   f := (a>0) and (b<>' ');
end;

end.