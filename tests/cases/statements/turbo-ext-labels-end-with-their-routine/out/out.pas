program t;

procedure a;

label
   done;

begin
   goto done;
done :
   x := 1;
end;

procedure b;

var
   done : boolean;

begin
   done := true;
end;

begin
end.