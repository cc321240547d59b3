program a;

var
   res : word;

begin
   res := 1;
   (* enable close *)
   asm
    movl $0x168f,%eax
    int $0x2f
    movw %ax,Res
  end;
   if res=0 then
      asm
      nop
    end
   else
      res := 2;
   while res>0 do begin
      asm nop end;
   end;
end.