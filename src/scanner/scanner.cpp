// The scanner: a hand-written matcher that picks, for every input, the rule
// and length that longest match with the first-listed rule on ties would pick
// over the token rules below, reading the source in text mode into one buffer.
//
// The rules, in priority order (turbo and std add "$" before the newline):
//    1 [0-9]+                            INTEGER
//    2 [0-9][0-9A-Fa-f]*                 HEXDIGITS
//    3 [0-9]*\.[0-9]+                    REAL
//    4 [0-9]+[DEde][+-]*[0-9]+           REAL
//    5 [0-9]*\.[0-9]+[DEde][+-]*[0-9]+   REAL
//    6 ('[^']*')+                        STRING
//    7 [A-Za-z_][0-9A-Za-z_]*            keyword or IDENTIFIER ('$' too in vax)
//    8 "(*"  9 "{"                       COMMENT
//   10-16 ":=" "<>" ">=" "<=" "**" ".." "#"
//   17-34 ( ) [ ] < > = : + - * / , . ^ ; % @
//      "$" (turbo, std)  newline  blank/tab/form feed  any other byte: error
#include "scanner/scanner.h"

#include "driver/run.h"
#include "output/writer.h"
#include "scanner/keyword_lookup.h"
#include "scanner/tokens.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace zefa {
namespace {

constexpr std::size_t block_size = 8192;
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
constexpr ByteSet white_space = byte_set(" \t\f\n", false, false);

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
    start_single, // a one-character token standing for itself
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
    for (char c : std::string_view(")[]=+-/,^;%@"))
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
        ssize_t n = ::read(in.fd, destination, room);
        if (n >= 0)
            return static_cast<std::size_t>(n);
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

// Reads more source behind the held characters, first dropping those before
// keep_from (positions move down with them).  False when nothing more comes.
bool fill(Run& r, std::size_t keep_from) {
    ScannerState& s = r.scanner;
    if (s.input_exhausted)
        return false;
    if (keep_from > 0) {
        std::memmove(s.buffer.data(), s.buffer.data() + keep_from, s.count - keep_from);
        s.count -= keep_from;
        s.token_start -= keep_from;
        s.position -= keep_from;
    }
    // Room for a block behind the held characters and the slot of a held CR.
    if (s.buffer.size() < s.count + block_size + 1)
        grow_buffer(r, s.count + block_size + 1);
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
        if (s.count > before)
            return true;
        if (s.input_exhausted)
            return false;
    }
}

void start(Run& r) {
    ScannerState& s = r.scanner;
    s.started = true;
    grow_buffer(r, initial_capacity);
    Dialect d = r.dialect.dialect;
    s.end_code = keyword_code(d, "END");
    s.until_code = keyword_code(d, "UNTIL");
    s.object_code = keyword_code(d, "OBJECT");
    s.constructor_code = keyword_code(d, "CONSTRUCTOR");
    s.destructor_code = keyword_code(d, "DESTRUCTOR");
    s.pseudoforeign_code = keyword_code(d, "PSEUDOFOREIGN");
    s.dollar_in_names = d == Dialect::Vax;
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
    }
    std::size_t h = span(r, d, hex_digits);
    return h > d ? Match{h, tok::HEXDIGITS} : Match{d, tok::INTEGER};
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

void set_integer_value(Run& r) {
    std::string_view text = current_text(r);
    std::size_t first = text.find_first_not_of('0');
    std::string& value = r.lookahead_value.text;
    value.clear();
    value.append(first == std::string_view::npos ? std::string_view("0") : text.substr(first));
}

// D and d stand for the exponent letter; of several exponent signs, an odd
// number of '-' makes the exponent negative.
void set_real_value(Run& r) {
    std::string_view text = current_text(r);
    std::string number;
    number.reserve(text.size() + 1);
    std::size_t i = 0;
    while (i < text.size() && !is_exponent_letter(text[i]))
        number.push_back(text[i++]);
    if (i < text.size()) {
        number.push_back('e');
        ++i;
        bool negative = false;
        for (; text[i] == '+' || text[i] == '-'; ++i)
            negative ^= text[i] == '-';
        if (negative)
            number.push_back('-');
        number.append(text.substr(i));
    }
    // from_chars rounds as strtod does; strtod still decides what lies
    // beyond the range of a double (infinity, zero).
    double value = 0.0;
    std::from_chars_result read =
        std::from_chars(number.data(), number.data() + number.size(), value);
    if (read.ec != std::errc() || read.ptr != number.data() + number.size())
        value = std::strtod(number.c_str(), nullptr);
    r.lookahead_value.real = value;
}

