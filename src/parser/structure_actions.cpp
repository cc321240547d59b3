#include "parser/structure_actions.h"

#include "output/held_comments.h"
#include "parser/actions.h"
#include "scanner/scanner.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zefa {

void print_program_heading(Run& r, std::string_view keyword, std::string_view name,
                           std::string_view files) {
    new_line(r);
    print_keyword(r, keyword);
    if (files.empty())
        print_parts(r, {" ", name, ";"});
    else
        print_parts(r, {" ", name, "(", files, ");"});
    new_line(r);
    r.side_files.listing_level = 0;
    if (r.options.list_definitions)
        write_definition(r, lower_copy(keyword), name);
    r.side_files.listing_level = 1;
    push_routine_name(r, name);
    if (keyword != "PROGRAM")
        warn(r, keyword);
}

RoutineHeading heading_start(std::string_view keyword, std::string_view start) {
    if (!start.empty() && start.front() == '[')
        return {.attributes = start, .keyword = keyword};
    return {.keyword = start.empty() ? keyword : start};
}

namespace {

// What print(r, cat(parts)) prints, and drained where that one write would
// drain the buffer: the parts one after another when they make less than
// the buffer holds (such a write fills the buffer as the parts do), else
// joined, since a longer write goes to the target as it is.
template <std::size_t N> void print_as_one_text(Run& r, const std::string_view (&parts)[N]) {
    std::size_t size = 0;
    for (std::string_view part : parts)
        size += part.size();
    if (size < OutStream::capacity) {
        print_parts(r, parts);
        return;
    }
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts)
        text.append(part);
    print(r, text);
}

// The piece before a part of a heading that is there, nothing before one
// that is absent.
std::string_view before(std::string_view part, std::string_view text) {
    return part.empty() ? std::string_view() : text;
}

} // namespace

void print_routine_heading(Run& r, const RoutineHeading& heading) {
    // A method's name is its object type's, a dot and the method's.
    std::string_view type_name = heading.name;
    const std::size_t dot = heading.name.find('.');
    const bool method = dot != std::string_view::npos;
    if (method)
        type_name = heading.name.substr(0, dot);
    const bool parenthesised = !heading.parameters.empty() || heading.empty_parentheses;
    new_line(r);
    if (!heading.attributes.empty())
        print_parts(r, {heading.attributes, " "});
    print_keyword(r, heading.keyword);
    print_as_one_text(r,
                      {" ", heading.name, parenthesised ? "(" : "", heading.parameters,
                       parenthesised ? ")" : "", before(heading.result, ":"), heading.result, ";"});
    new_line(r);
    if (r.options.list_definitions) {
        // The kind is the keyword in lower case; keywords are short.
        char kind[16];
        const std::size_t kind_length = std::min(heading.keyword.size(), sizeof kind);
        to_lower_copy(heading.keyword.substr(0, kind_length), kind);
        write_definition(r, std::string_view(kind, kind_length), heading.name);
    }
    ++r.side_files.listing_level;
    push_routine_name(r, type_name);
    if (!heading.attributes.empty())
        warn(r, "attributes");
    if (method)
        warn(r, "methods");
    if (heading.keyword == "CONSTRUCTOR" || heading.keyword == "DESTRUCTOR")
        warn(r, heading.keyword);
}

namespace {

struct AttributeWords {
    bool inherit = false;
    bool other = false;
};

// The attributes of "[a(x,'y'),b]": words at the top level of the list,
// outside parentheses and strings.
AttributeWords attribute_words(const Run& r, std::string_view attributes) {
    AttributeWords words;
    const auto inherit = keyword_text(r, "INHERIT");
    const std::string_view inherit_word = inherit;
    int depth = 0;
    bool in_string = false;
    std::size_t word_start = 1;
    bool in_word = true;
    for (std::size_t i = 1; i < attributes.size(); ++i) {
        char c = attributes[i];
        if (in_string) {
            in_string = c != '\'';
            continue;
        }
        if (in_word && depth == 0 && (c == ',' || c == ']' || c == '(')) {
            in_word = false;
            (attributes.substr(word_start, i - word_start) == inherit_word ? words.inherit
                                                                           : words.other) = true;
        }
        if (c == '\'')
            in_string = true;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 0) {
            word_start = i + 1;
            in_word = true;
        }
    }
    return words;
}

} // namespace

void warn_inherit_attribute(Run& r, std::string_view attributes) {
    if (r.options.translate && attribute_words(r, attributes).inherit)
        warn(r, "INHERIT");
}

void print_heading_attributes(Run& r, std::string_view attributes) {
    new_line(r);
    print(r, attributes);
    new_line(r);
    if (r.options.translate && attribute_words(r, attributes).other)
        warn(r, "attributes");
}

// A routine's labels end with it.
void close_routine(Run& r) {
    forget_label_names(r, r.side_files.listing_level);
    pop_routine_name(r);
    --r.side_files.listing_level;
}

void print_heading_directive(Run& r, std::string_view text) {
    // Comments before it keep their place: they end the heading's line.
    if (r.held_comments.count > 0)
        flush_held_comments(r, Break::Before | Break::After);
    else if (rejoin_line(r))
        print(r, " ");
    print_parts(r, {text, ";"});
    new_line(r);
}

void print_visibility(Run& r, std::string_view word) {
    --r.writer.indent_level;
    new_line(r);
    print_keyword(r, upper_copy(word));
    ++r.writer.indent_level;
}

