program p;

begin