program deep;

procedure p1;

procedure p2;

procedure p3;

procedure p4;

procedure p5;

procedure p6;

procedure p7;

procedure p8;

procedure p9;

procedure p10;

procedure p11;

procedure p12;

procedure p13;

procedure p14;

procedure p15;

procedure p16;

procedure p17;

procedure p18;

procedure p19;

procedure p20;

procedure p21;

procedure p22;

procedure p23;

procedure p24;

procedure p25;

procedure p26;

procedure p27;

procedure p28;

procedure p29;

procedure p30;

procedure p31;

procedure p32;

procedure p33;

procedure p34;

procedure p35;

procedure p36;

procedure p37;

procedure p38;

procedure p39;

procedure p40;

procedure p41;

procedure p42;

procedure p43;

procedure p44;

procedure p45;

procedure p46;

procedure p47;

procedure p48;

procedure p49;

procedure p50;

procedure p51;

procedure p52;

procedure p53;

procedure p54;

procedure p55;

procedure p56;

procedure p57;

procedure p58;

procedure p59;

procedure p60;

procedure p61;

procedure p62;

procedure p63;

procedure p64;

procedure p65;

procedure p66;

procedure p67;

procedure p68;

procedure p69;

procedure p70;

procedure p71;

procedure p72;

procedure p73;

procedure p74;

procedure p75;

procedure p76;

procedure p77;

procedure p78;

procedure p79;

procedure p80;

procedure p81;

procedure p82;

procedure p83;

procedure p84;

procedure p85;

procedure p86;

procedure p87;

procedure p88;

procedure p89;

procedure p90;

procedure p91;

procedure p92;

procedure p93;

procedure p94;

procedure p95;

procedure p96;

procedure p97;

procedure p98;

procedure p99;

procedure p100;

procedure p101;

procedure p102;

procedure p103;

procedure p104;

procedure p105;

procedure p106;

procedure p107;

procedure p108;

procedure p109;

procedure p110;

procedure p111;

procedure p112;

procedure p113;

procedure p114;

procedure p115;

procedure p116;

procedure p117;

procedure p118;

procedure p119;

procedure innermost_routine_with_a_name_well_beyond_sixty_three_characters_in_length_x;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end;

begin
end.