// The output writer: line breaks, indentation, keyword and identifier case.
//
// What the actions call for every statement (new_line, print, print_parts,
// print_keyword) is inline: each takes a fast path that builds its bytes in
// the output buffer when they fit, and the functions in writer.cpp do the
// rest.
#pragma once

#include "core/options.h"
#include "core/run.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zefa {

// Case conversions in place, by the run's options.
void convert_keyword_case(const Run& r, std::string& text);
void convert_identifier_case(const Run& r, std::string& text);
// Applies one case option in place.
void convert_case(LetterCase letter_case, std::string& text);
// Copies source to destination (source.size() bytes; the two may be the
// same buffer) in one case option.
void case_copy(LetterCase letter_case, std::string_view source, char* destination);

// Copy source to destination (source.size() bytes; the two may be the same
// buffer), changing only the letters a-z or A-Z.
void to_upper_copy(std::string_view source, char* destination);
void to_lower_copy(std::string_view source, char* destination);
std::string upper_copy(std::string_view source);
std::string lower_copy(std::string_view source);

constexpr char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// ---- Keywords printed by name.

// The keywords the actions print as literals.  Each one's text in the three
// letter cases is worked out when compiling, so that printing it copies a
// ready text.
inline constexpr std::string_view printed_keywords[] = {
    "ARRAY",   "BEGIN",   "CASE",           "CHAR",  "CONST",  "DO",      "DOWNTO",
    "ELSE",    "END",     "FILE",           "FOR",   "GOTO",   "IF",      "IMPLEMENTATION",
    "INCLUDE", "INHERIT", "INTERFACE",      "LABEL", "OBJECT", "OF",      "OTHERWISE",
    "RECORD",  "REPEAT",  "RESOURCESTRING", "SET",   "STRING", "THEN",    "TO",
    "TYPE",    "UNTIL",   "USES",           "VALUE", "VAR",    "VARYING", "WHILE",
    "WITH",    "EXPORTS",
};

// A keyword's text in one letter case, in a block of a fixed size so that
// it is copied in one piece.
struct KeywordSpelling {
    static constexpr std::size_t block = 16;
    char text[block] = {};
    unsigned char size = 0;
};

static_assert(std::size(printed_keywords) < 0xff, "a keyword code is one byte, 0xff none");

// A keyword named by its upper-case literal.  One of printed_keywords is
// copied from a spelling made when compiling; any other word is converted
// when printed, as a text known only when running is.
class PrintedKeyword {
  public:
    template <std::size_t N>
    consteval PrintedKeyword(const char (&upper)[N])
        : upper_(upper, N - 1), code_(code_of(std::string_view(upper, N - 1))) {}

    std::string_view upper() const { return upper_; }
    bool spelled() const { return code_ != unspelled; }
    std::size_t code() const { return code_; }

  private:
    static constexpr unsigned char unspelled = 0xff;
    static consteval unsigned char code_of(std::string_view upper) {
        for (std::size_t i = 0; i < std::size(printed_keywords); ++i)
            if (printed_keywords[i] == upper)
                return static_cast<unsigned char>(i);
        return unspelled;
    }
    std::string_view upper_;
    unsigned char code_;
};

// The spellings by letter case (its value as an index) and keyword code.
using KeywordSpellings = std::array<std::array<KeywordSpelling, std::size(printed_keywords)>, 3>;

consteval KeywordSpellings spell_printed_keywords() {
    KeywordSpellings spellings{};
    for (std::size_t code = 0; code < std::size(printed_keywords); ++code) {
        std::string_view upper = printed_keywords[code];
        if (upper.size() > KeywordSpelling::block)
            throw "keyword longer than a spelling's block";
        for (std::size_t letter_case = 0; letter_case < 3; ++letter_case) {
            KeywordSpelling& spelling = spellings[letter_case][code];
            spelling.size = static_cast<unsigned char>(upper.size());
            for (std::size_t i = 0; i < upper.size(); ++i) {
                char c = upper[i];
                switch (static_cast<LetterCase>(letter_case)) {
                case LetterCase::Upper:
                    c = ascii_upper(c);
                    break;
                case LetterCase::Lower:
                    c = ascii_lower(c);
                    break;
                case LetterCase::Capitalised:
                    c = i == 0 ? ascii_upper(c) : ascii_lower(c);
                    break;
                }
                spelling.text[i] = c;
            }
        }
    }
    return spellings;
}

inline constexpr KeywordSpellings keyword_spellings = spell_printed_keywords();

// ---- Printing.

// Whether new_line breaks the line: output has started and no break is
// suppressed.  The two flags are tested as one two-byte word.
inline bool line_break_due(const WriterState& w) {
    static_assert(offsetof(WriterState, suppress_next_break) ==
                  offsetof(WriterState, output_started) + 1);
    static_assert(sizeof(bool) == 1);
    constexpr std::uint16_t started_only =
        std::endian::native == std::endian::little ? 0x0001 : 0x0100;
    std::uint16_t flags = 0;
    std::memcpy(&flags, reinterpret_cast<const char*>(&w) + offsetof(WriterState, output_started),
                sizeof flags);
    return flags == started_only;
}

