program again;

label
   einde;

procedure p;

label
   einde,2,fin;

begin
   goto einde;
einde :
   goto fin;
fin :;
end;

procedure q;

label
   5,fin;

begin
fin :
   goto 5;
5 :;
end;

begin
einde :
   p;
end.