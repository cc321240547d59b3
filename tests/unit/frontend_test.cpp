// zefa's front end in-process: the token check, the comment continuation
// lines, safe writing, the batch and the command line.
#include "driver/dialects.h"
#include "driver/run.h"
#include "frontend/batch.h"
#include "frontend/cli.h"
#include "frontend/dialects.h"
#include "frontend/diff.h"
#include "frontend/file_io.h"
#include "frontend/format_source.h"
#include "frontend/source_check.h"
#include "frontend/walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace zefa::frontend;

namespace {

const zefa::DialectDef& turbo() {
    return *dialect_named("turbo");
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_all(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A scratch directory removed at the end of the test.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "zefa-frontend-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    ~Scratch() {
        std::error_code error;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(dir, error);
    }
};

// What the dialect program writes for a source, in-process.
std::string dialect_program_output(const std::string& source) {
    zefa::RunRequest request;
    request.args = {"in.pas", "out.pas"};
    request.read_control_file = false;
    std::string output;
    std::string console;
    request.input_data = &source;
    request.output_capture = &output;
    request.console_capture = &console;
    zefa::run_zefa(turbo(), request);
    return output;
}

FormatResult format_turbo(const std::string& source, std::vector<std::string> words = {}) {
    FormatSettings settings;
    settings.dialect = &turbo();
    settings.directives = std::move(words);
    return format_source(source, settings);
}

} // namespace

// Pairs of texts and whether they hold the same program in the normal form.
TEST(NormalForm, WhatCountsAsTheSameProgram) {
    struct Case {
        const char* before;
        const char* after;
        long difference; // 0: the same program
    };
    const Case cases[] = {
        // Case of keywords and identifiers, blanks and line breaks.
        {"PROGRAM P; BEGIN X := 1 END.", "program p;\nbegin\n   x := 1;\nend.", 0},
        // Numbers by exact value, not by spelling.
        {"program p; begin x := 1.5e3; y := 007 end.",
         "program p; begin x := 1500.000000; y := 7 end.", 0},
        {"program p; begin x := 1.5 end.", "program p; begin x := 1.50000001 end.", 1},
        // Comment texts: delimiters and blank runs aside.
        {"program p; {  a\n    b }\nbegin end.", "program p; (* a b *) begin end.", 0},
        {"program p; { a b }\nbegin end.", "program p; (* a c *) begin end.", 1},
        // The semicolon before END and UNTIL, empty statements.
        {"program p; begin x := 1; ; repeat y := 2 until y end.",
         "program p; begin x := 1; repeat y := 2; until y; end.", 0},
        // A lost statement is found, and the line of the first difference
        // (the ";" of line 3, which now stands before END).
        {"program p;\nbegin\nx := 1;\ny := 2\nend.", "program p;\nbegin\nx := 1;\nend.", 3},
        {"program p;\nbegin\nx := 1;\ny := 2;\nz := 3\nend.",
         "program p;\nbegin\nx := 1;\nz := 3\nend.", 4},
        // A lost comment.
        {"program p;\nbegin\n{ note }\nx := 1\nend.", "program p;\nbegin\nx := 1\nend.", 3},
        // What follows the program's final full stop is not read.
        {"program p; begin end. { trailing } garbage", "program p; begin end.", 0},
        // But a program cut short before its end is not the same.
        {"program p; begin x := 1 end.", "program p; begin x := 1", 1},
    };
    for (const Case& c : cases) {
        NormalForm before = normal_form(turbo(), c.before);
        NormalForm after = normal_form(turbo(), c.after);
        EXPECT_EQ(first_difference(before, after), c.difference) << c.before << "\n  against\n"
                                                                 << c.after;
    }
}