void print_directive_comment(Run& r, std::string&& text) {
    // Held, as the comments inside the heading are: the next directive or
    // the next place that prints comments prints them as one group.
    hold_comment(r, std::move(text));
}

void begin_block(Run& r, std::string_view owner) {
    new_line(r);
    print_keyword(r, "BEGIN");
    if (r.options.document)
        doc_line(r, cat({"START of ", owner, " "}), top_routine_name(r), "\n");
    ++r.writer.indent_level;
    ++r.side_files.doc_level;
}

void end_main_block(Run& r) {
    // Comments held since the last place for comments stay inside the
    // block, as comments before its END print.
    flush_held_comments(r, Break::Before);
    --r.writer.indent_level;
    --r.side_files.doc_level;
    new_line(r);
    print_keyword(r, "END");
    print(r, ".");
    doc_line(r, "END of program ", top_routine_name(r), "\n");
    pop_routine_name(r);
}

void print_asm_block(Run& r, std::string_view text) {
    new_line(r);
    print_parts(r, {text, ";"});
    new_line(r);
    close_routine(r);
}

void end_routine_block(Run& r) {
    --r.writer.indent_level;
    new_line(r);
    print_keyword(r, "END");
    print(r, ";");
    new_line(r);
    --r.side_files.doc_level;
    doc_line(r, "END of routine ", top_routine_name(r), "\n\n");
    close_routine(r);
}

void begin_section(Run& r, PrintedKeyword keyword, std::string_view attributes) {
    new_line(r);
    if (!attributes.empty()) {
        print_parts(r, {attributes, " "});
        warn(r, "attributes");
    }
    print_keyword(r, keyword);
    flush_comment(r, Break::None);
    ++r.writer.indent_level;
}

void end_section(Run& r) {
    --r.writer.indent_level;
    new_line(r);
}

void remember_label_names(Run& r, std::string_view labels) {
    while (!labels.empty()) {
        std::size_t comma = labels.find(',');
        std::string_view label = labels.substr(0, comma);
        if (!label.empty() &&
            (std::isalpha(static_cast<unsigned char>(label[0])) || label[0] == '_'))
            declare_label_name(r, label, r.side_files.listing_level);
        labels = comma == std::string_view::npos ? std::string_view{} : labels.substr(comma + 1);
    }
}

void print_one_line_section(Run& r, PrintedKeyword keyword, std::string_view entry) {
    new_line(r);
    print_keyword(r, keyword);
    ++r.writer.indent_level;
    new_line(r);
    print_parts(r, {entry, ";"});
    flush_expected_comment(r, Break::None);
    --r.writer.indent_level;
    new_line(r);
}

std::string begin_listed_section(Run& r, PrintedKeyword keyword) {
    new_line(r);
    print_keyword(r, keyword);
    ++r.writer.indent_level;
    return std::string(list_after_keyword);
}

std::string print_list_text(Run& r, std::string_view state, std::string_view text) {
    if (state == list_after_keyword)
        new_line(r);
    print(r, text);
    return std::string(list_line_open);
}

std::string spelling_as_written(const Run& r, std::string_view converted) {
    std::string_view written = token_text(r);
    if (lower_copy(written) != lower_copy(converted))
        return std::string(converted);
    return std::string(written);
}

std::string print_list_option(Run& r, std::string_view state, std::string_view text) {
    if (state == list_line_open)
        print(r, " ");
    print(r, text);
    return std::string(list_line_open);
}

std::string print_list_comment(Run& r, std::string_view state, std::string&& text) {
    if (state == list_line_start) {
        // A comment printed here before has already printed the held ones.
        print_one_comment(r, text);
        new_line(r);
    } else {
        reset_comments(r);
        add_comment(r, std::move(text));
        flush_comment(r, Break::Before | Break::After);
    }
    return std::string(list_line_start);
}

void end_listed_section(Run& r) {
    print(r, ";");
    flush_expected_comment(r, Break::None);
    --r.writer.indent_level;
    new_line(r);
}

int begin_aligned_type(Run& r, std::string_view prefix) {
    int saved = r.writer.extra_indent;
    new_line(r);
    r.writer.extra_indent = static_cast<int>(prefix.size());
    print(r, prefix);
    return saved;
}

void print_empty_field_entry(Run& r) {
    if (!last_token_made_up(r))
        print(r, ";");
}

void print_varying_type(Run& r, std::string_view length, std::string_view element) {
    if (r.options.translate) {
        print_keyword(r, "STRING");
        print_parts(r, {" [", length, "]"});
        return;
    }
    print_keyword(r, "VARYING");
    print_parts(r, {" [", length, "] "});
    print_keyword(r, "OF");
    print_parts(r, {" ", element});
}

void print_string_type(Run& r, std::string_view length) {
    if (r.options.translate) {
        print_keyword(r, "VARYING");
        print_parts(r, {" [", length.empty() ? "255" : length, "] "});
        print_keyword(r, "OF");
        print(r, " ");
        print_keyword(r, "CHAR");
        return;
    }
    print_keyword(r, "STRING");
    if (!length.empty())
        print_parts(r, {" [", length, "]"});
}

void print_untyped_file_type(Run& r) {
    print_keyword(r, "FILE");
    if (r.options.translate) {
        print(r, " ");
        print_keyword(r, "OF");
        print(r, " ");
        print_keyword(r, "CHAR");
    }
}

} // namespace zefa
