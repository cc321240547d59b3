{ Monthly payroll run for the plant's three pay schemes.

  Reads the employee master file, computes gross pay, overtime, pension
  contributions and withholding tax for every active employee, and writes
  a pay slip line per employee plus department totals to PAYROLL.LIS. }

[INHERIT('SYS$LIBRARY:STARLET')]
PROGRAM payroll (input, output, payfile, report);

LABEL
  99;

CONST
  max_employees = 500;
  max_departments = 8;
  standard_hours = 160.0;        { hours in a normal month }
  overtime_factor = 1.5;
  pension_rate = 0.045;
  pension_growth = 0.03;         { assumed yearly growth of the fund }
  tax_free_amount = 850.0;
  flag_active = 16#01;
  flag_union = 16#02;
  flag_retired = 16#04;
  status_mask = 8#17;
  report_width = 72;
  title = 'MONTHLY PAYROLL';

TYPE
  name_string = VARYING [40] OF CHAR;
  line_string = VARYING [132] OF CHAR;
  department = 1..8;
  pay_kind = (hourly, salaried, commissioned);
  money = REAL;
  employee = RECORD
               id : INTEGER;
               name : name_string;
               dept : department;
               flags : INTEGER;
               years : INTEGER;
               hours_worked : REAL;
               sales : money;
               CASE kind : pay_kind OF
                 hourly : (rate : money);
                 salaried : (annual : money);
                 commissioned : (percent : REAL)
             END;
  emp_ptr = ^emp_node;
  emp_node = RECORD
               data : employee;
               next : emp_ptr
             END;
  dept_totals = ARRAY [1..max_departments] OF money;
  tax_table = ARRAY [1..4] OF REAL;
  pay_slip = PACKED RECORD
               gross : money;
               overtime : money;
               pension : money;
               tax : money;
               net : money
             END;

VAR
  payfile : FILE OF employee;
  report : TEXT;
  staff : emp_ptr := NIL;
  last : emp_ptr;
  current : employee;
  totals : dept_totals;
  bracket_limit : tax_table;
  bracket_rate : tax_table;
  employee_count : [VOLATILE] INTEGER := 0;
  skipped : INTEGER VALUE 0;
  grand_total : money := 0.0;
  buffer : line_string;
  run_month : INTEGER;
  run_year : INTEGER;
  flagged : INTEGER;
  current_slip : pay_slip;

VALUE
  run_month := 1;
  run_year := 1989;

[EXTERNAL] FUNCTION lib$get_vm (VAR size : [READONLY] INTEGER; VAR base : emp_ptr) : INTEGER; EXTERNAL;

[EXTERNAL] PROCEDURE lib$signal (code : INTEGER); EXTERN;

[EXTERNAL] PROCEDURE lib$put_output (msg : line_string); EXTERNAL;

[ASYNCHRONOUS] FUNCTION is_active (flags : INTEGER) : BOOLEAN;
BEGIN
  is_active := ODD(flags) AND_THEN (flags < flag_retired)
END;

FUNCTION pension_value (monthly : money; years : INTEGER) : money;
{ value of the contributions of one month after the given years }
BEGIN
  IF years <= 0 THEN
    pension_value := monthly
  ELSE
    pension_value := monthly * (1.0 + pension_growth) ** years
END;

PROCEDURE load_tax_table;
VAR
  i : INTEGER;
BEGIN
  bracket_limit[1] := 1500.0;
  bracket_limit[2] := 3000.0;
  bracket_limit[3] := 6000.0;
  bracket_limit[4] := 1.0E+9;
  FOR i := 1 TO 4 DO
    bracket_rate[i] := 0.1 * i
END;

PROCEDURE read_staff;
VAR
  node : emp_ptr;
  line_no : INTEGER;
BEGIN
  OPEN(payfile, 'PAYROLL.DAT', HISTORY := OLD);
  RESET(payfile);
  line_no := 0;
  WHILE (NOT EOF(payfile)) AND_THEN (employee_count < max_employees) DO BEGIN
    READ(payfile, current);
    line_no := line_no + 1;
    IF is_active(current.flags) OR_ELSE (current.years > 40) THEN BEGIN
      NEW(node);
      node^.data := current;
      node^.next := NIL;
      IF staff = NIL THEN
        staff := node
      ELSE
        last^.next := node;
      last := node;
      employee_count := employee_count + 1
    END ELSE BEGIN
      skipped := skipped + 1;
      WRITELN('RECORD ', line_no:1, ' SKIPPED')
    END
  END;
  CLOSE(payfile)
