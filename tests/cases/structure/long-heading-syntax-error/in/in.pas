PROGRAM wide(file001, file002, file003, file004, file005, file006, file007, file008, file009, file010, file011, file012, file013, file014, file015, file016, file017, file018, file019, file020, file021, file022, file023, file024, file025, file026, file027, file028, file029, file030, file031, file032, file033, file034, file035, file036, file037, file038, file039, file040, file041, file042, file043, file044, file045, file046, file047, file048, file049, file050, file051, file052, file053, file054, file055, file056, file057, file058, file059; extra);
BEGIN
END.
