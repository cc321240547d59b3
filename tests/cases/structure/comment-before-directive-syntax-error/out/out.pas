program p;

procedure q;

(* c *)
