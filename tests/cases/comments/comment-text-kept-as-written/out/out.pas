PROGRAM T;

(* Größe	und naïve Ümlaute, CASE kept *)
(* two
  lines *)
(* star at the end **)

BEGIN
END.