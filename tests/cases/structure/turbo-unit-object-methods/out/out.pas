unit shapes;

interface

type
   point = object
              x,y : integer;
              constructor init(ax,ay:integer);
              
              procedure move(dx,dy:integer;var moved:boolean);
              
              function dist:integer;
               (* manhattan *)
              destructor done;
               (* last member *)
           end;

procedure report(p:point;var s:STRING);


function area(w,h:integer):integer;


implementation

constructor point.init(ax,ay:integer);

begin
   x := ax;
   y := ay;
end;

procedure point.move(dx,dy:integer;var moved:boolean);

begin
   x := x+dx;
   y := y+dy;
   moved := true;
   writeln(x,y);
end;

function point.dist:integer;

begin
   dist := abs(x)+abs(y);
end;

destructor point.done;

begin
end;

procedure report(p:point;var s:STRING);

begin
   s := 'point';
end;

function area(w,h:integer):integer;

begin
   area := w*h;
end;

end.