#include "parser/messages.h"

#include "core/run.h"
#include "scanner/scanner.h"

namespace zefa {

namespace {

// A long line is shown by its end, where the error is: a line holding
// thousands of errors would otherwise be repeated whole in every report.
constexpr std::size_t longest_line_shown = 200;
constexpr std::string_view cut_marker = "...";

// Object Pascal that the extended Turbo grammar does not take, by a word
// that shows it on the line of the error.
struct ObjectPascalWord {
    std::string_view word; // lower case
    std::string_view construct;
};
constexpr ObjectPascalWord object_pascal_words[] = {
    {"class", "class types"},  {"try", "exceptions"},      {"except", "exceptions"},
    {"finally", "exceptions"}, {"raise", "exceptions"},    {"property", "properties"},
    {"generic", "generics"},   {"specialize", "generics"}, {"operator", "operator declarations"},
};

bool is_word_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The Object Pascal construct whose word stands on the line, or empty.
std::string_view object_pascal_construct(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        if (!is_word_character(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && is_word_character(line[end]))
            ++end;
        std::string_view word = line.substr(i, end - i);
        for (const ObjectPascalWord& known : object_pascal_words) {
            if (word.size() != known.word.size())
                continue;
            bool same = true;
            for (std::size_t k = 0; k < word.size() && same; ++k)
                same = (word[k] | 0x20) == known.word[k];
            if (same)
                return known.construct;
        }
        i = end;
    }
    return {};
}

} // namespace

void syntax_error(Run& r, std::string_view message) {
    // The first error inside a conditional's first alternative: the caller
    // may keep that conditional as written and format again.
    if (r.parser.error_count <= 1 && !r.scanner.open_conditionals.empty() &&
        r.scanner.conditional_at_first_error == no_source_offset)
        r.scanner.conditional_at_first_error = r.scanner.open_conditionals.back();
    OutStream& out = r.console;
    std::string_view line = current_line(r);
    out.write("ERROR: Parser error\n");
    if (line.size() > longest_line_shown) {
        out.write(cut_marker);
        line = line.substr(line.size() - (longest_line_shown - cut_marker.size()));
        out.write(line);
        out.put('\n');
        out.repeat(' ', static_cast<long long>(longest_line_shown) - 1);
    } else {
        out.write(line);
        out.put('\n');
        if (line.size() > 1)
            out.repeat(' ', static_cast<long long>(line.size()) - 1);
    }
    out.put('^');
    out.write(message);
    out.write(" in line ");
    out.write_int(r.scanner.line_number);
    out.put('\n');
    // The extended Turbo dialect names the Object Pascal it does not take.
    if (r.dialect.dialect == Dialect::TurboExt) {
        std::string_view construct = object_pascal_construct(current_line(r));
        if (!construct.empty()) {
            out.write("NOTE: Object Pascal ");
            out.write(construct);
            out.write(" are not supported in line ");
            out.write_int(r.scanner.line_number);
            out.put('\n');
        }
    }
}

void warn_untranslatable(Run& r, std::string_view construct) {
    OutStream& out = r.console;
    out.put('"');
    out.write(construct);
    out.write("\" can not be translated in line ");
    out.write_int(r.scanner.line_number);
    out.put('\n');
}

} // namespace zefa
