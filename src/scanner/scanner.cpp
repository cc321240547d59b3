// The scanner: a hand-written matcher that picks, for every input, the rule
// and length that longest match with the first-listed rule on ties would pick
// over the token rules below, reading the source in text mode into one buffer.
//
// The rules, in priority order (turbo and std add "$" before the newline):
//    1 [0-9]+                            INTEGER
//    2 [0-9][0-9A-Fa-f]*                 HEXDIGITS
//    3 [0-9]*\.[0-9]+                    REAL
//    4 [0-9]+[DEde][+-]*[0-9]+           REAL
//      (turbo_ext: [0-9]+[DEde][0-9]+ REAL is listed before rule 2)
//    5 [0-9]*\.[0-9]+[DEde][+-]*[0-9]+   REAL
//    6 ('[^']*')+                        STRING
//    7 [A-Za-z_][0-9A-Za-z_]*            keyword or IDENTIFIER ('$' too in vax)
//    8 "(*"  9 "{"                       COMMENT
//      "//" to the end of the line (turbo_ext)  COMMENT
//   10-16 ":=" "<>" ">=" "<=" "**" ".." "#"
//   17-34 ( ) [ ] < > = : + - * / , . ^ ; % @
//      "$" (turbo, std)  newline  blank/tab/form feed  any other byte: error
#include "scanner/scanner.h"

#include "core/run.h"
#include "scanner/filter_classes.h"
#include "scanner/keyword_lookup.h"
#include "scanner/tokens.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace zefa {
namespace {

constexpr std::size_t block_size = 8192;
// Bytes kept allocated behind the held characters: the 0 that ends them,
// and room for reading up to sixteen bytes at once from any held position
// (blank runs, keyword comparison, identifier case).
constexpr std::size_t tail_room = 16;
// Room a read needs behind the held characters: the block, the slot of a
// held CR and the tail.
constexpr std::size_t read_room = block_size + 1 + tail_room;
constexpr std::size_t initial_capacity = 16384;
constexpr unsigned char ctrl_z = 26;
constexpr std::size_t not_found = static_cast<std::size_t>(-1);

using ByteSet = std::array<bool, 256>;

constexpr ByteSet byte_set(std::string_view members, bool with_letters, bool with_digits) {
    ByteSet set{};
    for (char c : members)
        set[static_cast<unsigned char>(c)] = true;
    for (int c = 0; c < 256; ++c) {
        if (with_letters && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            set[c] = true;
        if (with_digits && c >= '0' && c <= '9')
            set[c] = true;
    }
    return set;
}

constexpr ByteSet digits = byte_set("", false, true);
constexpr ByteSet hex_digits = byte_set("ABCDEFabcdef", false, true);
constexpr ByteSet name_chars = byte_set("_", true, true);
constexpr ByteSet name_chars_with_dollar = byte_set("_$", true, true);

constexpr std::array<unsigned char, 256> case_table(bool upper) {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        int mapped = c;
        if (upper && c >= 'a' && c <= 'z')
            mapped = c - 32;
        if (!upper && c >= 'A' && c <= 'Z')
            mapped = c + 32;
        table[c] = static_cast<unsigned char>(mapped);
    }
    return table;
}

constexpr std::array<unsigned char, 256> upper_case = case_table(true);
constexpr std::array<unsigned char, 256> lower_case = case_table(false);

// lower_case on eight bytes of a name at once: the bytes 'A' to 'Z' get
// their 0x20 bit.  Bytes from 0x80 on, which are no name characters, come
// out as anything.
constexpr std::uint64_t lower_case_name_word(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t high_bits = 0x8080808080808080u;
    // The high bit of each byte whose low seven bits are 'A' or above, and of
    // each whose low seven bits lie above 'Z'.  No sum carries out of its
    // byte (the largest is 0x7F + 0x3F).
    std::uint64_t low7 = word & ~high_bits;
    std::uint64_t at_least = low7 + ones * (0x80 - 'A');
    std::uint64_t above = low7 + ones * (0x7F - 'Z');
    return word | (((at_least & ~above) & high_bits) >> 2);
}

// Every byte below 0x80 in every position, whatever its neighbours.
constexpr bool lower_case_name_word_matches_table() {
    for (std::uint64_t c = 0; c < 0x80; ++c)
        for (int shift = 0; shift < 64; shift += 8)
            for (std::uint64_t others : {std::uint64_t{0}, ~std::uint64_t{0}}) {
                std::uint64_t byte = std::uint64_t{0xFF} << shift;
                std::uint64_t word = (others & ~byte) | (c << shift);
                if ((lower_case_name_word(word) & byte) != std::uint64_t{lower_case[c]} << shift)
                    return false;
            }
    return true;
}
static_assert(lower_case_name_word_matches_table());

constexpr bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_exponent_letter(int c) {
    return c == 'D' || c == 'E' || c == 'd' || c == 'e';
}

// What the first character of a match decides.
enum Start : unsigned char {
    start_error,
    start_digit,
    start_point,
    start_quote,
    start_name,
    start_dollar,
    start_paren,
    start_brace,
    start_colon,
    start_less,
    start_greater,
    start_star,
    start_hash,
    start_slash,
    start_percent,
    start_single, // a one-character token standing for itself
    // White space last: next_piece tests for both at once.
    start_newline,
    start_blank,
};

constexpr std::array<Start, 256> start_table() {
    std::array<Start, 256> table{};
    for (int c = 0; c < 256; ++c) {
        Start s = start_error;
        if (is_digit(c))
            s = start_digit;
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
            s = start_name;
        table[c] = s;
    }
    table['.'] = start_point;
    table['\''] = start_quote;
    table['$'] = start_dollar;
    table['('] = start_paren;
    table['{'] = start_brace;
    table[':'] = start_colon;
    table['<'] = start_less;
    table['>'] = start_greater;
    table['*'] = start_star;
    table['#'] = start_hash;
    // Not a single: "//" may start a comment.
    table['/'] = start_slash;
    table['%'] = start_percent;
    for (char c : std::string_view(")[]=+-,^;@"))
        table[static_cast<unsigned char>(c)] = start_single;
    table['\n'] = start_newline;
    table[' '] = start_blank;
    table['\t'] = start_blank;
    table['\f'] = start_blank;
    return table;
}

constexpr std::array<Start, 256> starts = start_table();

// ---------------------------------------------------------------- input

// Reads at most `room` raw bytes of source; 0 at its end.
std::size_t read_source(Run& r, unsigned char* destination, std::size_t room) {
    InputSource& in = r.input;
    if (in.fd < 0) {
        std::size_t left = in.data == nullptr ? 0 : in.size - in.position;
        std::size_t n = left < room ? left : room;
        if (n > 0)
            std::memcpy(destination, in.data + in.position, n);
        in.position += n;
        return n;
    }
    for (;;) {
        ssize_t n = in.positioned
                        ? ::pread(in.fd, destination, room, static_cast<off_t>(in.position))
                        : ::read(in.fd, destination, room);
        if (n >= 0) {
            in.position += static_cast<std::size_t>(n);
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR)
            fatal_scanner_error(r, "input in flex scanner failed");
    }
}

void grow_buffer(Run& r, std::size_t needed) {
    ScannerState& s = r.scanner;
    std::size_t capacity = s.buffer.size() < initial_capacity ? initial_capacity : s.buffer.size();
    while (capacity < needed)
        capacity *= 2;
    try {
        s.buffer.resize(capacity);
    } catch (const std::bad_alloc&) {
        out_of_memory(r, true);
    }
}

// Appends a raw block, which lies one byte behind the held characters, to
// them in text mode: a CR directly before an LF is dropped, also across
// blocks (a CR that ends a block waits for the next block's first byte).
void take_block(ScannerState& s, std::size_t raw_length) {
    unsigned char* base = s.buffer.data();
    const unsigned char* raw = base + s.count + 1;
    std::size_t out = s.count;
    if (s.held_carriage_return) {
        s.held_carriage_return = false;
        if (raw_length == 0 || raw[0] != '\n')
            base[out++] = '\r';
    }
    std::size_t i = 0;
    while (i < raw_length) {
        const void* found = std::memchr(raw + i, '\r', raw_length - i);
        std::size_t end =
            found == nullptr ? raw_length : static_cast<const unsigned char*>(found) - raw;
        std::memmove(base + out, raw + i, end - i);
        out += end - i;
        if (found == nullptr)
            break;
        if (end + 1 < raw_length) {
            if (raw[end + 1] != '\n')
                base[out++] = '\r';
        } else if (s.input_exhausted) {
            base[out++] = '\r';
        } else {
            s.held_carriage_return = true;
        }
        i = end + 1;
    }
    s.count = out;
}

// Moves the current line's held characters before `end` into line_saved.
void save_line_part(ScannerState& s, std::size_t end) {
    if (s.line_from < end) {
        s.line_saved.append(reinterpret_cast<const char*>(s.buffer.data()) + s.line_from,
                            end - s.line_from);
        s.line_from = end;
    }
}

// Reads more source behind the held characters, first dropping those before
// keep_from (positions move down with them).  False when nothing more comes.
bool fill(Run& r, std::size_t keep_from) {
    ScannerState& s = r.scanner;
    if (s.input_exhausted)
        return false;
    if (keep_from > 0) {
        save_line_part(s, keep_from);
        std::memmove(s.buffer.data(), s.buffer.data() + keep_from, s.count - keep_from);
        s.buffer_offset += keep_from;
        s.count -= keep_from;
        s.token_start -= keep_from;
        s.position -= keep_from;
        if (s.line_from != no_line_part)
            s.line_from -= keep_from;
        s.buffer[s.count] = 0;
    }
    if (s.buffer.size() < s.count + read_room)
        grow_buffer(r, s.count + read_room);
    for (;;) {
        std::size_t before = s.count;
        unsigned char* raw = s.buffer.data() + s.count + 1;
        std::size_t n = read_source(r, raw, block_size);
        if (n == 0) {
            s.input_exhausted = true;
            if (s.held_carriage_return) {
                s.held_carriage_return = false;
                s.buffer[s.count++] = '\r';
            }
        } else if (const void* z = std::memchr(raw, ctrl_z, n)) {
            n = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - raw);
            s.input_exhausted = true;
            take_block(s, n);
        } else {
            take_block(s, n);
        }
        s.buffer[s.count] = 0;
        if (s.count > before)
            return true;
        if (s.input_exhausted)
            return false;
    }
}

