program T;

begin
   Assign(F,'a.dat');
   Assign(G);
   Assign(F,Fname('a,b',2));
   Assign(F,'x,y.dat');
   Assign(F,A[1,2]);
   Assign(F,File_name := 'a.dat');
   Str(S,X);
   Val(S,Y,Z);
   Y := @V;
   Assign(K,'b.dat');
   Open;
   Close(F);
end.