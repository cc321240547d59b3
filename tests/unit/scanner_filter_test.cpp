// The token filter: what the parser receives (inserted ";" before END and
// UNTIL, PSEUDOFOREIGN after interface headings), the stop after the
// program's end and the current-line record.
#include "driver/run.h"
#include "parser/messages.h"
#include "scanner/keywords.h"
#include "scanner/scanner.h"
#include "scanner/token_listing.h"
#include "scanner/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zefa {
namespace {

struct Filter {
    DialectDef def;
    std::string console; // before r, which writes to it until its end
    std::string source;
    Run r;

    Filter(std::string text, Dialect d) : def{d, nullptr}, source(std::move(text)), r(def) {
        r.console.attach_string(&console, "console");
        r.input.data = reinterpret_cast<const unsigned char*>(source.data());
        r.input.size = source.size();
    }

    // The tokens up to the end of input as words: keywords by name, comments
    // as {text}, others as written; "+" marks a token the filter made up.
    // The unit flags are set as the grammar's actions set them.
    std::string stream() {
        std::string out;
        const int interface_code = keyword_code(def.dialect, "INTERFACE");
        const int implementation_code = keyword_code(def.dialect, "IMPLEMENTATION");
        for (int t; (t = next_token(r)) != tok::END_OF_INPUT;) {
            if (!out.empty())
                out += ' ';
            if (last_token_made_up(r))
                out += '+';
            if (t >= tok::FIRST_KEYWORD && !last_token_made_up(r))
                out += token_name(def.dialect, t);
            else if (t == tok::COMMENT)
                out += "{" + r.scanner.token_value.text + "}";
            else if (last_token_made_up(r))
                out += t == ';' ? ";" : token_name(def.dialect, t);
            else
                out += last_token_text(r);
            if (t == interface_code)
                enter_interface_part(r);
            if (t == implementation_code)
                leave_interface_part(r);
        }
        return out;
    }
};

std::string stream(Dialect d, const std::string& source) {
    return Filter(source, d).stream();
}

struct Case {
    const char* source;
    const char* tokens;
};

TEST(TokenFilter, SemicolonBeforeEndOfStatements) {
    const Case cases[] = {
        {"BEGIN x := 1; y := 2; END.", "BEGIN x := 1 ; y := 2 ; END ."},
        {"BEGIN x := 1 END.", "BEGIN x := 1 +; END ."},
        {"BEGIN IF done THEN BEGIN x := 1 END END.",
         "BEGIN IF done THEN BEGIN x := 1 +; END +; END ."},
        {"BEGIN x; END END", "BEGIN x ; END +; END"},
        {"BEGIN END", "BEGIN +; END"},
        // A comment counts as a token that is not ";".
        {"BEGIN x := 1; (* done *) END", "BEGIN x := 1 ; { done } +; END"},
        {"BEGIN CASE x OF 1: y (*c*) END END.", "BEGIN CASE x OF 1 : y {c} +; END +; END ."},
        {"BEGIN CASE x OF 1: y; {c} END; END.", "BEGIN CASE x OF 1 : y ; {c} +; END ; END ."},
        {"begin x := 1 end", "BEGIN x := 1 +; END"},
        // UNTIL closes its statements as END closes a block.
        {"REPEAT x := x + 1 UNTIL x > 10", "REPEAT x := x + 1 +; UNTIL x > 10"},
        {"REPEAT x; UNTIL b", "REPEAT x ; UNTIL b"},
        {"REPEAT x; (*c*) UNTIL b", "REPEAT x ; {c} +; UNTIL b"},
        {"REPEAT CASE k OF 1: y END UNTIL b", "REPEAT CASE k OF 1 : y +; END +; UNTIL b"},
    };
    for (Dialect d : all_dialects)
        for (const Case& c : cases)
            EXPECT_EQ(stream(d, c.source), c.tokens) << c.source;
}

// An END that closes no statements (a record's, an object's, a block's
// without BEGIN) passes comments over when it looks for the last ";".
TEST(TokenFilter, SemicolonBeforeOtherEnds) {
    const Case cases[] = {
        {"TYPE r = RECORD a: t; (* c *) END;", "TYPE r = RECORD a : t ; { c } END ;"},
        {"TYPE r = RECORD a: t (* c *) END;", "TYPE r = RECORD a : t { c } +; END ;"},
        {"TYPE r = PACKED RECORD a: t END;", "TYPE r = PACKED RECORD a : t +; END ;"},
        // The variant part ends with its record.
        {"TYPE r = RECORD CASE k: t OF 1: (a: t); {c} END; BEGIN x {c} END",
         "TYPE r = RECORD CASE k : t OF 1 : ( a : t ) ; {c} END ; BEGIN x {c} +; END"},
        {"r = RECORD CASE k: t OF 1: (s: RECORD a: t END); {c} END; BEGIN CASE x OF 1: y; {c} END "
         "END",
         "r = RECORD CASE k : t OF 1 : ( s : RECORD a : t +; END ) ; {c} END ; "
         "BEGIN CASE x OF 1 : y ; {c} +; END +; END"},
        // A block's END after the records and statements inside it.
        {"PROCEDURE p; BEGIN END; { the end } END.",
         "PROCEDURE p ; BEGIN +; END ; { the end } END ."},
        {"VAR v: RECORD a: t END; BEGIN v.a := 1; {c} END.",
         "VAR v : RECORD a : t +; END ; BEGIN v . a := 1 ; {c} +; END ."},
        {"END END", "END +; END"},
    };
    for (Dialect d : all_dialects)
        for (const Case& c : cases)
            EXPECT_EQ(stream(d, c.source), c.tokens) << c.source;
    EXPECT_EQ(stream(Dialect::Turbo, "TYPE p = OBJECT x: t; {c} END; q = OBJECT x: t {c} END;"),
              "TYPE p = OBJECT x : t ; {c} END ; q = OBJECT x : t {c} +; END ;");
    // OBJECT is a keyword of turbo only.
    EXPECT_EQ(stream(Dialect::Std, "BEGIN object x: t; {c} END"),
              "BEGIN object x : t ; {c} +; END");
}

TEST(TokenFilter, PseudoforeignAfterInterfaceHeadings) {
    const Case cases[] = {
        {"UNIT U; INTERFACE PROCEDURE P; PROCEDURE Q(X: INTEGER); FUNCTION F: INTEGER; "
         "IMPLEMENTATION",
         "UNIT U ; INTERFACE PROCEDURE P ; +PSEUDOFOREIGN PROCEDURE Q ( X : INTEGER ) ; "
         "+PSEUDOFOREIGN FUNCTION F : INTEGER ; +PSEUDOFOREIGN IMPLEMENTATION"},
        // Not after a ";" between parameter groups, and not in the implementation part.
        {"INTERFACE PROCEDURE Q(X: INTEGER; Y: REAL); FUNCTION G(VAR A: T; B: ARRAY [1..2] OF R): "
         "T; "
         "IMPLEMENTATION PROCEDURE Q(X: INTEGER; Y: REAL); BEGIN END;",
         "INTERFACE PROCEDURE Q ( X : INTEGER ; Y : REAL ) ; +PSEUDOFOREIGN FUNCTION G ( VAR A : T "
         "; B : ARRAY [ 1 .. 2 ] OF R ) : T ; +PSEUDOFOREIGN IMPLEMENTATION PROCEDURE Q ( X : "
         "INTEGER ; Y : REAL ) ; BEGIN +; END ;"},
        // Not after method headings inside an object.
        {"INTERFACE TYPE point = OBJECT x: T; CONSTRUCTOR init(a, b: T); PROCEDURE move(d: T; VAR "
         "m: "
         "B); FUNCTION dist: T; { c } DESTRUCTOR done; END; PROCEDURE report(p: point); "
         "IMPLEMENTATION",
         "INTERFACE TYPE point = OBJECT x : T ; CONSTRUCTOR init ( a , b : T ) ; PROCEDURE move ( "
         "d "
         ": T ; VAR m : B ) ; FUNCTION dist : T ; { c } DESTRUCTOR done ; END ; PROCEDURE report ( "
         "p : point ) ; +PSEUDOFOREIGN IMPLEMENTATION"},
        // A put-aside END stays behind the marker.
        {"INTERFACE PROCEDURE P END", "INTERFACE PROCEDURE P +; +PSEUDOFOREIGN END"},
        {"INTERFACE CONSTRUCTOR C; IMPLEMENTATION",
         "INTERFACE CONSTRUCTOR C ; +PSEUDOFOREIGN IMPLEMENTATION"},
        // The word itself is a keyword.
        {"PROCEDURE P; PSEUDOFOREIGN", "PROCEDURE P ; PSEUDOFOREIGN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stream(Dialect::Turbo, c.source), c.tokens) << c.source;

    Filter f("PROCEDURE P;", Dialect::Turbo);
    enter_interface_part(f.r);
    next_token(f.r);
    EXPECT_TRUE(f.r.scanner.heading_open);
}

TEST(TokenFilter, NoPseudoforeignOutsideTurbo) {
    for (Dialect d : {Dialect::Vax, Dialect::Std}) {
        Filter f("PROCEDURE P; FUNCTION F(X: T; Y: T): T; PROCEDURE Q END", d);
        enter_interface_part(f.r);
        EXPECT_EQ(f.stream(),
                  "PROCEDURE P ; FUNCTION F ( X : T ; Y : T ) : T ; PROCEDURE Q +; END");
    }
}

// Once the grammar has the whole program, nothing further is read.
TEST(TokenFilter, NothingReadAfterTheProgram) {
    Filter f("BEGIN\nEND.\n\n! (* never closed\n 'x", Dialect::Std);
    std::vector<int> codes;
    for (int t; (t = next_token(f.r)) != tok::END_OF_INPUT;) {
        codes.push_back(t);
        if (t == '.')
            end_of_program(f.r);
    }
    EXPECT_EQ(codes, (std::vector<int>{keyword_code(Dialect::Std, "BEGIN"), ';',
                                       keyword_code(Dialect::Std, "END"), '.'}));
    EXPECT_EQ(next_token(f.r), tok::END_OF_INPUT);
    f.r.console.flush();
    EXPECT_EQ(f.console, "");
    EXPECT_EQ(f.r.scanner.line_number, 2);
}

TEST(TokenFilter, CurrentLine) {
    const std::string long_string = "'" + std::string(100000, 's') + "'";
    const Case cases[] = {
        {"x := 1; (* one *) y", "x := 1;  one  y"},
        {"a (* x\nyz *) b", "yz  b"},
        {"a { c }\nb", "b"},
        {"a\n  b \t\f c", "  b \t\f c"},
        {"x\r\n\r\ny", "y"},
        {"  y := ! b", "  y := !"},
        {"BEGIN x END", "BEGIN x END"},
        {"{ab\ncd", "cd"},
        {"x (* ab", "x  ab"},
    };
    for (const Case& c : cases) {
        Filter f(c.source, Dialect::Std);
        f.stream();
        EXPECT_EQ(current_line(f.r), c.tokens) << c.source;
    }
    Filter f("\nx := " + long_string + ";", Dialect::Std);
    f.stream();
    EXPECT_EQ(current_line(f.r), "x := " + long_string + ";");

    // Blank runs that span refills.
    Filter blanks("a" + std::string(9000, ' ') + "\n" + std::string(20000, '\t') + "b",
                  Dialect::Std);
    blanks.stream();
    EXPECT_EQ(current_line(blanks.r), std::string(20000, '\t') + "b");
    EXPECT_EQ(blanks.r.scanner.line_number, 2);

    // Up to and including the last token handed out.
    Filter partial("a := b + c", Dialect::Vax);
    for (int i = 0; i < 3; ++i)
        next_token(partial.r);
    EXPECT_EQ(current_line(partial.r), "a := b");
}

// The current line after each token the filter hands out, where the line's
// text lies partly in characters the buffer no longer holds: a refill in
// the middle of the line, comments (which stand for their inner text) on
// one line or over several, and a newline inside a string, which the line
// keeps.
TEST(TokenFilter, CurrentLineAfterEachToken) {
    struct LineCase {
        std::string source;
        std::vector<std::string> lines;
    };
    const std::string pad(8190, ' ');
    const std::string c(8200, 'c');
    const std::string z(9000, 'z');
    const LineCase cases[] = {
        {"a" + pad + "bcd := 1;",
         {"a", "a" + pad + "bcd", "a" + pad + "bcd :=", "a" + pad + "bcd := 1",
          "a" + pad + "bcd := 1;"}},
        {"x (*" + c + "*) y", {"x", "x " + c, "x " + c + " y"}},
        {"a (* one\n" + z + "\ntwo *) b", {"a", "two ", "two  b"}},
        {"x\n  y { a\nb } z { c } w", {"x", "  y", "b ", "b  z", "b  z  c ", "b  z  c  w"}},
        {"a b\nc d", {"a", "a b", "c", "c d"}},
        {"a 'x\ny' b", {"a", "a 'x\ny'", "a 'x\ny' b"}},
        {std::string(8191, ' ') + "\r\ny", {"y"}},
    };
    for (const LineCase& c : cases) {
        Filter f(c.source, Dialect::Std);
        for (const std::string& line : c.lines) {
            ASSERT_NE(next_token(f.r), tok::END_OF_INPUT) << c.source.substr(0, 40);
            EXPECT_EQ(current_line(f.r), line) << c.source.substr(0, 40);
        }
        EXPECT_EQ(next_token(f.r), tok::END_OF_INPUT);
        EXPECT_EQ(current_line(f.r), c.lines.back());
    }
}

// A syntax error shows the current line and a caret under its last
// character; a line of more than 200 characters only by its last 197, after
// "...", so that a report never grows with the line.
TEST(TokenFilter, SyntaxErrorShowsTheCurrentLine) {
    struct ReportCase {
        std::size_t blanks; // inside the line "a <blanks> bcd"
        std::string shown;
        std::size_t caret_column;
    };
    const ReportCase cases[] = {
        {1, "a bcd", 5},
        {196, "a" + std::string(196, ' ') + "bcd", 200},
        {197, "..." + std::string(194, ' ') + "bcd", 200},
        {8190, "..." + std::string(194, ' ') + "bcd", 200},
    };
    for (const ReportCase& c : cases) {
        Filter f("x;\na" + std::string(c.blanks, ' ') + "bcd := 1", Dialect::Std);
        for (int i = 0; i < 4; ++i) // x ; a bcd
            next_token(f.r);
        syntax_error(f.r, "parse error");
        f.r.console.flush();
        EXPECT_EQ(f.console, "ERROR: Parser error\n" + c.shown + "\n" +
                                 std::string(c.caret_column - 1, ' ') + "^parse error in line 2\n")
            << c.blanks;
        // The line itself is kept whole.
        EXPECT_EQ(current_line(f.r).size(), c.blanks + 4) << c.blanks;
    }
}

// The values the parser takes with each token.
TEST(TokenFilter, TokenValues) {
    Filter f("Abc 0042 0ff 2.5 'q' {c} end", Dialect::Std);
    std::vector<std::string> texts;
    for (int t; (t = next_token(f.r)) != tok::END_OF_INPUT;)
        if (t != ';' && t != keyword_code(Dialect::Std, "END"))
            texts.push_back(t == tok::REAL ? real_text(f.r.scanner.token_value.real)
                                           : f.r.scanner.token_value.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"abc", "42", "0ff", "2.500000", "'q'", "c"}));
}

// The pieces that next_token matches without the general matcher, and
// their values, come out the same wherever the end of the first read cuts
// them.
TEST(TokenFilter, PiecesCutByTheFirstRead) {
    const std::string sample =
        "Count := 1.25 * LongerName_12 / 2.5e3 + 007 - 0.5; x:=y<>z>=1..2 (a) // b\n";
    auto values = [](Dialect d, const std::string& source) {
        Filter f(source, d);
        std::string out;
        for (int t; (t = next_token(f.r)) != tok::END_OF_INPUT;) {
            out += std::to_string(t) + "=" + std::string(last_token_text(f.r)) + ":" +
                   (t == tok::REAL ? real_text(f.r.scanner.token_value.real)
                                   : f.r.scanner.token_value.text) +
                   " ";
            // As the parser takes them.
            f.r.scanner.token_value.text.clear();
            f.r.scanner.token_value.real.clear();
        }
        return out;
    };
    for (Dialect d : {Dialect::Std, Dialect::TurboExt, Dialect::Vax}) {
        const std::string whole = values(d, sample);
        for (std::size_t pad = 8192 - sample.size(); pad <= 8192; ++pad)
            EXPECT_EQ(values(d, std::string(pad, ' ') + sample), whole) << pad;
    }
}

} // namespace
} // namespace zefa
