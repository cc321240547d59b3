#include "driver/run.h"
#include "output/writer.h"

#include <gtest/gtest.h>

namespace zefa {
namespace {

const DialectDef std_dialect{Dialect::Std, nullptr};

struct WriterTest : testing::Test {
    zefa::Run r{std_dialect};
    std::string out;
    void SetUp() override { r.output.attach_string(&out, "out"); }
    std::string text() {
        r.output.flush();
        return out;
    }
};

TEST_F(WriterTest, FirstNewLinePrintsNothing) {
    new_line(r);
    print(r, "a");
    new_line(r);
    print(r, "b");
    EXPECT_EQ(text(), "a\nb");
}

TEST_F(WriterTest, IndentationByWidthLevelAndExtra) {
    struct Case {
        int width, level, extra;
        std::string indent;
    };
    const Case cases[] = {
        {3, 2, 0, "      "},
        {3, 2, 5, "           "},
        {-1, 2, 5, "\t\t     "},
        {0, 4, 0, ""},
        {0, 4, 2, "  "},
        {3, -1, 0, ""},
        {3, -2, 4, ""},
        {8, 1, 0, "        "},
        {3, 21, 0, std::string(63, ' ')},
        {4, 16, 0, std::string(64, ' ')},
        {100, 100, 7, std::string(10007, ' ')},
    };
    for (const Case& c : cases) {
        out.clear();
        r.writer.output_started = true;
        r.options.indent_width = c.width;
        r.writer.indent_level = c.level;
        r.writer.extra_indent = c.extra;
        new_line(r);
        EXPECT_EQ(text(), "\n" + c.indent) << c.width << " " << c.level << " " << c.extra;
    }
}

TEST_F(WriterTest, SuppressedBreakContinuesTheLine) {
    r.writer.output_started = true;
    r.writer.suppress_next_break = true;
    new_line(r);
    EXPECT_EQ(r.writer.suppress_next_break, 0);
    new_line(r);
    EXPECT_EQ(text(), "\n");
}

// Literal keywords come from the table worked out when compiling, the others
// are converted when printed; both must agree.
TEST_F(WriterTest, KeywordCases) {
    const char* expected[] = {"WRITELN IMPLEMENTATION DO LOOP", "writeln implementation do loop",
                              "Writeln Implementation Do Loop"};
    for (int option = 0; option < 3; ++option) {
        out.clear();
        r.options.keyword_case = static_cast<LetterCase>(option);
        print_keyword(r, std::string_view("WRITELN"));
        print_keyword(r, std::string_view(""));
        print(r, " ");
        print_keyword(r, "IMPLEMENTATION");
        print(r, " ");
        print_keyword(r, "DO");
        print(r, " ");
        // A literal without a spelling made when compiling.
        print_keyword(r, "LOOP");
        EXPECT_EQ(text(), expected[option]);
    }
}

TEST(PrintedKeywords, EachSpellingIsTheConvertedKeyword) {
    for (int option = 0; option < 3; ++option) {
        for (std::size_t code = 0; code < std::size(printed_keywords); ++code) {
            std::string converted(printed_keywords[code]);
            convert_case(static_cast<LetterCase>(option), converted);
            const KeywordSpelling& spelling = keyword_spellings[option][code];
            EXPECT_EQ(std::string_view(spelling.text, spelling.size), converted);
        }
    }
}

// The writer builds pieces in the output buffer when they fit; the buffer
// must still drain where byte-by-byte writing would drain it, since what
// rejoin_line can take back depends on it.  Written across the end of the
// buffer, line breaks, keywords and parts match a plain stream fed the same
// bytes, and so does what can be taken back.
TEST_F(WriterTest, PiecesBuiltInPlaceDrainWherePlainWritesWould) {
    r.options.indent_width = 3;
    r.writer.output_started = true;
    r.writer.indent_level = 2;
    for (std::size_t filler = OutStream::capacity - 80; filler <= OutStream::capacity + 4;
         ++filler) {
        out.clear();
        std::string expected;
        OutStream plain;
        plain.attach_string(&expected, "plain");
        const std::string fill(filler, 'x');
        print(r, fill);
        plain.write(fill);
        new_line(r);
        plain.write("\n      ");
        print_keyword(r, "IMPLEMENTATION");
        plain.write("implementation");
        print_parts(r, {" ", "", "name", " := ", "1"});
        plain.write(" name := 1");
        new_line(r);
        plain.write("\n      ");
        EXPECT_EQ(rejoin_line(r), plain.take_back("\n      ")) << filler;
        print(r, ";");
        plain.write(";");
        plain.flush();
        EXPECT_EQ(text(), expected) << filler;
    }
}

// How the output ends is known also when the buffer has just drained, at any
// point: a comment closer written across the end of the buffer, or as the
// last bytes before a drain, or by a single byte after one.
TEST(OutStreamEnd, KnownWhereverTheBufferDrains) {
    for (std::size_t filler = OutStream::capacity - 4; filler <= OutStream::capacity + 2;
         ++filler) {
        std::string target;
        OutStream out;
        out.attach_string(&target, "out");
        out.write(std::string(filler, 'x'));
        out.write("*)");
        EXPECT_TRUE(out.ends_with("*)")) << filler;
        EXPECT_FALSE(out.ends_with("}")) << filler;
        out.flush();
        EXPECT_TRUE(out.ends_with("*)")) << filler;
        EXPECT_TRUE(out.ends_with(")")) << filler;
        out.put('}');
        out.flush();
        EXPECT_TRUE(out.ends_with("}")) << filler;
        EXPECT_TRUE(out.ends_with(")}")) << filler;
        out.put('a');
        EXPECT_FALSE(out.ends_with("}")) << filler;
        EXPECT_TRUE(out.ends_with("}a")) << filler;
    }
    // A stream attached again starts without an end.
    std::string first, second;
    OutStream out;
    out.attach_string(&first, "first");
    out.write("(*x*)");
    out.flush();
    out.attach_string(&second, "second");
    EXPECT_FALSE(out.ends_with("*)"));
}

TEST(CaseConversion, CapitalisedAndUntouchedCharacters) {
    struct Case {
        int option;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {2, "my_Var", "My_var"},   {2, "_abc", "_abc"},
        {2, "9Lives", "9lives"},   {0, "a\xe9z", "A\xe9Z"},
        {1, "\xc9X_1", "\xc9x_1"}, {2, "\xe9TE", "\xe9te"},
        {5, "MiXed", "MiXed"},     {1, "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        convert_case(static_cast<LetterCase>(c.option), text);
        EXPECT_EQ(text, c.out) << c.option << " " << c.in;
    }
}

} // namespace
} // namespace zefa
