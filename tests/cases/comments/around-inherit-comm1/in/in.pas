{ before inherit }
[INHERIT('lib')]
(* between *)
MODULE m;
END.