// A long text is read in parts by several threads, each from a line start:
// the parts must join into exactly what one reading gives, whatever lines the
// parts begin on (inside a comment or a conditional, before a ";" or after
// one that waits, before a directive), and a scan error anywhere is found.
TEST(NormalForm, ReadInPartsAsInOne) {
    std::string text = "program p;\n";
    for (int i = 0; text.size() < 1400000; ++i) {
        const std::string n = std::to_string(i);
        text += "procedure p" + n + ";\n{ a comment\n  of two lines " + n + " }\nbegin\n";
        text += "  x := " + n + std::string(static_cast<std::size_t>(i % 7), ' ') + "\n;\n";
        text += "  {$IFDEF A} y := $FF;\n  {$ELSE} y := 1.5e3; {$ENDIF}\n";
        text += "  repeat ; until x\nend;\n{$DEFINE B" + n + "}\n(* block\n;\n*)\n";
        text += "function f" + n + ": integer; begin f" + n + " := ord('a'#13) end\n;\n";
        if (i % 5 == 0)
            text += "{$IFDEF C}\nvar z: integer;\n{$ENDIF}\n";
        if (i % 3 == 0)
            text += ";\n";
    }
    text += "begin end.\n";
    NormalFormOptions options;
    options.spans = true;
    const NormalForm one = normal_form(turbo(), text, options);
    ASSERT_FALSE(one.scan_error);
    // The lines are the line feeds before each token, plus one.
    for (std::size_t i = 0; i < one.code.size(); i += 97)
        ASSERT_EQ(one.code[i].line, line_of_offset(text, one.code_spans[i].start));
    for (int threads : {2, 3, 4, 5, 7, 8, 10}) {
        options.threads = threads;
        EXPECT_TRUE(identical(one, normal_form(turbo(), text, options))) << threads << " threads";
    }
    // Without spans, and with a lexical error late in the text.
    options.spans = false;
    options.threads = 6;
    EXPECT_TRUE(identical(normal_form(turbo(), text, {}), normal_form(turbo(), text, options)));
    std::string broken = text;
    broken.insert(broken.size() * 5 / 6, "\n x := ` \n");
    const NormalForm broken_one = normal_form(turbo(), broken, {});
    EXPECT_TRUE(broken_one.scan_error);
    EXPECT_TRUE(identical(broken_one, normal_form(turbo(), broken, options)));

    // Parts of a line each: parts that hold only comments pass on the ";"
    // that waits before them, and carriage returns are read as the scanner
    // reads them.
    const char* small[] = {
        "PROGRAM t;\r\n(* a\r\n b *)\r\n{ two\r\n  lines }\r\n(* c **)\r\nBEGIN\r\nEND.\r\n",
        "am p;\r\nbegin\r\n  { a\rb }\r\n  \r\r\n\nend.\r\n",
        "program p;\n{ a }\n{ b }\n{$D+}\n;\nbegin\nx := 1;\n{ c }\n{ d }\nend.\n",
        "program p;\nbegin\nrepeat\n;\n{ c }\n;\nuntil x;\n{$IFDEF A}\ny;\n{$ENDIF}\nend.\n",
        // The second conditional is read with the first, as written: a part
        // must not begin at the first one's end.
        "program p;\nprocedure q;\n{$IFDEF A}\nbegin\nx := 1\nend;\n{$ENDIF}\n{$IFDEF B}\n"
        "begin\nx := 2\nend;\n{$ENDIF}\nbegin\nend.\n",
    };
    for (const char* source : small)
        for (int threads = 2; threads <= 12; ++threads)
            EXPECT_TRUE(
                identical(normal_form(turbo(), source, {.spans = true}),
                          normal_form(turbo(), source,
                                      {.spans = true, .threads = threads, .least_part_bytes = 1})))
                << threads << " threads: " << source;
}