void start(Run& r) {
    ScannerState& s = r.scanner;
    s.started = true;
    refresh_direct_scanning(s);
    grow_buffer(r, initial_capacity);
    Dialect d = r.dialect.dialect;
    s.dollar_in_names = token_rules(d).dollar_in_names;
    s.line_comments = token_rules(d).line_comments;
    s.unsigned_exponents = token_rules(d).unsigned_exponents;
    s.verbatim_alternatives = token_rules(d).verbatim_alternatives;
    s.extended_digits = token_rules(d).extended_digits;
    s.nested_braces = token_rules(d).nested_braces;
    s.name_char_set = (s.dollar_in_names ? name_chars_with_dollar : name_chars).data();
    s.filter_classes = filter_class_table(d);
    s.keywords = &keyword_table_of(d);
}

// ---------------------------------------------------------------- matching
// Offsets are counted from the token start; a refill moves the token to the
// buffer's start, so offsets stay valid where pointers would not.

int char_at_slow(Run& r, std::size_t offset) {
    ScannerState& s = r.scanner;
    while (s.token_start + offset >= s.count)
        if (!fill(r, s.token_start))
            return -1;
    return s.buffer[s.token_start + offset];
}

inline int char_at(Run& r, std::size_t offset) {
    ScannerState& s = r.scanner;
    if (s.token_start + offset < s.count)
        return s.buffer[s.token_start + offset];
    return char_at_slow(r, offset);
}

// The first offset from `offset` on whose character is not in the set.
std::size_t span(Run& r, std::size_t offset, const ByteSet& set) {
    ScannerState& s = r.scanner;
    for (;;) {
        const unsigned char* text = s.buffer.data() + s.token_start;
        std::size_t limit = s.count - s.token_start;
        while (offset < limit && set[text[offset]])
            ++offset;
        if (offset < limit || !fill(r, s.token_start))
            return offset;
    }
}

// The offset of the next byte c from `offset` on, or not_found.
std::size_t find_byte(Run& r, std::size_t offset, unsigned char c) {
    ScannerState& s = r.scanner;
    for (;;) {
        const unsigned char* text = s.buffer.data() + s.token_start;
        std::size_t limit = s.count - s.token_start;
        if (offset < limit) {
            const void* found = std::memchr(text + offset, c, limit - offset);
            if (found != nullptr)
                return static_cast<std::size_t>(static_cast<const unsigned char*>(found) - text);
            offset = limit;
        }
        if (!fill(r, s.token_start))
            return not_found;
    }
}

// Past an optional exponent ([DEde][+-]*[0-9]+) at `length`.
std::size_t with_exponent(Run& r, std::size_t length) {
    if (!is_exponent_letter(char_at(r, length)))
        return length;
    std::size_t k = length + 1;
    for (int c = char_at(r, k); c == '+' || c == '-'; c = char_at(r, k))
        ++k;
    if (!is_digit(char_at(r, k)))
        return length;
    return span(r, k + 1, digits);
}

struct Match {
    std::size_t length;
    int code;
};

Match match_number(Run& r) {
    std::size_t d = span(r, 1, digits);
    int next = char_at(r, d);
    if (next == '.') {
        // Only a digit after the point makes a REAL; "1." and "1.." leave it.
        if (is_digit(char_at(r, d + 1)))
            return {with_exponent(r, span(r, d + 2, digits)), tok::REAL};
        return {d, tok::INTEGER};
    }
    if (is_exponent_letter(next)) {
        // Without a sign the exponent form is all hexadecimal digits, which
        // the hexadecimal rule takes as it is listed first.
        std::size_t k = d + 1;
        for (int c = char_at(r, k); c == '+' || c == '-'; c = char_at(r, k))
            ++k;
        if (k > d + 1 && is_digit(char_at(r, k)))
            return {span(r, k + 1, digits), tok::REAL};
        if (r.scanner.unsigned_exponents && is_digit(char_at(r, k))) {
            std::size_t real_end = span(r, k + 1, digits);
            if (span(r, real_end, hex_digits) == real_end)
                return {real_end, tok::REAL};
        }
    }
    std::size_t h = span(r, d, hex_digits);
    return h > d ? Match{h, tok::HEXDIGITS} : Match{d, tok::INTEGER};
}

