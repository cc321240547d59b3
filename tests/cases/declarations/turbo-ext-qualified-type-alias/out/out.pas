program alias;

type
   pevent = ^tevent;
   tvideomode = video.tvideomode; (* screen mode *)
   tmode = video.tvideomode;

var
   m : tvideomode;

begin
end.