void lexical_error(Run& r, long line) {
    r.console.write("ERROR: Lexical error in line ");
    r.console.write_int(line);
    r.console.put('\n');
}

// ---------------------------------------------------------------- rules

int name_rule(Run& r) {
    ScannerState& s = r.scanner;
    const unsigned char* text = s.buffer.data() + s.token_start;
    int keyword = lookup_keyword(r.dialect.dialect, text, s.token_length);
    if (keyword >= 0)
        return keyword;
    // Upper case and then the identifier case, in one pass.
    std::string& value = r.lookahead_value.text;
    value.clear();
    value.append(reinterpret_cast<const char*>(text), s.token_length);
    std::string_view source = value;
    switch (r.options.identifier_case) {
    case 1:
        to_lower_copy(source, value.data());
        break;
    case 2:
        to_lower_copy(source, value.data());
        value[0] = ascii_upper(value[0]);
        break;
    default:
        to_upper_copy(source, value.data());
        break;
    }
    return tok::IDENTIFIER;
}

// The comment text is the inner text as written; newlines in it are source
// lines.  Input that ends inside reports the line the comment began on.
int comment_rule(Run& r, bool paren_star) {
    ScannerState& s = r.scanner;
    s.piece_kind = PieceKind::Comment;
    s.position = s.token_start + s.token_length;
    s.token_length = 0;
    long first_line = r.line_number;
    std::string& text = r.lookahead_value.text;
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
            r.line_number += std::count(base + s.position, base + stop, '\n');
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
                    return tok::COMMENT;
                text.push_back('*');
                if (after < 0)
                    break;
                // Examined anew: "**)" ends the comment with one '*' kept.
                unread_char(r, after);
                continue;
            }
        } else if (c == '}') {
            return tok::COMMENT;
        }
        if (c == '\n')
            ++r.line_number;
        text.push_back(static_cast<char>(c));
    }
    lexical_error(r, first_line);
    return tok::END_OF_INPUT;
}

} // namespace

std::string_view token_text(const Run& r) {
    return current_text(r);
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
        if (s.buffer.size() < s.count + 1)
            grow_buffer(r, s.count + 1);
        std::memmove(s.buffer.data() + 1, s.buffer.data(), s.count);
        ++s.count;
        ++s.token_start;
        ++s.position;
    }
    s.buffer[--s.position] = static_cast<unsigned char>(c);
}

void skip_white_space(Run& r) {
    ScannerState& s = r.scanner;
    if (!s.started)
        start(r);
    s.piece_kind = PieceKind::Text;
    s.token_length = 0;
    for (;;) {
        const unsigned char* text = s.buffer.data();
        std::size_t p = s.position;
        std::size_t line_start = p;
        for (; p < s.count && white_space[text[p]]; ++p) {
            if (text[p] == '\n') {
                ++r.line_number;
                r.current_line.clear();
                line_start = p + 1;
            }
        }
        if (p > line_start)
            r.current_line.append(reinterpret_cast<const char*>(text) + line_start, p - line_start);
        s.position = p;
        s.token_start = p;
        if (p < s.count || !fill(r, p))
            return;
    }
}

int scan_token(Run& r) {
    ScannerState& s = r.scanner;
    if (!s.started)
        start(r);
    s.piece_kind = PieceKind::Text;
    s.token_start = s.position;
    s.token_length = 0;
    if (s.token_start >= s.count && !fill(r, s.token_start))
        return tok::END_OF_INPUT;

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
            lexical_error(r, r.line_number);
        } else {
            m.code = tok::STRING;
        }
        break;
    case start_dollar:
        if (!s.dollar_in_names)
            break;
        [[fallthrough]];
    case start_name:
        m.length = span(r, 1, s.dollar_in_names ? name_chars_with_dollar : name_chars);
        s.token_length = m.length;
        s.position = s.token_start + m.length;
        return name_rule(r);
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
        break;
    case start_single:
        break;
    case start_newline:
        ++r.line_number;
        m.code = tok::NO_TOKEN;
        break;
    case start_blank:
        m.code = tok::NO_TOKEN;
        break;
    case start_error:
        m.code = tok::END_OF_INPUT;
        lexical_error(r, r.line_number);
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
        r.lookahead_value.text.clear();
        r.lookahead_value.text.append(current_text(r));
        break;
    case tok::REAL:
        set_real_value(r);
        break;
    default:
        break;
    }
    return m.code;
}

} // namespace zefa