// Extended digits from `offset` on: a run of letters and digits, or one
// quoted piece ("'FFFF FFFF'"); 0 when there are none.
std::size_t match_extended_digits(Run& r, std::size_t offset) {
    if (char_at(r, offset) == '\'') {
        std::size_t close = find_byte(r, offset + 1, '\'');
        return close == not_found ? 0 : close + 1 - offset;
    }
    static constexpr ByteSet letters_and_digits = byte_set("", true, true);
    return span(r, offset, letters_and_digits) - offset;
}

// "%x", "%o", "%b" and a first digit of that radix, or a quote.
bool starts_percent_digits(Run& r) {
    int letter = char_at(r, 1);
    int digit = char_at(r, 2);
    std::string_view allowed;
    switch (letter) {
    case 'x':
    case 'X':
        allowed = "0123456789ABCDEFabcdef'";
        break;
    case 'o':
    case 'O':
        allowed = "01234567'";
        break;
    case 'b':
    case 'B':
        allowed = "01'";
        break;
    default:
        return false;
    }
    return digit >= 0 && allowed.find(static_cast<char>(digit)) != std::string_view::npos;
}

// ('[^']*')+ : the longest run of complete quoted pieces; 0 when the first
// piece does not close.
std::size_t match_string(Run& r) {
    std::size_t complete = 0;
    std::size_t from = 1;
    for (;;) {
        std::size_t close = find_byte(r, from, '\'');
        if (close == not_found)
            return complete;
        complete = close + 1;
        if (char_at(r, complete) != '\'')
            return complete;
        from = complete + 1;
    }
}

// ---------------------------------------------------------------- values

std::string_view current_text(const Run& r) {
    const ScannerState& s = r.scanner;
    return {reinterpret_cast<const char*>(s.buffer.data() + s.token_start), s.token_length};
}

inline void set_integer_value(Run& r) {
    std::string_view text = current_text(r);
    // All zeros leave the last one.
    std::size_t first = 0;
    while (first + 1 < text.size() && text[first] == '0')
        ++first;
    std::string& value = r.scanner.token_value.text;
    value.clear();
    value.append(text.data() + first, text.size() - first);
}

// Exactly as written: the value is never rounded through a double.
void set_real_value(Run& r) {
    read_real_literal(current_text(r), r.scanner.token_value.real);
}

void lexical_error(Run& r, long line) {
    r.console.write("ERROR: Lexical error in line ");
    r.console.write_int(line);
    r.console.put('\n');
}

// ---------------------------------------------------------------- rules

[[gnu::noinline, gnu::cold]] int asm_rule(Run& r);
constexpr int asm_code = keyword_code("ASM");

constexpr int label_name_code = keyword_code("PSEUDOLABEL");

[[gnu::noinline]] int declared_label_or_identifier(const Run& r) {
    for (const LabelName& label : r.scanner.label_names)
        if (label.name == r.scanner.token_value.text)
            return label_name_code;
    return tok::IDENTIFIER;
}

// Only units that declare identifier labels pay for the comparison.
inline int identifier_or_label(const Run& r) {
    if (r.scanner.label_names.empty()) [[likely]]
        return tok::IDENTIFIER;
    return declared_label_or_identifier(r);
}

// The identifier at the token start in the identifier case, any length.
[[gnu::noinline]] void identifier_in_case(Run& r) {
    const ScannerState& s = r.scanner;
    const std::size_t length = s.token_length;
    std::string& value = r.scanner.token_value.text;
    value.clear();
    value.append(reinterpret_cast<const char*>(s.buffer.data()) + s.token_start, length);
    unsigned char* out = reinterpret_cast<unsigned char*>(value.data());
    switch (r.options.identifier_case) {
    case LetterCase::Lower:
        for (std::size_t k = 0; k < length; ++k)
            out[k] = lower_case[out[k]];
        break;
    case LetterCase::Capitalised:
        for (std::size_t k = 0; k < length; ++k)
            out[k] = lower_case[out[k]];
        out[0] = upper_case[out[0]];
        break;
    case LetterCase::Upper:
        for (std::size_t k = 0; k < length; ++k)
            out[k] = upper_case[out[k]];
        break;
    }
}

// An identifier of `length` characters at the token start, held from
// `text` on: its value in the identifier case.  The string's members are
// inlined here (flatten), where a copy of a constant size needs no call of
// memcpy: a one-letter name (a loop variable, mostly) goes in as one
// character, a name of up to eight as a whole word cut to its length.
[[gnu::noinline, gnu::flatten]] void identifier_piece(Run& r, const unsigned char* text,
                                                      std::size_t length) {
    if (length > 16 || r.options.identifier_case != LetterCase::Lower)
        return identifier_in_case(r);
    std::string& value = r.scanner.token_value.text;
    if (length == 1) {
        value.clear();
        value.push_back(static_cast<char>(lower_case[text[0]]));
        return;
    }
    // Lowered eight bytes at a time; the tail room makes sixteen readable.
    std::uint64_t words[2];
    std::memcpy(words, text, sizeof words);
    words[0] = lower_case_name_word(words[0]);
    if (length > 8)
        words[1] = lower_case_name_word(words[1]);
    char lowered[sizeof words];
    std::memcpy(lowered, words, sizeof words);
    if (length <= 8) {
        value.assign(lowered, 8);
        value.resize(length);
    } else {
        value.assign(lowered, length);
    }
}

// A keyword or an identifier of `length` characters at the token start,
// held from `text` on.  Inlined, so that next_token sees the identifier's
// code as the constant it mostly is.
[[gnu::always_inline]] inline int name_rule(Run& r, const unsigned char* text, std::size_t length) {
    int keyword = lookup_keyword(*r.scanner.keywords, text, length);
    if (keyword < 0) {
        identifier_piece(r, text, length);
        return identifier_or_label(r);
    }
    return keyword == asm_code ? asm_rule(r) : keyword;
}

// The comment's contribution to the current line: its inner text, whose
// last line, when it spans lines, begins the line.
void add_comment_to_line(ScannerState& s, const std::string& text, bool spans_lines) {
    if (spans_lines)
        s.line_saved.assign(text, text.rfind('\n') + 1);
    else
        s.line_saved += text;
    s.line_from = s.position;
}

// The directive a comment's inner text is, upper case ("IFDEF"), or "".
std::string directive_word(std::string_view inner) {
    std::string word;
    if (inner.empty() || inner[0] != '$')
        return word;
    for (std::size_t k = 1; k < inner.size() && name_chars[static_cast<unsigned char>(inner[k])];
         ++k)
        word.push_back(static_cast<char>(upper_case[static_cast<unsigned char>(inner[k])]));
    return word;
}

