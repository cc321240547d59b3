#include "output/writer.h"

#include "core/run.h"

#include <array>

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

namespace {

// Each byte as ascii_upper or ascii_lower converts it, looked up rather
// than compared: most texts converted are words of a few letters.
using ByteMap = std::array<char, 256>;

constexpr ByteMap byte_map(char (*convert)(char)) {
    ByteMap map{};
    for (std::size_t byte = 0; byte < map.size(); ++byte)
        map[byte] = convert(static_cast<char>(byte));
    return map;
}

constexpr ByteMap upper_bytes = byte_map(ascii_upper);
constexpr ByteMap lower_bytes = byte_map(ascii_lower);

void map_copy(const ByteMap& map, std::string_view source, char* destination) {
    for (std::size_t i = 0; i < source.size(); ++i)
        destination[i] = map[static_cast<unsigned char>(source[i])];
}

} // namespace

void case_copy(LetterCase letter_case, std::string_view source, char* destination) {
    if (letter_case > LetterCase::Capitalised)
        return;
    map_copy(letter_case == LetterCase::Upper ? upper_bytes : lower_bytes, source, destination);
    if (letter_case == LetterCase::Capitalised && !source.empty())
        destination[0] = ascii_upper(destination[0]);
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
    map_copy(upper_bytes, source, destination);
}

void to_lower_copy(std::string_view source, char* destination) {
    map_copy(lower_bytes, source, destination);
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
