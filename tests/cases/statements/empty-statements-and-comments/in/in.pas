program t;
begin
  ;
  x := 1;;
  if a then begin b := 1 end { then done } else c := 2;
  while a do begin
    b := 2;
    (* last *)
  end (* loop *);
  (* before end *)
end.