bool opens_conditional(std::string_view word) {
    return word == "IF" || word == "IFDEF" || word == "IFNDEF" || word == "IFOPT" || word == "IFC";
}

bool closes_conditional(std::string_view word) {
    return word == "ENDIF" || word == "IFEND" || word == "ENDC";
}

// Appends source characters up to the end of the comment whose opener
// `text` ends with; false at the end of input.
bool read_comment_body(Run& r, std::string& text, bool paren_star) {
    for (;;) {
        int c = read_char(r);
        if (c < 0)
            return false;
        text.push_back(static_cast<char>(c));
        if (c == '\n')
            ++r.scanner.line_number;
        else if (!paren_star && c == '}')
            return true;
        else if (paren_star && c == ')' && text.size() >= 2 && text[text.size() - 2] == '*')
            return true;
    }
}

// After "{$ELSE}" (or "{$ELSEIF ...}"): the source up to the end of the
// {$ENDIF} that closes the conditional, appended to `text`.  It is passed
// over as the compiler passes over a part it does not compile: quoted
// strings end with the line, comments are skipped whole, and only
// directives count, nested conditionals included.
void read_alternatives(Run& r, std::string& text) {
    int depth = 1;
    for (;;) {
        int c = read_char(r);
        if (c < 0)
            return;
        text.push_back(static_cast<char>(c));
        if (c == '\n') {
            ++r.scanner.line_number;
            continue;
        }
        if (c == '\'') {
            for (;;) {
                c = read_char(r);
                if (c < 0)
                    return;
                if (c == '\n') {
                    unread_char(r, c);
                    break;
                }
                text.push_back(static_cast<char>(c));
                if (c == '\'')
                    break;
            }
            continue;
        }
        if (c == '/' || c == '(') {
            int next = read_char(r);
            if (next < 0)
                return;
            if (c == '/' && next == '/') {
                text.push_back('/');
                for (next = read_char(r); next >= 0 && next != '\n'; next = read_char(r))
                    text.push_back(static_cast<char>(next));
                if (next < 0)
                    return;
                unread_char(r, next);
                continue;
            }
            if (c == '/' || next != '*') {
                unread_char(r, next);
                continue;
            }
            text.push_back('*');
        } else if (c != '{') {
            continue;
        }
        const bool paren_star = c == '(';
        const std::size_t inner = text.size();
        if (!read_comment_body(r, text, paren_star))
            return;
        std::string word = directive_word(
            std::string_view(text).substr(inner, text.size() - inner - (paren_star ? 2 : 1)));
        if (opens_conditional(word))
            ++depth;
        else if (closes_conditional(word) && --depth == 0)
            return;
    }
}

// How far ahead a conditional's first alternative is examined; a longer one
// is taken as Pascal.  It bounds the work on nested conditionals.
constexpr std::size_t first_alternative_limit = 1024;