// The blanks that start a new line when new_line can store them in place
// with room for `after` bytes more: most lines (started output, no
// suppressed break, blank indentation of at most 63); else -1.
inline constexpr std::size_t most_blanks = 63;
inline long long blanks_in_place(const Run& r, std::size_t after) {
    const WriterState& w = r.writer;
    const int width = r.options.indent_width;
    if (!line_break_due(w) || width == tab_indent)
        return -1;
    const long long blanks = static_cast<long long>(w.indent_level) * width + w.extra_indent;
    if (static_cast<unsigned long long>(blanks) > most_blanks ||
        !r.output.has_room(most_blanks + 1 + after))
        return -1;
    return blanks;
}
// Stores the line break and `blanks` blanks at p; returns the end.
inline char* store_line_start(char* p, long long blanks) {
    p[0] = '\n';
    std::memset(p + 1, ' ', most_blanks);
    return p + 1 + blanks;
}

// Ends the current output line and indents the next one.
void new_line_in_pieces(Run& r);
inline void new_line(Run& r) {
    const long long blanks = blanks_in_place(r, 0);
    if (blanks < 0) {
        new_line_in_pieces(r);
        return;
    }
    store_line_start(r.output.cursor(), blanks);
    r.output.advance(static_cast<std::size_t>(1 + blanks));
}

// Takes back the line break and indentation that new_line just wrote, so
// that the text printed next continues the line before; false when the
// output does not end with them (the text then starts on the new line).
bool rejoin_line(Run& r);

// Prints text unchanged.
inline void print(Run& r, std::string_view text) {
    r.output.write(text);
}

// print_parts' copies, one statement per part.
template <std::size_t N, std::size_t... I>
inline void copy_parts(char* p, const std::string_view (&parts)[N], std::index_sequence<I...>) {
    auto copy = [&p](std::string_view part) {
        if (!part.empty()) // an empty view may hold a null pointer
            std::memcpy(p, part.data(), part.size());
        p += part.size();
    };
    (copy(parts[I]), ...);
}
// Prints the parts one after another: what print(r, cat(parts)) prints,
// without building the joined text.  The parts come as an array of a size
// known when compiling, so that the copies unroll and a literal part is
// copied as the constant it is; always inlined, since that holds only where
// the call is inlined, and a shared copy calls memcpy for every part.
template <std::size_t N>
[[gnu::always_inline]] inline void print_parts(Run& r, const std::string_view (&parts)[N]) {
    std::size_t size = 0;
    for (std::string_view part : parts)
        size += part.size();
    if (!r.output.has_room(size)) {
        for (std::string_view part : parts)
            r.output.write(part);
        return;
    }
    copy_parts(r.output.cursor(), parts, std::make_index_sequence<N>());
    r.output.advance(size);
}

// new_line(r), then print_parts(r, parts): in place with one test of the
// room when both would be.
template <std::size_t N> inline void print_line(Run& r, const std::string_view (&parts)[N]) {
    std::size_t size = 0;
    for (std::string_view part : parts)
        size += part.size();
    const long long blanks = blanks_in_place(r, size);
    if (blanks < 0) {
        new_line(r);
        print_parts(r, parts);
        return;
    }
    char* start = r.output.cursor();
    char* end = store_line_start(start, blanks);
    copy_parts(end, parts, std::make_index_sequence<N>());
    r.output.advance(static_cast<std::size_t>(end - start) + size);
}

// Prints a keyword in the keyword case.  Always inlined, so that the
// keyword's code is the constant it is at each call.
void print_keyword_text(Run& r, std::string_view keyword);
[[gnu::always_inline]] inline void print_keyword(Run& r, PrintedKeyword keyword) {
    if (!keyword.spelled()) [[unlikely]] {
        print_keyword_text(r, keyword.upper());
        return;
    }
    const KeywordSpelling& spelling =
        keyword_spellings[static_cast<std::size_t>(r.options.keyword_case)][keyword.code()];
    if (r.output.has_room(KeywordSpelling::block)) {
        std::memcpy(r.output.cursor(), spelling.text, KeywordSpelling::block);
        r.output.advance(spelling.size);
        return;
    }
    r.output.write(std::string_view(spelling.text, spelling.size));
}

// Prints a word known only when running (an upper-case keyword, or one the
// source spells) in the keyword case.
void print_keyword_text(Run& r, std::string_view keyword);
template <typename Text>
requires(std::is_convertible_v<const Text&, std::string_view> &&
         !std::is_array_v<Text>) inline void print_keyword(Run& r, const Text& keyword) {
    print_keyword_text(r, keyword);
}

} // namespace zefa
