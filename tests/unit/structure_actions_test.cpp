#include "driver/run.h"
#include "output/writer.h"
#include "parser/structure_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zefa {
namespace {

const DialectDef turbo_dialect{Dialect::Turbo, nullptr};

struct StructureActionsTest : testing::Test {
    zefa::Run r{turbo_dialect};
    std::string out, listing, console;
    void SetUp() override {
        r.output.attach_string(&out, "out");
        r.listing_file.attach_string(&listing, "ZEFA.LIS");
        r.console.attach_string(&console, "console");
        r.options.list_definitions = true;
        r.options.list_calls = true;
        r.options.translate = true;
        r.writer.output_started = true;
    }
    void flush() {
        r.output.flush();
        r.listing_file.flush();
        r.console.flush();
    }
};

// The printed heading is assembled from whichever pieces are present; the
// pushed name, the definition line and the warnings follow the form.
TEST_F(StructureActionsTest, RoutineHeadingForms) {
    struct Case {
        RoutineHeading heading;
        const char* line;
        const char* definition;
        const char* pushed;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {{.keyword = "PROCEDURE", .name = "p"},
         "procedure p;",
         "definition of procedure: p\n",
         "p",
         {}},
        {{.keyword = "FUNCTION",
          .name = "f",
          .parameters = "a,b:integer;var c:real",
          .result = "real"},
         "function f(a,b:integer;var c:real):real;",
         "definition of function: f\n",
         "f",
         {}},
        {{.attributes = "[global]", .keyword = "PROCEDURE", .name = "p", .parameters = "x:t"},
         "[global] procedure p(x:t);",
         "definition of procedure: p\n",
         "p",
         {"attributes"}},
        {{.keyword = "FUNCTION", .name = "t.m", .result = "integer"},
         "function t.m:integer;",
         "definition of function: t.m\n",
         "t",
         {"methods"}},
        {{.keyword = "CONSTRUCTOR", .name = "t.init", .parameters = "n:integer"},
         "constructor t.init(n:integer);",
         "definition of constructor: t.init\n",
         "t",
         {"methods", "CONSTRUCTOR"}},
        {{.keyword = "DESTRUCTOR", .name = "done"},
         "destructor done;",
         "definition of destructor: done\n",
         "done",
         {"DESTRUCTOR"}},
    };
    for (const Case& c : cases) {
        out.clear();
        listing.clear();
        console.clear();
        r.side_files.routine_names.clear();
        r.side_files.listing_level = 1;
        print_routine_heading(r, c.heading);
        flush();
        std::string expected_console;
        for (const std::string& w : c.warnings)
            expected_console += "\"" + w + "\" can not be translated in line 1\n";
        EXPECT_EQ(out, std::string("\n") + c.line + "\n") << c.line;
        EXPECT_EQ(listing, std::string("  ") + c.definition) << c.line;
        EXPECT_EQ(console, expected_console) << c.line;
        EXPECT_EQ(r.side_files.listing_level, 2) << c.line;
        ASSERT_EQ(r.side_files.routine_names.size(), 1u) << c.line;
        EXPECT_EQ(r.side_files.routine_names.back(), c.pushed) << c.line;
    }
}

TEST_F(StructureActionsTest, ProgramHeadingsStartTheListingAtDepthZero) {
    r.side_files.listing_level = 3;
    print_program_heading(r, "UNIT", "u", {});
    print_program_heading(r, "PROGRAM", "demo", "input,output");
    flush();
    EXPECT_EQ(out, "\nunit u;\n\nprogram demo(input,output);\n");
    EXPECT_EQ(listing, "definition of unit: u\ndefinition of program: demo\n");
    EXPECT_EQ(console, "\"UNIT\" can not be translated in line 1\n");
    EXPECT_EQ(r.side_files.listing_level, 1);
    EXPECT_EQ(r.side_files.routine_names, (std::vector<std::string>{"u", "demo"}));
}

// A declaration with a type written in full aligns the type's further lines
// under it and hands back the alignment that was in force before it, for a
// group nested in another one to restore.
TEST_F(StructureActionsTest, AlignedTypesHandBackTheOuterAlignment) {
    r.writer.indent_level = 1;
    EXPECT_EQ(begin_aligned_type(r, "r = "), 0);
    EXPECT_EQ(r.writer.extra_indent, 4);
    ++r.writer.indent_level;
    EXPECT_EQ(begin_aligned_type(r, "abc : "), 4);
    EXPECT_EQ(r.writer.extra_indent, 6);
    flush();
    // The inner line is indented by the outer alignment: the new line comes
    // before the inner prefix takes effect.
    EXPECT_EQ(out, "\n   r = \n          abc : ");
}

TEST_F(StructureActionsTest, StringAndFileTypesTranslate) {
    struct Case {
        bool translate;
        const char* length;
        const char* expected;
    };
    const Case cases[] = {
        {false, "80", "string [80]"},
        {false, "", "string"},
        {true, "80", "varying [80] of char"},
        {true, "", "varying [255] of char"},
    };
    for (const Case& c : cases) {
        out.clear();
        r.options.translate = c.translate;
        print_string_type(r, c.length);
        flush();
        EXPECT_EQ(out, c.expected) << c.translate << " " << c.length;
    }
    out.clear();
    r.options.translate = true;
    print_untyped_file_type(r);
    print(r, "|");
    print_varying_type(r, "len", "char");
    r.options.translate = false;
    print(r, "|");
    print_untyped_file_type(r);
    print(r, "|");
    print_varying_type(r, "len", "char");
    flush();
    EXPECT_EQ(out, "file of char|string [len]|file|varying [len] of char");
}

} // namespace
} // namespace zefa
