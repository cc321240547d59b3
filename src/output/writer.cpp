#include "output/writer.h"

#include "core/run.h"

namespace zefa {

void new_line_in_pieces(Run& r) {
    if (!r.writer.output_started) {
        r.writer.output_started = true;
        return;
    }
    if (r.writer.suppress_next_break) {
        r.writer.suppress_next_break = false;
        return;
    }
    r.output.put('\n');
    int width = r.options.indent_width;
    if (width != tab_indent) {
        r.output.repeat(' ', static_cast<long long>(r.writer.indent_level) * width +
                                 r.writer.extra_indent);
    } else {
        r.output.repeat('\t', r.writer.indent_level);
        r.output.repeat(' ', r.writer.extra_indent);
    }
}

bool rejoin_line(Run& r) {
    if (r.writer.indent_level < 0 || r.writer.extra_indent < 0)
        return false;
    std::string tail = "\n";
    int width = r.options.indent_width;
    if (width >= 0) {
        tail.append(static_cast<std::size_t>(r.writer.indent_level * width + r.writer.extra_indent),
                    ' ');
    } else {
        tail.append(static_cast<std::size_t>(r.writer.indent_level), '\t');
        tail.append(static_cast<std::size_t>(r.writer.extra_indent), ' ');
    }
    return r.output.take_back(tail);
}

void print_keyword_text(Run& r, std::string_view keyword) {
    // Converted in place in the output buffer when it fits there (where
    // writing it would not drain the buffer), else in a local buffer and
    // written at once; keywords are short.
    if (r.output.has_room(keyword.size())) {
        case_copy(r.options.keyword_case, keyword, r.output.cursor());
        r.output.advance(keyword.size());
        return;
    }
    char converted[32];
    if (keyword.size() > sizeof converted) {
        std::string text(keyword);
        convert_keyword_case(r, text);
        r.output.write(text);
        return;
    }
    case_copy(r.options.keyword_case, keyword, converted);
    r.output.write(std::string_view(converted, keyword.size()));
}

void case_copy(LetterCase letter_case, std::string_view source, char* destination) {
    switch (letter_case) {
    case LetterCase::Upper:
        to_upper_copy(source, destination);
        break;
    case LetterCase::Lower:
        to_lower_copy(source, destination);
        break;
    case LetterCase::Capitalised:
        to_lower_copy(source, destination);
        if (!source.empty())
            destination[0] = ascii_upper(destination[0]);
        break;
    }
}

void convert_case(LetterCase letter_case, std::string& text) {
    case_copy(letter_case, text, text.data());
}

void convert_keyword_case(const Run& r, std::string& text) {
    convert_case(r.options.keyword_case, text);
}

void convert_identifier_case(const Run& r, std::string& text) {
    convert_case(r.options.identifier_case, text);
}

void to_upper_copy(std::string_view source, char* destination) {
    for (std::size_t i = 0; i < source.size(); ++i)
        destination[i] = ascii_upper(source[i]);
}

void to_lower_copy(std::string_view source, char* destination) {
    for (std::size_t i = 0; i < source.size(); ++i)
        destination[i] = ascii_lower(source[i]);
}

std::string upper_copy(std::string_view source) {
    std::string copy(source);
    to_upper_copy(copy, copy.data());
    return copy;
}

std::string lower_copy(std::string_view source) {
    std::string copy(source);
    to_lower_copy(copy, copy.data());
    return copy;
}

} // namespace zefa
