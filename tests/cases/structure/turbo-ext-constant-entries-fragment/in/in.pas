{ Strings }
sVideoFailed = 0; {Video initialization failed.}
sButtonDefault = 1; { Button default }
Limits: array[0..1] of integer = (1, 2);
