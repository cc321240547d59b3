{ before one }
{ before two }

program p;

{ after program heading }

procedure q;

{ after routine heading }

begin
end;

{ after routine }

procedure r;
forward;

{ after directive }

begin
end.