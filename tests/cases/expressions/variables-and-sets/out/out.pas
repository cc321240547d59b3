program t;

begin
   p^.next^.val := a[i,j+1].f[k];
   x := m[i][j];
   s := ['a'..'z','_',c];
   b := c in ['0'..'9'];
   s := 'it''s';
   q := nil;
end.