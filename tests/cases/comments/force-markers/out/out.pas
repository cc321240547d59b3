program p;

(* MISSING COMMENT *)

var
   a : integer; (* MISSING COMMENT *)
   b : integer; (* has one *)

procedure s;
forward;

procedure q;

(* MISSING COMMENT *)

begin
end;

procedure r;

(* explained *)

begin
end;

begin
end.