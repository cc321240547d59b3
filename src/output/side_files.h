// Lines of the listing file (ZEFA.LIS) and the documentation file (ZEFA.DOC),
// and the stack of open routine names their lines refer to.
#pragma once

#include "core/run.h"

#include <string>
#include <string_view>

namespace zefa {

// Two blanks per level to the listing file when both listing options are on.
void listing_indent(Run& r, int level);
// Two blanks per level to the documentation file.
void doc_indent(Run& r, int level);

// The lines below are written only with their options on, which is rare:
// the option is tested inline, the line written by the *_line function.

void write_definition_line(Run& r, std::string_view kind, std::string_view name);
// "definition of <kind>: <name>\n" at listing_level, when list_definitions is on.
inline void write_definition(Run& r, std::string_view kind, std::string_view name) {
    if (r.options.list_definitions) [[unlikely]]
        write_definition_line(r, kind, name);
}

void write_call_line(Run& r, std::string_view kind, std::string_view name);
// "call of <kind>: <name>\n" at listing_level, when list_calls is on.
inline void write_call(Run& r, std::string_view kind, std::string_view name) {
    if (r.options.list_calls) [[unlikely]]
        write_call_line(r, kind, name);
}

void write_doc_line(Run& r, std::string_view prefix, std::string_view name,
                    std::string_view suffix);
// A documentation line at doc_level, when document is on:
// prefix, name and suffix written one after another.
inline void doc_line(Run& r, std::string_view prefix, std::string_view name = {},
                     std::string_view suffix = {}) {
    if (r.options.document) [[unlikely]]
        write_doc_line(r, prefix, name, suffix);
}

// The documentation line for one procedure call statement.
void classify_io_call(Run& r, std::string_view name);

// The stack of open routine names (no limit on depth or length).
void push_routine_name(Run& r, std::string_view name);
void pop_routine_name(Run& r);
// The top name; empty when the stack is empty (possible only after errors).
const std::string& top_routine_name(const Run& r);

} // namespace zefa
