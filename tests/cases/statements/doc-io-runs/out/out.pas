program T;

procedure W;

begin
   Writeln;
end;

begin
   Writeln;
   Writeln;
   X := 1;
   Write(A);
   Writeln;
   P;
   Writeln;
   X := F(2);
   if A then
      Write(B);
   Readln(X);
   Writeln;
   Open(F);
   Rewrite(F);
   Rewrite(G);
   Writeln;
   Assign(F,'a');
   Writeln;
   Reset(F);
   Read(C);
   Readln;
   Close(F);
   Myproc;
end.