// A comment may move among the tokens; a compiler directive may not.
TEST(NormalForm, DirectivesKeepTheirPlace) {
    struct Case {
        const char* before;
        const char* after;
        long moved; // 0: every directive in its place
    };
    const Case cases[] = {
        {"program p;\nuses\n{$ifdef d}\n a,\n{$endif}\n b;\nbegin end.",
         "program p;\nuses (*$ifdef d*) a, (*$endif*) b;\nbegin end.", 0},
        {"program p;\nuses\n{$ifdef d}\n a,\n{$endif}\n b;\nbegin end.",
         "program p;\nuses a,b; (*$ifdef d*) (*$endif*)\nbegin end.", 3},
        {"program p;\nuses a, b; {$R+}\nbegin end.", "program p;\n{$R+} uses a, b;\nbegin end.", 2},
        // Ordinary comments move freely, and directives after the final full
        // stop are not read.
        {"program p; uses { x } a; begin end. {$R+}", "program p; uses a; { x } begin end.", 0},
        // A text without code keeps its directives.
        {"{$I a.inc}\n{$I b.inc}", "(*$I a.inc*)\n(*$I b.inc*)", 0},
        {"{$I a.inc}\n{$I b.inc}", "(*$I a.inc*)", 2},
        // A directive is not moved across a ";": without X the field list
        // would end in one.
        {"program p;\nconst r: t = (a: 1 {$ifdef x}; b: 2{$endif});\nbegin end.",
         "program p;\nconst r: t = (a: 1; {$ifdef x} b: 2{$endif});\nbegin end.", 2},
        // But the ";" before END may stand on either side.
        {"program p;\nbegin\na := 1 {$R+};\nend.", "program p;\nbegin\na := 1; {$R+}\nend.", 0},
    };
    for (const Case& c : cases) {
        NormalForm before = normal_form(turbo(), c.before);
        NormalForm after = normal_form(turbo(), c.after);
        EXPECT_EQ(moved_directive(before, after), c.moved) << c.before << "\n  against\n"
                                                           << c.after;
    }
}