// Whether the first alternative of the conditional whose opening directive
// was just read is no Pascal text: it holds two names in a row that are no
// keywords ("Sorry, this code only ..."), which Pascal never writes but
// for "x: t absolute y".  Looks ahead from the read position without
// consuming; strings, comments and nested conditionals are passed over.
bool first_alternative_is_not_pascal(Run& r) {
    ScannerState& s = r.scanner;
    // Offsets from the token start, which the refills keep.
    const std::size_t from = s.position - s.token_start;
    const Dialect d = r.dialect.dialect;
    int depth = 1;
    bool after_name = false;
    std::size_t k = from;
    while (k - from < first_alternative_limit) {
        const int c = char_at(r, k);
        if (c < 0)
            return false;
        if (c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            std::size_t end = span(r, k, name_chars);
            unsigned char name[32] = {};
            const std::size_t length = end - k;
            bool keyword = false;
            bool absolute = false;
            if (length < 16) {
                std::memcpy(name, s.buffer.data() + s.token_start + k, length);
                keyword = lookup_keyword(d, name, length) >= 0;
                for (std::size_t i = 0; i < length; ++i)
                    name[i] = upper_case[name[i]];
                const std::string_view word(reinterpret_cast<const char*>(name), length);
                absolute = word == "ABSOLUTE";
                // Assembler statements are names in a row too ("MOV AX, 1"):
                // an alternative with an ASM body is Pascal.
                if (keyword && word == "ASM")
                    return false;
            }
            if (after_name && !keyword && !absolute)
                return true;
            after_name = !keyword;
            k = end;
            continue;
        }
        if (c == '\'') {
            std::size_t j = k + 1;
            for (int q = char_at(r, j); q >= 0 && q != '\'' && q != '\n'; q = char_at(r, ++j)) {
            }
            k = j + 1;
            after_name = false;
            continue;
        }
        const bool brace = c == '{';
        const bool paren_star = c == '(' && char_at(r, k + 1) == '*';
        if (c == '/' && char_at(r, k + 1) == '/') {
            std::size_t end = find_byte(r, k, '\n');
            if (end == not_found)
                return false;
            k = end;
            continue;
        }
        if (brace || paren_star) {
            std::size_t inner = k + (brace ? 1 : 2);
            std::size_t end = inner;
            const bool nesting = brace && s.nested_braces && !s.flat_braces;
            for (std::size_t open = 0;; ++end) {
                int e = char_at(r, end);
                if (e < 0)
                    return false;
                if (!brace) {
                    if (e == '*' && char_at(r, end + 1) == ')')
                        break;
                } else if (nesting && e == '{') {
                    ++open;
                } else if (e == '}') {
                    if (open == 0)
                        break;
                    --open;
                }
            }
            std::string word = directive_word(std::string_view(
                reinterpret_cast<const char*>(s.buffer.data()) + s.token_start + inner,
                end - inner));
            if (opens_conditional(word))
                ++depth;
            else if (closes_conditional(word) && --depth == 0)
                return false;
            else if (depth == 1 && (word == "ELSE" || word == "ELSEIF"))
                return false;
            k = end + (brace ? 1 : 2);
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            after_name = false;
        ++k;
    }
    return false;
}

bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The offset after the comment that begins at offset k (a brace or "(*"
// comment, read flat), and its directive word; not_found at the end of input.
std::size_t skip_comment(Run& r, std::size_t k, std::string& word) {
    ScannerState& s = r.scanner;
    const bool brace = char_at(r, k) == '{';
    const std::size_t inner = k + (brace ? 1 : 2);
    std::size_t end = inner;
    for (;; ++end) {
        const int e = char_at(r, end);
        if (e < 0)
            return not_found;
        if (brace ? e == '}' : (e == '*' && char_at(r, end + 1) == ')'))
            break;
    }
    word = directive_word(std::string_view(
        reinterpret_cast<const char*>(s.buffer.data()) + s.token_start + inner, end - inner));
    return end + (brace ? 1 : 2);
}

bool comment_at(Run& r, std::size_t k) {
    const int c = char_at(r, k);
    return c == '{' || (c == '(' && char_at(r, k + 1) == '*');
}

// Whether the declarations from offset k on reach a BEGIN or ASM before the
// conditional they stand in ends: they are a routine's, not sections of
// their own.  Strings and comments are passed over, nested conditionals
// counted.
bool sections_reach_a_body(Run& r, std::size_t k, std::size_t limit) {
    ScannerState& s = r.scanner;
    int depth = 1;
    std::string word;
    while (k < limit) {
        const int c = char_at(r, k);
        if (c < 0)
            return false;
        if (c == '\'') {
            for (++k; char_at(r, k) >= 0 && char_at(r, k) != '\'' && char_at(r, k) != '\n'; ++k) {
            }
            ++k;
        } else if (c == '/' && char_at(r, k + 1) == '/') {
            for (; char_at(r, k) >= 0 && char_at(r, k) != '\n'; ++k) {
            }
        } else if (comment_at(r, k)) {
            if ((k = skip_comment(r, k, word)) == not_found)
                return false;
            if (opens_conditional(word))
                ++depth;
            else if ((closes_conditional(word) && --depth == 0) ||
                     (depth == 1 && (word == "ELSE" || word == "ELSEIF")))
                return false;
        } else if (c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            const std::size_t end = span(r, k, name_chars);
            if (end - k == 5 || end - k == 3) {
                std::string name;
                for (std::size_t i = k; i < end; ++i)
                    name.push_back(static_cast<char>(upper_case[s.buffer[s.token_start + i]]));
                if (name == "BEGIN" || name == "ASM")
                    return true;
            }
            k = end;
        } else {
            ++k;
        }
    }
    return false;
}

// Whether the alternative from offset k on (up to `limit`) begins a routine
// body: BEGIN, ASM or ASSEMBLER, or sections that reach a BEGIN or ASM.
// Nested opening directives and comments before it are passed over.
bool alternative_holds_a_body(Run& r, std::size_t k, std::size_t limit) {
    ScannerState& s = r.scanner;
    std::string word;
    while (k < limit) {
        const int c = char_at(r, k);
        if (is_blank(c)) {
            ++k;
        } else if (comment_at(r, k)) {
            if ((k = skip_comment(r, k, word)) == not_found)
                return false;
            // Nested conditionals open on; any other directive ends the search.
            if (!word.empty() && !opens_conditional(word))
                return false;
        } else if (c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            const std::size_t end = span(r, k, name_chars);
            std::string name;
            for (std::size_t i = k; i < end && name.size() < 16; ++i)
                name.push_back(static_cast<char>(upper_case[s.buffer[s.token_start + i]]));
            if (name == "BEGIN" || name == "ASM" || name == "ASSEMBLER")
                return true;
            return (name == "VAR" || name == "CONST" || name == "TYPE" || name == "LABEL") &&
                   sections_reach_a_body(r, end, limit);
        } else {
            return false;
        }
    }
    return false;
}

// Whether, after blanks only, a conditional follows the read position whose
// first alternative holds a routine body.  A routine with a body for each
// target writes them in a row of conditionals ("{$ENDIF} {$IFDEF OS_UNIX}
// VAR ... BEGIN ... END;"), which the grammar cannot take as one text: after
// a conditional that held a body, such a conditional is an alternative of
// it.  Looks ahead without consuming.
bool next_conditional_holds_a_body(Run& r) {
    std::size_t k = r.scanner.position - r.scanner.token_start;
    const std::size_t limit = k + first_alternative_limit;
    while (is_blank(char_at(r, k)))
        if (++k >= limit)
            return false;
    std::string word;
    if (!comment_at(r, k) || (k = skip_comment(r, k, word)) == not_found ||
        !opens_conditional(word))
        return false;
    return alternative_holds_a_body(r, k, limit);
}

// The conditional that the directive read last closes: whether its first
// alternative held a routine body.
bool closed_conditional_held_a_body(ScannerState& s) {
    if (s.conditional_bodies.empty())
        return false;
    const bool held = s.conditional_bodies.back();
    s.conditional_bodies.pop_back();
    return held;
}

// Appends the blanks and the whole conditional that
// next_conditional_holds_a_body found.
void read_following_conditional(Run& r, std::string& text) {
    int c = read_char(r);
    for (; is_blank(c); c = read_char(r)) {
        text.push_back(static_cast<char>(c));
        if (c == '\n')
            ++r.scanner.line_number;
    }
    text.push_back(static_cast<char>(c));
    const bool paren_star = c == '(';
    if (paren_star)
        text.push_back(static_cast<char>(read_char(r)));
    if (read_comment_body(r, text, paren_star))
        read_alternatives(r, text);
}

// A comment read whole: its part of the current line, and in a dialect that
// keeps alternatives verbatim, an {$ELSE} comment becomes the verbatim text
// of all the alternatives it begins (and an opening directive that of the
// whole conditional when its first alternative is no Pascal), and so do the
// conditionals with routine bodies that follow a conditional in a row.
int comment_read(Run& r, bool paren_star, long first_line) {
    ScannerState& s = r.scanner;
    std::string& text = r.scanner.token_value.text;
    if (s.verbatim_alternatives) {
        std::string word = directive_word(text);
        const bool opens = opens_conditional(word);
        const std::uint64_t at = token_offset(s);
        // A conditional whose first alternative is no Pascal is verbatim
        // from its opening directive on.
        const bool alternatives =
            word == "ELSE" || word == "ELSEIF" ||
            (opens && (std::binary_search(s.verbatim_conditionals.begin(),
                                          s.verbatim_conditionals.end(), at) ||
                       first_alternative_is_not_pascal(r)));
        bool held_a_body = false;
        if (opens && !alternatives) {
            const std::size_t k = s.position - s.token_start;
            s.conditional_bodies.push_back(
                alternative_holds_a_body(r, k, k + first_alternative_limit));
            s.open_conditionals.push_back(at);
        } else if (!opens && (alternatives || closes_conditional(word))) {
            held_a_body = closed_conditional_held_a_body(s);
            // The alternatives after the first end the conditional too.
            if (!s.open_conditionals.empty())
                s.open_conditionals.pop_back();
        }
        if (alternatives || (held_a_body && next_conditional_holds_a_body(r))) {
            std::string verbatim(verbatim_comment_mark);
            verbatim += paren_star ? "(*" : "{";
            verbatim += text;
            verbatim += paren_star ? "*)" : "}";
            if (alternatives)
                read_alternatives(r, verbatim);
            while (held_a_body && next_conditional_holds_a_body(r))
                read_following_conditional(r, verbatim);
            text = std::move(verbatim);
            std::string_view raw = std::string_view(text).substr(verbatim_comment_mark.size());
            s.line_saved.assign(raw.substr(raw.rfind('\n') + 1));
            s.line_from = s.position;
            return tok::COMMENT;
        }
    }
    add_comment_to_line(s, text, r.scanner.line_number != first_line);
    return tok::COMMENT;
}

// A brace comment read up to its first "}" whose text opened nested ones:
// the rest up to the "}" that closes it goes on its text.  The two ways of
// reading differ only in such a comment, and real code is written for one
// of them: when the nesting does not close before the input ends, the file
// was written for flat comments, and it is read so from here on.
void read_nested_brace_rest(Run& r, std::string& text) {
    ScannerState& s = r.scanner;
    std::size_t depth = static_cast<std::size_t>(std::count(text.begin(), text.end(), '{'));
    const std::size_t from = s.position - s.token_start;
    std::size_t k = from;
    for (;; ++k) {
        const int c = char_at(r, k);
        if (c < 0) {
            s.flat_braces = true;
            return;
        }
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            break;
    }
    const char* rest = reinterpret_cast<const char*>(s.buffer.data()) + s.token_start + from;
    text.push_back('}');
    text.append(rest, k - from);
    r.scanner.line_number += std::count(rest, rest + (k - from), '\n');
    s.position = s.token_start + k + 1;
}

// The newlines in [from, to): one memchr a line, as comment lines are long
// and few.
long count_newlines(const unsigned char* from, const unsigned char* to) {
    long lines = 0;
    while (from < to) {
        const void* found = std::memchr(from, '\n', static_cast<std::size_t>(to - from));
        if (found == nullptr)
            break;
        ++lines;
        from = static_cast<const unsigned char*>(found) + 1;
    }
    return lines;
}

// The comment text is the inner text as written; newlines in it are source
// lines.  Input that ends inside reports the line the comment began on.
int comment_rule(Run& r, bool paren_star) {
    ScannerState& s = r.scanner;
    // The refills ahead drop the line before the comment.
    save_line_part(s, s.token_start);
    s.line_from = no_line_part;
    s.position = s.token_start + s.token_length;
    s.token_length = 0;
    long first_line = r.scanner.line_number;
    std::string& text = r.scanner.token_value.text;
    text.clear();
    const unsigned char closer = paren_star ? '*' : '}';
    for (;;) {
        // The characters before the next one that may close the comment go
        // in at once.
        if (s.position < s.count) {
            const unsigned char* base = s.buffer.data();
            const void* hit = std::memchr(base + s.position, closer, s.count - s.position);
            std::size_t stop =
                hit == nullptr
                    ? s.count
                    : static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - base);
            r.scanner.line_number += count_newlines(base + s.position, base + stop);
            text.append(reinterpret_cast<const char*>(base) + s.position, stop - s.position);
            s.position = stop;
        }
        int c = read_char(r);
        if (c < 0)
            break;
        if (paren_star) {
            if (c == '*') {
                int after = read_char(r);
                if (after == ')')
                    return comment_read(r, true, first_line);
                text.push_back('*');
                if (after < 0)
                    break;
                // Examined anew: "**)" ends the comment with one '*' kept.
                unread_char(r, after);
                continue;
            }
        } else if (c == '}') {
            if (s.nested_braces && !s.flat_braces && text.find('{') != std::string::npos)
                read_nested_brace_rest(r, text);
            return comment_read(r, false, first_line);
        }
        if (c == '\n')
            ++r.scanner.line_number;
        text.push_back(static_cast<char>(c));
    }
    add_comment_to_line(s, text, r.scanner.line_number != first_line);
    lexical_error(r, first_line);
    return tok::END_OF_INPUT;
}

// "//" and the rest of the line, without the newline; the text is what
// follows the "//".
int line_comment_rule(Run& r) {
    ScannerState& s = r.scanner;
    save_line_part(s, s.token_start);
    std::size_t end = find_byte(r, 2, '\n');
    if (end == not_found)
        end = s.count - s.token_start;
    std::string& text = r.scanner.token_value.text;
    text.assign(reinterpret_cast<const char*>(s.buffer.data()) + s.token_start + 2, end - 2);
    s.token_length = end;
    s.position = s.token_start + end;
    s.line_saved += text;
    s.line_from = s.position;
    return tok::COMMENT;
}

constexpr bool is_name_char(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// An ASM block is not Pascal: its text, from ASM to the END that closes it
// (the first END outside comments, strings and labels), is the token's value as
// written, newlines and all.  Input that ends inside reports the line the
// block began on.
int asm_rule(Run& r) {
    ScannerState& s = r.scanner;
    std::string& text = r.scanner.token_value.text;
    text.assign(reinterpret_cast<const char*>(s.buffer.data()) + s.token_start, s.token_length);
    save_line_part(s, s.token_start);
    s.line_from = no_line_part;
    s.position = s.token_start + s.token_length;
    s.token_length = 0;
    long first_line = r.scanner.line_number;
    // Appends characters up to and including `closer`; false at the end of input.
    auto take_to = [&](std::string_view closer) {
        for (;;) {
            int c = read_char(r);
            if (c < 0)
                return false;
            if (c == '\n')
                ++r.scanner.line_number;
            text.push_back(static_cast<char>(c));
            if (text.size() >= closer.size() &&
                std::string_view(text).substr(text.size() - closer.size()) == closer)
                return true;
        }
    };
    for (;;) {
        int c = read_char(r);
        if (c < 0)
            break;
        text.push_back(static_cast<char>(c));
        bool closed = true;
        if (c == '\n') {
            ++r.scanner.line_number;
        } else if (c == '{') {
            closed = take_to("}");
        } else if (c == '\'' || c == '"') {
            // A copy: the text grows under the closer.
            const char quote = static_cast<char>(c);
            closed = take_to(std::string_view(&quote, 1));
        } else if (c == '(' || c == '/') {
            int after = read_char(r);
            if (after >= 0)
                unread_char(r, after);
            if (c == '(' && after == '*')
                closed = take_to("*)");
            else if (c == '/' && after == '/')
                closed = take_to("\n");
        } else if (is_name_char(c)) {
            std::size_t word_start = text.size() - 1;
            int next;
            while ((next = read_char(r)) >= 0 && is_name_char(next))
                text.push_back(static_cast<char>(next));
            if (next >= 0)
                unread_char(r, next);
            std::string_view word = std::string_view(text).substr(word_start);
            // "@end" is a label.
            bool label = word_start > 0 && text[word_start - 1] == '@';
            if (!label && word.size() == 3 && (word[0] | 0x20) == 'e' && (word[1] | 0x20) == 'n' &&
                (word[2] | 0x20) == 'd') {
                add_comment_to_line(s, text, r.scanner.line_number != first_line);
                return asm_code;
            }
        }
        if (!closed)
            break;
    }
    add_comment_to_line(s, text, r.scanner.line_number != first_line);
    lexical_error(r, first_line);
    return tok::END_OF_INPUT;
}

// The first position from p on that holds no blank ' '; reads eight bytes at
// a time, which the tail room behind the held characters allows.
inline std::size_t past_blanks(const unsigned char* text, std::size_t p) {
    constexpr std::uint64_t blanks8 = 0x2020202020202020u;
    for (;;) {
        std::uint64_t word;
        std::memcpy(&word, text + p, sizeof word);
        std::uint64_t differing = word ^ blanks8;
        if (differing != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return p + static_cast<std::size_t>(std::countr_zero(differing)) / 8;
            else
                return p + static_cast<std::size_t>(std::countl_zero(differing)) / 8;
        }
        p += sizeof word;
    }
}

// A newline was read: the next line begins at held position `start`.
inline void begin_line(Run& r, std::size_t start) {
    ++r.scanner.line_number;
    r.scanner.line_saved.clear();
    r.scanner.line_from = start;
}

// A piece of `length` characters at the token start, with no value.
inline int simple_piece(ScannerState& s, std::size_t length, int code) {
    s.token_length = length;
    s.position = s.token_start + length;
    return code;
}

// A name whose first `length` characters reach the end of the held ones:
// it may go on in the source that follows.
[[gnu::noinline]] int name_piece_at_end(Run& r, std::size_t length) {
    ScannerState& s = r.scanner;
    s.position = s.token_start;
    length = span(r, length, s.dollar_in_names ? name_chars_with_dollar : name_chars);
    s.token_length = length;
    s.position = s.token_start + length;
    return name_rule(r, s.buffer.data() + s.token_start, length);
}

// An identifier or keyword at the token start, whose text is held from `text` on.
// Names and numbers are most pieces: they are matched inside next_token.
[[gnu::always_inline]] inline int name_piece(Run& r, const unsigned char* text) {
    ScannerState& s = r.scanner;
    const bool* chars = s.name_char_set;
    std::size_t n = 1;
    while (chars[text[n]])
        ++n;
    // Stopped by the 0 behind the held characters.
    if (s.token_start + n >= s.count) [[unlikely]]
        return name_piece_at_end(r, n);
    s.token_length = n;
    s.position = s.token_start + n;
    return name_rule(r, text, n);
}

// Any piece at the token start, which holds a character.
[[gnu::noinline]] int general_piece(Run& r) {
    ScannerState& s = r.scanner;
    const int c = s.buffer[s.token_start];
    Match m{1, c};
    switch (starts[c]) {
    case start_digit:
        m = match_number(r);
        break;
    case start_point:
        if (is_digit(char_at(r, 1)))
            m = {with_exponent(r, span(r, 2, digits)), tok::REAL};
        else if (char_at(r, 1) == '.')
            m = {2, tok::DOTDOT};
        break;
    case start_quote:
        m.length = match_string(r);
        if (m.length == 0) {
            m = {1, tok::END_OF_INPUT};
            lexical_error(r, r.scanner.line_number);
        } else {
            m.code = tok::STRING;
        }
        break;
    case start_dollar:
        if (!s.dollar_in_names)
            break;
        [[fallthrough]];
    case start_name:
        return name_piece(r, s.buffer.data() + s.token_start);
    case start_paren:
        if (char_at(r, 1) == '*') {
            s.token_length = 2;
            return comment_rule(r, true);
        }
        break;
    case start_brace:
        s.token_length = 1;
        return comment_rule(r, false);
    case start_colon:
        if (char_at(r, 1) == '=')
            m = {2, tok::ASSIGN};
        break;
    case start_less:
        if (char_at(r, 1) == '>')
            m = {2, tok::NE};
        else if (char_at(r, 1) == '=')
            m = {2, tok::LE};
        break;
    case start_greater:
        if (char_at(r, 1) == '=')
            m = {2, tok::GE};
        break;
    case start_star:
        if (char_at(r, 1) == '*')
            m = {2, tok::POWER};
        break;
    case start_hash:
        m.code = tok::RADIX;
        // Digits the base dialect has no token for: a quote or a letter
        // first, or a letter beyond F ("32#1J").  Plain hexadecimal digits
        // stay the base dialect's tokens.
        if (s.extended_digits) {
            std::size_t n = match_extended_digits(r, 1);
            if (n > 0 && (!is_digit(char_at(r, 1)) || span(r, 1, hex_digits) < 1 + n))
                m = {1 + n, tok::HEXDIGITS};
        }
        break;
    case start_percent:
        if (s.extended_digits && starts_percent_digits(r)) {
            if (std::size_t n = match_extended_digits(r, 2); n > 0)
                m = {2 + n, tok::HEXDIGITS};
        }
        break;
    case start_slash:
        if (s.line_comments && char_at(r, 1) == '/')
            return line_comment_rule(r);
        break;
    case start_single:
        break;
    case start_newline:
        begin_line(r, s.token_start + 1);
        m.code = tok::NO_TOKEN;
        break;
    case start_blank:
        m.code = tok::NO_TOKEN;
        break;
    case start_error:
        m.code = tok::END_OF_INPUT;
        lexical_error(r, r.scanner.line_number);
        break;
    }
    s.token_length = m.length;
    s.position = s.token_start + m.length;
    switch (m.code) {
    case tok::INTEGER:
        set_integer_value(r);
        break;
    case tok::HEXDIGITS:
    case tok::STRING:
        r.scanner.token_value.text.clear();
        r.scanner.token_value.text.append(current_text(r));
        break;
    case tok::REAL:
        set_real_value(r);
        break;
    default:
        break;
    }
    return m.code;
}

// A string at the token start: one that closes within the held characters
// with no quote right behind (which would go on with it) is matched here,
// any other by general_piece.
[[gnu::noinline, gnu::flatten]] int string_piece(Run& r) {
    ScannerState& s = r.scanner;
    const unsigned char* text = s.buffer.data() + s.token_start;
    const std::size_t held = s.count - s.token_start;
    if (const void* close = std::memchr(text + 1, '\'', held - 1)) {
        const std::size_t length = static_cast<const unsigned char*>(close) + 1 - text;
        if (length < held && text[length] != '\'') {
            simple_piece(s, length, tok::STRING);
            std::string& value = r.scanner.token_value.text;
            value.clear();
            value.append(reinterpret_cast<const char*>(text), length);
            return tok::STRING;
        }
    }
    return general_piece(r);
}

// A number at the token start whose first `d` characters are digits,
// followed by what may go on with them.
[[gnu::noinline]] int number_piece_beyond_digits(Run& r, std::size_t d) {
    ScannerState& s = r.scanner;
    s.position = s.token_start;
    const unsigned char* text = s.buffer.data() + s.token_start;
    // Digits, a point and digits that no exponent letter follows, within the
    // held characters, are a REAL that no rule matches longer.
    if (s.token_start + d < s.count && text[d] == '.' && is_digit(text[d + 1])) {
        std::size_t end = d + 2;
        while (digits[text[end]])
            ++end;
        if (s.token_start + end < s.count && !is_exponent_letter(text[end])) {
            simple_piece(s, end, tok::REAL);
            set_real_value(r);
            return tok::REAL;
        }
    }
    return general_piece(r);
}

// A number at the token start.
[[gnu::always_inline]] inline int number_piece(Run& r) {
    ScannerState& s = r.scanner;
    const unsigned char* text = s.buffer.data() + s.token_start;
    std::size_t d = 1;
    while (digits[text[d]])
        ++d;
    // Digits followed, within the held characters, by what no other number
    // rule goes on with make an INTEGER.
    if (s.token_start + d >= s.count || hex_digits[text[d]] || text[d] == '.')
        return number_piece_beyond_digits(r, d);
    simple_piece(s, d, tok::INTEGER);
    set_integer_value(r);
    return tok::INTEGER;
}

// Passes over white space to the next piece and matches it.  The common
// pieces are matched here; a second character that the held characters do
// not show yet leaves the piece to general_piece.
inline int next_piece(Run& r) {
    ScannerState& s = r.scanner;
    const unsigned char* buffer = s.buffer.data();
    std::size_t p = s.position;
    // Mostly a single blank between tokens.
    if (buffer[p] == ' ')
        ++p;
    for (;;) {
        Start kind = starts[buffer[p]];
        // White space, the last two kinds, in one test.
        if (kind >= start_newline) {
            ++p;
            if (kind == start_newline)
                begin_line(r, p);
            // The indentation after a newline, or a run of blanks.
            if (buffer[p] == ' ')
                p = past_blanks(buffer, p);
            continue;
        }
        // The position follows with the piece's length; the matchers that
        // may read more source need it at the token start first.
        s.token_start = p;
        const unsigned char* text = buffer + p;
        // The commonest piece without the switch's table jump.
        if (kind == start_name)
            return name_piece(r, text);
        // text[1] is a character or the 0 behind the held characters.
        switch (kind) {
        case start_digit:
            return number_piece(r);
        case start_single:
            return simple_piece(s, 1, text[0]);
        case start_quote:
            s.position = p;
            return string_piece(r);
        case start_colon:
            if (text[1] == '=')
                return simple_piece(s, 2, tok::ASSIGN);
            if (p + 1 < s.count)
                return simple_piece(s, 1, ':');
            break;
        case start_less:
            if (text[1] == '>')
                return simple_piece(s, 2, tok::NE);
            if (text[1] == '=')
                return simple_piece(s, 2, tok::LE);
            if (p + 1 < s.count)
                return simple_piece(s, 1, '<');
            break;
        case start_greater:
            if (text[1] == '=')
                return simple_piece(s, 2, tok::GE);
            if (p + 1 < s.count)
                return simple_piece(s, 1, '>');
            break;
        case start_paren:
            if (text[1] != '*' && p + 1 < s.count)
                return simple_piece(s, 1, '(');
            break;
        case start_point:
            if (text[1] != '.' && !is_digit(text[1]) && p + 1 < s.count)
                return simple_piece(s, 1, '.');
            break;
        case start_star:
            if (text[1] != '*' && p + 1 < s.count)
                return simple_piece(s, 1, '*');
            break;
        case start_slash:
            if ((!s.line_comments || text[1] != '/') && p + 1 < s.count)
                return simple_piece(s, 1, '/');
            break;
        case start_error:
            if (p < s.count)
                break;
            // The 0 behind the held characters.
            s.position = p;
            if (!fill(r, p)) {
                s.token_length = 0;
                return tok::END_OF_INPUT;
            }
            buffer = s.buffer.data();
            p = s.position;
            continue;
        default:
            break;
        }
        s.position = p;
        return general_piece(r);
    }
}

} // namespace

std::string_view token_text(const Run& r) {
    return current_text(r);
}

std::string_view current_line(Run& r) {
    ScannerState& s = r.scanner;
    if (s.line_from != no_line_part)
        save_line_part(s, s.position);
    return s.line_saved;
}

int read_char(Run& r) {
    ScannerState& s = r.scanner;
    if (!s.started)
        start(r);
    if (s.position >= s.count) {
        // One character stays behind the position for unread_char.
        std::size_t keep = s.position > 0 ? s.position - 1 : 0;
        s.token_start = keep;
        if (!fill(r, keep))
            return -1;
    }
    return s.buffer[s.position++];
}

void unread_char(Run& r, int c) {
    ScannerState& s = r.scanner;
    if (!s.started)
        start(r);
    if (s.position == 0) {
        if (s.buffer.size() < s.count + 1 + tail_room)
            grow_buffer(r, s.count + 1 + tail_room);
        std::memmove(s.buffer.data() + 1, s.buffer.data(), s.count);
        ++s.count;
        ++s.token_start;
        ++s.position;
        // The character put back was the last one read, which lay just
        // before the buffer's start.
        --s.buffer_offset;
        s.buffer[s.count] = 0;
    }
    s.buffer[--s.position] = static_cast<unsigned char>(c);
}

int next_token(Run& r) {
    ScannerState& s = r.scanner;
    if (!s.scans_directly) [[unlikely]] {
        if (s.pending_token != -1 || s.program_complete)
            return filter_without_scanning(r);
        if (!s.started)
            start(r);
        s.last_from_put_aside = false;
        s.last_was_made_up = false;
        s.last_opened_record = false;
        refresh_direct_scanning(s);
    }
    int t = next_piece(r);
    // Names, numbers and most operators: a constant table, folded away on
    // the paths of next_piece that return a fixed code.
    if (plain_in_every_dialect[t]) {
        s.last_not_semicolon = true;
        s.last_code_not_semicolon = true;
        return t;
    }
    const FilterClass filter_class = s.filter_classes[t];
    if (filter_class == FilterClass::plain ||
        (filter_class == FilterClass::parenthesis && !s.heading_open)) {
        s.last_not_semicolon = true;
        s.last_code_not_semicolon = true;
        return t;
    }
    if (filter_class == FilterClass::semicolon && !s.heading_open) {
        s.last_not_semicolon = false;
        s.last_code_not_semicolon = false;
        return t;
    }
    return filter_special(r, t);
}

std::string_view take_hexadecimal_digits(Run& r) {
    ScannerState& s = r.scanner;
    std::size_t end = span(r, 1, hex_digits);
    s.position = s.token_start + end;
    return {reinterpret_cast<const char*>(s.buffer.data()) + s.token_start + 1, end - 1};
}

int scan_token(Run& r) {
    ScannerState& s = r.scanner;
    if (!s.started)
        start(r);
    s.token_start = s.position;
    s.token_length = 0;
    if (s.token_start >= s.count && !fill(r, s.token_start))
        return tok::END_OF_INPUT;
    return general_piece(r);
}

int scan_piece(Run& r, PieceStart& at) {
    ScannerState& s = r.scanner;
    if (!s.started)
        start(r);
    for (;;) {
        if (s.position >= s.count) {
            s.token_start = s.position;
            s.token_length = 0;
            if (!fill(r, s.position)) {
                at = {read_offset(s), s.line_number};
                return tok::END_OF_INPUT;
            }
        }
        const Start kind = starts[s.buffer[s.position]];
        if (kind == start_blank) {
            ++s.position;
            // Indentation, mostly: eight blanks at a time.
            if (s.buffer[s.position] == ' ')
                s.position = past_blanks(s.buffer.data(), s.position);
            continue;
        }
        if (kind == start_newline) {
            ++s.position;
            begin_line(r, s.position);
            continue;
        }
        s.token_start = s.position;
        s.token_length = 0;
        at = {read_offset(s), s.line_number};
        return kind == start_name ? name_piece(r, s.buffer.data() + s.position) : general_piece(r);
    }
}

} // namespace zefa
