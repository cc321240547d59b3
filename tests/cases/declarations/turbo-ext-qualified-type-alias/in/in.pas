program alias;
type
  PEvent = ^TEvent;
  TVideoMode = Video.TVideoMode; { screen mode }
  TMode=Video.TVideoMode;
var m: TVideoMode;
begin
end.