// Comments the formatter held past other tokens go back between the tokens
// they stood between; ordinary comments move only where a directive's place
// asks them to.
TEST(NormalForm, CommentsPutBack) {
    struct Case {
        const char* source;
        const char* formatted;
        const char* expected; // nullptr: as formatted
    };
    const Case cases[] = {
        // On a line of its own after the ";" added before END, at the
        // statement's indentation.
        {"program p;\nbegin\n  a := 1\n  {$R+}\nend.",
         "program p;\nbegin\n   (*$R+*)\n   a := 1;\nend.",
         "program p;\nbegin\n   a := 1;\n   (*$R+*)\nend."},
        // Among the tokens of an expression, set apart by blanks.
        {"program p;\nbegin\n  p := {$ifdef f}@{$endif}q\nend.",
         "program p;\nbegin\n   (*$ifdef f*) (*$endif*)\n   p := @q;\nend.",
         "program p;\nbegin\n   p := (*$ifdef f*) @ (*$endif*) q;\nend."},
        // On a line of its own inside a line: the line breaks around it.
        {"program p;\nbegin\n  f(a,\n{$ifdef w}\n  b,\n{$endif}\n  c)\nend.",
         "program p;\nbegin\n   (*$ifdef w*)\n   (*$endif*)\n   f(a,b,c);\nend.",
         "program p;\nbegin\n   f(a,\n   (*$ifdef w*)\n   b,\n   (*$endif*)\n   c);\nend."},
        // An ordinary comment the formatter moved stays where it is, since
        // the directive after it keeps the order.
        {"program p;\nbegin\n  a := 1 { one }\n  {$R+}\nend.",
         "program p;\nbegin\n   (* one *)\n   (*$R+*)\n   a := 1;\nend.",
         "program p;\nbegin\n   (* one *)\n   a := 1;\n   (*$R+*)\nend."},
        // Directives that would have to go on both sides of a comment left
        // in their place: the text stays as it was (and the file is refused).
        {"program p;\nbegin\n  a := 1 {$A+} { c } {$B+}\nend.",
         "program p;\nbegin\n   (*$A+*)\n   (*$B+*)\n   a := 1; (* c *)\nend.", nullptr},
        // Nothing moved: nothing changes.
        {"program p;\nbegin\n{$R+}\n a := 1\nend.", "program p;\nbegin\n   (*$R+*) a := 1;\nend.",
         nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(put_comments_back(turbo(), c.source, c.formatted),
                  c.expected == nullptr ? c.formatted : c.expected)
            << c.source;
}

TEST(NormalForm, ForceMarkersAreTheFormattersOwn) {
    const std::string source = "program p;\nprocedure q;\nbegin end;\nbegin end.";
    FormatResult result = format_turbo(source, {"FORCE"});
    ASSERT_EQ(result.outcome, Outcome::formatted) << result.diagnostics.front().message;
    EXPECT_NE(result.output.find("MISSING COMMENT"), std::string::npos);
}

// The example of a comment that drifts: each pass of the dialect program
// moves its second line right by one indentation step; zefa keeps it where
// the first line's move puts it, and a second pass changes nothing.
TEST(CommentContinuation, DialectProgramDriftsZefaStaysPut) {
    const std::string source = "program p;\nbegin (* first\n   second *) x := 1; end.";
    auto column_of_second = [](const std::string& text) {
        std::size_t at = text.find("second");
        return at - text.rfind('\n', at);
    };
    std::string pass = source;
    std::vector<std::size_t> columns;
    for (int i = 0; i < 3; ++i) {
        pass = dialect_program_output(pass);
        columns.push_back(column_of_second(pass));
    }
    EXPECT_EQ(columns[1], columns[0] + 3);
    EXPECT_EQ(columns[2], columns[1] + 3);

    FormatResult first = format_turbo(source);
    ASSERT_EQ(first.outcome, Outcome::formatted);
    // The comment moved from column 7 to column 4 (from 1): its second line
    // moves left by three, from column 4 to column 1.
    EXPECT_NE(first.output.find("   (* first\nsecond *)\n"), std::string::npos) << first.output;
    FormatResult second = format_turbo(first.output);
    EXPECT_EQ(second.outcome, Outcome::unchanged) << second.output;
}

TEST(CommentContinuation, MovesByTheFirstLinesDistanceAndKeepsBlankLines) {
    // The comment starts at column 1 and is indented to column 4 inside the
    // block: every continuation line moves right by three; tabs count to the
    // next multiple of eight; a blank line inside stays empty.
    const std::string source = "program p;\nbegin\n(* a\n\tb\n\n  c *)\nx := 1\nend.";
    FormatResult result = format_turbo(source);
    ASSERT_EQ(result.outcome, Outcome::formatted);
    EXPECT_NE(result.output.find("   (* a\n           b\n\n     c *)\n"), std::string::npos)
        << result.output;
    EXPECT_EQ(format_turbo(result.output).outcome, Outcome::unchanged);
}

TEST(FormatSource, SyntaxErrorsAreReportedWithTheirPlace) {
    // (A typed constant, "ae: ArbFloat = 1e-5", is Turbo Pascal the grammar takes.)
    FormatResult result = format_turbo("program p;\nconst\n   ae; ArbFloat = 1e-5;\nbegin\nend.\n");
    EXPECT_EQ(result.outcome, Outcome::syntax_error);
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics[0], (Diagnostic{3, 6, "error", "parse error"}));
    EXPECT_NE(result.report.find("ERROR: Parser error\n   ae;\n"), std::string::npos);

    FormatResult lexical = format_turbo("program p;\nbegin\n  x := 1 ~ 2\nend.\n");
    EXPECT_EQ(lexical.outcome, Outcome::syntax_error);
}

TEST(FormatSource, TranslationWarningsAreKeptAsWarnings) {
    const zefa::DialectDef& vax = *dialect_named("vax");
    FormatSettings settings;
    settings.dialect = &vax;
    settings.directives = {"TRANSLATE"};
    FormatResult result = format_source("program p;\nbegin\nx := 2 ** 3\nend.\n", settings);
    EXPECT_NE(result.outcome, Outcome::syntax_error);
    for (const Diagnostic& d : result.diagnostics)
        EXPECT_EQ(d.severity, "warning");
}

// A result that fails a check is an internal error naming the first line
// that differs, never a file to write: formatters that spoil the real one's
// result on the first or the second pass.
TEST(FormatSource, AResultThatFailsACheckIsAnInternalError) {
    const std::string source = "program p;\nbegin\n  x := 2; y := 1\nend.\n";
    // The real result: "program p;\n\nbegin\n   x := 2;\n   y := 1;\nend."
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* name;
        std::function<void(FormatterRun& run, int pass)> spoil;
        long line;
        std::string what;
    };
    const std::string same_tokens =
        "the formatted text would not hold the same tokens (first difference in this line)";
    const std::vector<Case> cases = {
        {"a token changed",
         [&](FormatterRun& run, int pass) {
             if (pass == 1)
                 run.output = replace(run.output, "x := 2", "x := 3");
         },
         3, same_tokens},
        {"a token lost",
         [&](FormatterRun& run, int pass) {
             if (pass == 1)
                 run.output = replace(run.output, "   y := 1;\n", "");
         },
         3, same_tokens},
        {"a comment left open",
         [&](FormatterRun& run, int pass) {
             if (pass == 1)
                 run.output += "\n{ open";
         },
         1, same_tokens},
        {"the second pass moves a line",
         [&](FormatterRun& run, int pass) {
             if (pass == 2)
                 run.output = replace(run.output, "   y := 1;", "  y := 1;");
         },
         5, "formatting the formatted text again changes it (line of the formatted text)"},
        {"the second pass fails",
         [&](FormatterRun& run, int pass) {
             if (pass == 2) {
                 run.status = 1;
                 run.console = "ERROR: Lexical error in line 4\n";
             }
         },
         4,
         "the formatted text does not format again without an error (line of the "
         "formatted text)"},
    };
    for (const Case& c : cases) {
        int pass = 0;
        Formatter spoiling = [&](const std::string& text, const FormatSettings& settings,
                                 bool side_files) {
            FormatterRun run = run_formatter(text, settings, side_files);
            c.spoil(run, ++pass);
            return run;
        };
        FormatSettings settings;
        settings.dialect = &turbo();
        FormatResult result = format_source(source, settings, spoiling);
        EXPECT_EQ(result.outcome, Outcome::internal_error) << c.name;
        EXPECT_EQ(result.output, "") << c.name;
        ASSERT_EQ(result.diagnostics.size(), 1u) << c.name;
        EXPECT_EQ(result.diagnostics[0],
                  (Diagnostic{c.line, 1, "internal error",
                              c.what + "; the file is left untouched. This is a bug in zefa: "
                                       "please report it with this file"}))
            << c.name;
        EXPECT_EQ(status_of(result.outcome, Mode::check), 3) << c.name;
        EXPECT_EQ(file_messages("a.pas", result, ErrorFormat::dialect_report),
                  "a.pas:" + std::to_string(c.line) +
                      ":1: internal error: " + result.diagnostics[0].message + "\n")
            << c.name;
    }
    // The real formatter passes both checks.
    FormatSettings settings;
    settings.dialect = &turbo();
    EXPECT_EQ(format_source(source, settings, run_formatter).outcome, Outcome::formatted);
}

