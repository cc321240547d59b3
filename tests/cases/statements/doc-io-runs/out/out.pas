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