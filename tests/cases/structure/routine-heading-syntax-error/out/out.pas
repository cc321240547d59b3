(* tools *)

module m;