// A source large enough for parts is checked beside them: its tokens are
// read while it is formatted, and the result formatted again while its
// tokens are read.  The outcome is what the checks in a row give, also when
// a comment of several lines makes the second pass format another text, and
// a second pass that changes the text is still caught.
TEST(FormatSource, LargeSourcesAreCheckedBesideTheirParts) {
    std::string plain = "program p;\n";
    std::string aligned = plain;
    for (int i = 0; plain.size() < 700 * 1024; ++i) {
        const std::string routine = "procedure r" + std::to_string(i) +
                                    ";\nvar a: integer;\nbegin\n  a := " + std::to_string(i) +
                                    "; if a > 1 then a := a - 1\nend;\n";
        plain += routine;
        aligned += routine;
        // Its second line moves with the first, as the formatter does not.
        if (i == 100)
            aligned += "procedure c;\nbegin\n(* a comment\n  of two lines *)\nend;\n";
    }
    plain += "begin\nend.\n";
    aligned += "begin\nend.\n";
    for (const std::string* source : {&plain, &aligned}) {
        FormatSettings in_a_row;
        in_a_row.dialect = &turbo();
        FormatSettings beside = in_a_row;
        beside.part_workers = 3;
        const FormatResult expected = format_source(*source, in_a_row);
        const FormatResult result = format_source(*source, beside);
        EXPECT_EQ(expected.outcome, Outcome::formatted);
        EXPECT_EQ(result.outcome, expected.outcome);
        EXPECT_EQ(result.output, expected.output);
    }
    int pass = 0;
    Formatter moving = [&](const std::string& text, const FormatSettings& settings,
                           bool side_files) {
        FormatterRun run = run_formatter(text, settings, side_files);
        if (++pass == 2)
            run.output.insert(run.output.find("   a := 0;"), " ");
        return run;
    };
    FormatSettings beside;
    beside.dialect = &turbo();
    beside.part_workers = 3;
    EXPECT_EQ(format_source(plain, beside, moving).outcome, Outcome::internal_error);
}

