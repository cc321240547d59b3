(* Strings *)

   svideofailed = 0; (*Video initialization failed.*)
   sbuttondefault = 1; (* Button default *)
   limits : array [0..1] of integer = (1,2);
