program Demo; begin myVar := 1 end.