TEST(Diff, HunksWithContextAndTheMissingFinalNewline) {
    EXPECT_EQ(unified_diff("a\n", "a\n", "f"), "");
    EXPECT_EQ(unified_diff("a\nb\nc\n", "a\nB\nc", "f"), "--- f\n+++ f (formatted)\n"
                                                         "@@ -1,3 +1,3 @@\n"
                                                         " a\n"
                                                         "-b\n"
                                                         "-c\n"
                                                         "+B\n"
                                                         "+c\n"
                                                         "\\ No newline at end of file\n");
    EXPECT_EQ(unified_diff("", "x\n", "f"), "--- f\n+++ f (formatted)\n@@ -0,0 +1,1 @@\n+x\n");
    EXPECT_EQ(first_changed_line("a\nb\nc", "a\nb\nd"), 3);
    EXPECT_EQ(first_changed_line("same", "same"), 0);
}

TEST(FileIo, ReplacesAtomicallyKeepingPermissions) {
    Scratch scratch;
    fs::path file = scratch.dir / "a.pas";
    write_all(file, "old");
    ::chmod(file.c_str(), 0640);
    SourceFile read = read_source(file.string());
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(write_atomically(file.string(), read, "new text"), "");
    EXPECT_EQ(read_all(file), "new text");
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir), fs::directory_iterator()), 1);
}

TEST(FileIo, RefusesAFileThatChangedVanishedOrHasSeveralNames) {
    Scratch scratch;
    fs::path file = scratch.dir / "a.pas";
    write_all(file, "old");
    SourceFile read = read_source(file.string());
    write_all(file, "changed meanwhile");
    EXPECT_NE(write_atomically(file.string(), read, "new").find("changed"), std::string::npos);
    EXPECT_EQ(read_all(file), "changed meanwhile");
    fs::remove(file);
    EXPECT_NE(write_atomically(file.string(), read, "new").find("vanished"), std::string::npos);
    EXPECT_FALSE(fs::exists(file));

    // A file with a second name is not split from it.
    write_all(file, "old");
    fs::create_hard_link(file, scratch.dir / "b.pas");
    read = read_source(file.string());
    EXPECT_NE(write_atomically(file.string(), read, "new").find("hard links"), std::string::npos);
    EXPECT_EQ(read_all(scratch.dir / "b.pas"), "old");
    EXPECT_EQ(read_all(file), "old");
}

TEST(FileIo, RefusesSpecialAndBinaryFilesWithoutReadingThem) {
    Scratch scratch;
    fs::path fifo = scratch.dir / "pipe.pas";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the FIFO for reading would wait for a writer: the test would hang.
    EXPECT_NE(read_source(fifo.string()).error.find("not a regular file"), std::string::npos);
    fs::path binary = scratch.dir / "b.pas";
    write_all(binary, std::string("program\0x", 9));
    EXPECT_NE(read_source(binary.string()).error.find("NUL"), std::string::npos);
}

