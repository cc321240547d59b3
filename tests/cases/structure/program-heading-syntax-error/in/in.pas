PROGRAM demo(input; output);
BEGIN
END.