END;

[GLOBAL] PROCEDURE pay_employee (VAR e : employee; VAR slip : pay_slip);
VAR
  base : money;
  extra_hours : REAL;

  FUNCTION withholding (taxable : money) : money;
  VAR
    band : INTEGER;
    rest : money;
    due : money;
    lower : money;
  BEGIN
    due := 0.0;
    lower := 0.0;
    band := 1;
    rest := taxable;
    REPEAT
      IF rest > bracket_limit[band] - lower THEN BEGIN
        due := due + (bracket_limit[band] - lower) * bracket_rate[band];
        rest := rest - (bracket_limit[band] - lower)
      END ELSE BEGIN
        due := due + rest * bracket_rate[band];
        rest := 0.0
      END;
      lower := bracket_limit[band];
      band := band + 1;
    UNTIL (rest <= 0.0) OR (band > 4);
    withholding := due
  END;

BEGIN
  WITH slip DO BEGIN
    overtime := 0.0;
    CASE e.kind OF
      hourly :
        BEGIN
          extra_hours := e.hours_worked - standard_hours;
          IF extra_hours > 0.0 THEN BEGIN
            base := standard_hours * e.rate;
            overtime := extra_hours * e.rate * overtime_factor
          END ELSE
            base := e.hours_worked * e.rate
        END;
      salaried : base := e.annual / 12;
      commissioned : base := e.sales * e.percent / 100.0;
      OTHERWISE
        lib$signal(%IMMED status_mask)
    END;
    gross := base + overtime;
    IF (e.flags DIV flag_union) MOD 2 = 1 THEN
      pension := gross * (pension_rate + 0.005)
    ELSE
      pension := gross * pension_rate;
    IF gross - pension > tax_free_amount THEN
      tax := withholding(gross - pension - tax_free_amount)
    ELSE
      tax := 0.0;
    net := gross - pension - tax
  END
END;

PROCEDURE print_heading;
VAR
  i : INTEGER;
BEGIN
  WRITEV(buffer, title, ' ', run_month:2, '/', run_year:4);
  WRITELN(report, buffer);
  FOR i := report_width DOWNTO 1 DO
    WRITE(report, '-');
  WRITELN(report);
  WRITELN(report, 'ID':6, 'NAME':42, 'GROSS':12, 'TAX':12, 'NET':12)
END;

PROCEDURE print_slip (VAR e : employee; VAR slip : pay_slip);
BEGIN
  WITH e DO
    WRITELN(report, id:6, name:42, slip.gross:12:2, slip.tax:12:2, slip.net:12:2);
  totals[e.dept] := totals[e.dept] + slip.gross;
  grand_total := grand_total + slip.gross
END;

PROCEDURE print_totals;
VAR
  d : INTEGER;
  line : line_string;
  years_left : INTEGER;
BEGIN
  WRITELN(report);
  FOR d := 1 TO max_departments DO
    IF totals[d] <> 0.0 THEN BEGIN
      WRITEV(line, 'DEPARTMENT ', d:1, ' TOTAL ', totals[d]:14:2);
      WRITELN(report, line)
    END;
  WRITELN(report, 'GRAND TOTAL ':20, grand_total:14:2);
  buffer := '30';
  READV(buffer, years_left);
  WRITELN(report, 'PENSION VALUE OF ONE MONTH IN ', years_left:2, ' YEARS ',
          pension_value(grand_total * pension_rate, years_left):14:2)
END;

BEGIN
  flagged := 0;
  load_tax_table;
  read_staff;
  IF employee_count = 0 THEN BEGIN
    WRITELN('NO ACTIVE EMPLOYEES ON FILE');
    GOTO 99
  END;
  OPEN(report, 'PAYROLL.LIS', NEW);
  REWRITE(report);
  print_heading;
  last := staff;
  WHILE last <> NIL DO BEGIN
    pay_employee(last^.data, slip := current_slip);
    print_slip(last^.data, current_slip);
    IF (last^.data.flags MOD 16#010) IN [flag_active, flag_union] THEN
      flagged := flagged + 1;
    last := last^.next
  END { staff loop };
  print_totals;
  CLOSE(report);
  WRITELN(employee_count:1, ' EMPLOYEES PAID, ', skipped:1, ' SKIPPED, ', flagged:1, ' FLAGGED');
99:
  IF flagged = 0 THEN
    lib$signal(%IMMED 2#1);
  lib$put_output(%STDESCR 'PAYROLL RUN COMPLETE')
END.