// A full disk: the write fails part way (a file size limit stands in for
// it), the original stays whole and no temporary file stays behind.
TEST(FileIo, AFailedWriteLeavesTheOriginalWhole) {
    Scratch scratch;
    fs::path file = scratch.dir / "a.pas";
    const std::string old_text(100, 'o');
    write_all(file, old_text);
    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SourceFile read = read_source(file.string());
        std::string error = write_atomically(file.string(), read, std::string(100000, 'n'));
        ::_exit(error.find("cannot write") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_all(file), old_text);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir), fs::directory_iterator()), 1);
}

// A directory the user may not write to: the file is reported, nothing is
// half-written.  Run as another user when the tests run as root.
TEST(FileIo, AReadOnlyDirectoryLeavesTheFileAlone) {
    Scratch scratch;
    fs::path directory = scratch.dir / "ro";
    fs::create_directory(directory);
    fs::path file = directory / "a.pas";
    write_all(file, "old");
    ::chmod(file.c_str(), 0666);
    ::chmod(directory.c_str(), 0555);
    ::chmod(scratch.dir.c_str(), 0755);
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        SourceFile read = read_source(file.string());
        std::string error = write_atomically(file.string(), read, "new");
        ::_exit(error.find("cannot write") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "cannot run as another user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_all(file), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
}

// An unreadable directory met in a walk and an unreadable file are
// reported, the rest formatted.  Run as another user when the tests run as
// root.
TEST(Walk, UnreadableDirectoriesAndFilesAreReported) {
    Scratch scratch;
    fs::create_directories(scratch.dir / "tree" / "closed");
    write_all(scratch.dir / "tree" / "closed" / "a.pas", "program a; begin end.");
    write_all(scratch.dir / "tree" / "b.pas", "program b; begin end.");
    write_all(scratch.dir / "tree" / "c.pas", "program c; begin end.");
    ::chmod((scratch.dir / "tree" / "closed").c_str(), 0);
    ::chmod((scratch.dir / "tree" / "c.pas").c_str(), 0);
    for (const char* open : {"", "/tree", "/tree/b.pas"})
        ::chmod((scratch.dir.string() + open).c_str(), std::string(open).empty() ? 0755 : 0777);
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        WalkResult walk = collect_files({{(scratch.dir / "tree").string()}, {}});
        bool closed_reported =
            walk.problems.size() == 1 &&
            walk.problems[0].message == "cannot read the directory: Permission denied";
        std::string err;
        Console console{[](std::string_view) {}, [&](std::string_view t) { err += t; }, false};
        std::vector<BatchFile> files;
        for (const std::string& path : walk.files)
            files.push_back({path, FormatSettings{&turbo(), {}, 0}, ""});
        BatchSummary summary = run_batch(files, BatchOptions{}, console);
        bool c_reported =
            err.find("c.pas:1:1: error: cannot read: Permission denied") != std::string::npos;
        ::_exit(closed_reported && c_reported && summary.formatted == 1 &&
                        summary.unreadable == 1 && summary.exit_status == 2
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod((scratch.dir / "tree" / "closed").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "cannot run as another user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_all(scratch.dir / "tree" / "b.pas"), "program b;\n\nbegin\nend.");
}

// A batch on several threads: the counts, the exit status, and the messages
// in the order of the files whatever order the threads finish in.
TEST(Batch, CountsStatusesAndMessagesInFileOrder) {
    Scratch scratch;
    std::vector<BatchFile> files;
    for (int i = 0; i < 40; ++i) {
        fs::path file = scratch.dir / ("f" + std::to_string(i) + ".pas");
        std::string text = i % 4 == 0   ? "program p;\nbegin\n  x := ;\nend."
                           : i % 4 == 1 ? "program p;\n\nbegin\nend."
                                        : "program p; begin x := " + std::to_string(i) + " end.";
        write_all(file, text);
        files.push_back({file.string(), FormatSettings{&turbo(), {}, 0}, ""});
    }
    files.push_back({(scratch.dir / "missing.pas").string(), FormatSettings{&turbo(), {}, 0}, ""});
    std::string out;
    std::string err;
    Console console{[&](std::string_view t) { out += t; }, [&](std::string_view t) { err += t; },
                    false};
    BatchOptions options;
    options.jobs = 4;
    BatchSummary summary = run_batch(files, options, console);
    EXPECT_EQ(summary, (BatchSummary{20, 10, 10, 1, 0, 2}));
    std::string expected_err;
    for (int i = 0; i < 40; i += 4)
        expected_err += files[static_cast<std::size_t>(i)].path + ":3:8: error: parse error\n";
    expected_err += files.back().path + ":1:1: error: cannot read: No such file or directory\n";
    EXPECT_EQ(err, expected_err);
    EXPECT_EQ(read_all(files[2].path), "program p;\n\nbegin\n   x := 2;\nend.");
    EXPECT_EQ(read_all(files[0].path), "program p;\nbegin\n  x := ;\nend.");

    // Checking the formatted tree: nothing would change but the errors.
    options.mode = Mode::check;
    files.pop_back();
    out.clear();
    err.clear();
    summary = run_batch(files, options, console);
    EXPECT_EQ(summary, (BatchSummary{0, 30, 10, 0, 0, 1}));
    EXPECT_EQ(out, "");
}

TEST(CommandLine, OptionsDirectivesAndPaths) {
    Invocation call =
        parse_command_line({"--check", "kwupper", "--dialect=vax", "-j", "3", "--exclude", "gen/*",
                            "DIALECT=std", "src", "--", "FORCE"});
    EXPECT_EQ(call.usage_error, "");
    EXPECT_EQ(call.mode, Mode::check);
    EXPECT_EQ(call.dialect, "std");
    EXPECT_EQ(call.jobs, 3);
    ASSERT_EQ(call.directives.size(), 1u);
    EXPECT_EQ(call.directives[0].word, "kwupper");
    EXPECT_EQ(call.paths, (std::vector<std::string>{"src", "FORCE"}));
    EXPECT_EQ(call.excludes, (std::vector<std::string>{"gen/*"}));

    const std::pair<std::vector<std::string>, const char*> wrong[] = {
        {{"--jobs", "0"}, "--jobs takes a number from 1 to 1024, not '0'"},
        {{"--dialect", "pascal"}, "unknown dialect 'pascal' (use vax, turbo or std)"},
        {{"--color=sometimes"}, "--color takes auto, always or never, not 'sometimes'"},
        {{"--files-from"}, "option '--files-from' needs a value"},
        {{"-", "x.pas"}, "'-' (standard input) must be the only path"},
        {{"--bogus"}, "unknown option '--bogus'"},
    };
    for (const auto& [args, message] : wrong)
        EXPECT_EQ(parse_command_line(args).usage_error, message);
}

TEST(CommandLine, HelpAndStandardInput) {
    std::string out;
    std::string err;
    Environment environment;
    environment.console = {[&](std::string_view t) { out += t; },
                           [&](std::string_view t) { err += t; }, false};
    environment.read_stdin = [](std::string& text) {
        text = "program p; begin end.";
        return true;
    };
    EXPECT_EQ(run_frontend({"--help"}, environment), 0);
    EXPECT_EQ(out, help_text);
    out.clear();
    // No path and standard input not a terminal: a filter.
    EXPECT_EQ(run_frontend({}, environment), 0);
    EXPECT_EQ(out, "program p;\n\nbegin\nend.");
    EXPECT_EQ(err, "");
    // The output to a terminal is refused.
    environment.stdout_is_terminal = true;
    out.clear();
    EXPECT_EQ(run_frontend({"-"}, environment), 2);
    EXPECT_EQ(out, "");
}
