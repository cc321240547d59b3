// Lines of the listing file (ZEFA.LIS) and the documentation file (ZEFA.DOC),
// and the stack of open routine names their lines refer to.
#pragma once

#include <string>
#include <string_view>

namespace zefa {

struct Run;

// Two blanks per level to the listing file when both listing options are on.
void listing_indent(Run& r, int level);
// Two blanks per level to the documentation file.
void doc_indent(Run& r, int level);

// "definition of <kind>: <name>\n" at listing_level, when list_definitions is on.
void write_definition(Run& r, std::string_view kind, std::string_view name);
// "call of <kind>: <name>\n" at listing_level, when list_calls is on.
void write_call(Run& r, std::string_view kind, std::string_view name);

// A documentation line at doc_level, when document is on:
// prefix, name and suffix written one after another.
void doc_line(Run& r, std::string_view prefix, std::string_view name = {},
              std::string_view suffix = {});

// The documentation line for one procedure call statement.
void classify_io_call(Run& r, std::string_view name);

// The stack of open routine names (no limit on depth or length).
void push_routine_name(Run& r, std::string_view name);
void pop_routine_name(Run& r);
// The top name; empty when the stack is empty (possible only after errors).
const std::string& top_routine_name(const Run& r);

} // namespace zefa
