PROGRAM t;

BEGIN
   open(f,'a.dat',UNKNOWN);
   writev(x,s);
   readv(s,x,c);
   count := count+1;
   count := count-1;
   i := i+n;
   i := i-(n-1);
   a[i,2] := a[i,2]+3;
   total := total+(f(x));
   i := i+(n div 2);
   rewrite(f);
   obj.init(1);
   list.inc(n);
   writev(x:5,s);
   assign;
   close(f);
END.