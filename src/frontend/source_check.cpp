#include "frontend/source_check.h"

#include "output/writer.h"
#include "scanner/keywords.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>

namespace zefa::frontend {

namespace {

// A real literal's exact value: its significant digits and the power of ten
// of the last one ("15e2" for 1.5E3 and 1500.000000).
std::string exact_real(std::string_view text) {
    std::string digits;
    long exponent = 0;
    std::size_t i = 0;
    bool in_fraction = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            if (in_fraction)
                --exponent;
        } else if (c == '.') {
            in_fraction = true;
        } else {
            break;
        }
    }
    // The exponent: any signs, then digits; an odd number of '-' makes it
    // negative.
    if (i < text.size()) {
        ++i;
        bool negative = false;
        while (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative ^= text[i] == '-';
            ++i;
        }
        long value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = std::min(value * 10 + (text[i] - '0'), 1000000000L);
        exponent += negative ? -value : value;
    }
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return "0";
    std::size_t last = digits.find_last_not_of('0');
    exponent += static_cast<long>(digits.size() - 1 - last);
    return digits.substr(first, last - first + 1) + "e" + std::to_string(exponent);
}

std::string collapse_blanks(std::string_view text) {
    std::string result;
    bool in_blanks = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            in_blanks = true;
            continue;
        }
        if (in_blanks)
            result += ' ';
        in_blanks = false;
        result += c;
    }
    if (in_blanks)
        result += ' ';
    return result;
}

// FNV-1a over a kind letter and a text: the normal form's token keys.
std::uint64_t key_of(char kind, std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](unsigned char c) {
        hash ^= c;
        hash *= 1099511628211ull;
    };
    add(static_cast<unsigned char>(kind));
    for (char c : text)
        add(static_cast<unsigned char>(c));
    return hash;
}

// The keys of the token codes, keywords included, computed once.
const std::array<std::uint64_t, keyword_code_limit>& code_keys() {
    static const auto keys = [] {
        std::array<std::uint64_t, keyword_code_limit> table{};
        for (int c = 0; c < tok::FIRST_KEYWORD; ++c)
            table[static_cast<std::size_t>(c)] = key_of('C', std::to_string(c));
        for (std::size_t i = 0; i < keyword_count; ++i)
            table[tok::FIRST_KEYWORD + i] = key_of('K', keyword_table[i].spelling);
        return table;
    }();
    return keys;
}

std::uint64_t code_key(int code) {
    return code >= 0 && code < tok::FIRST_KEYWORD ? code_keys()[static_cast<std::size_t>(code)]
                                                  : key_of('C', std::to_string(code));
}

// The normal form's keys of the keywords the semicolon rules look at; a
// dialect without one of them gets a key no token has.
struct KeywordKeys {
    std::uint64_t end = 0, until = 0, begin = 0, repeat = 0, external = 0;
};

KeywordKeys find_keyword_keys(Dialect dialect) {
    KeywordKeys keys;
    for (const Keyword& keyword : keyword_table) {
        if (!is_keyword_of(dialect, keyword))
            continue;
        std::uint64_t key = key_of('K', keyword.spelling);
        if (keyword.spelling == "END")
            keys.end = key;
        else if (keyword.spelling == "UNTIL")
            keys.until = key;
        else if (keyword.spelling == "BEGIN")
            keys.begin = key;
        else if (keyword.spelling == "REPEAT")
            keys.repeat = key;
        else if (keyword.spelling == "EXTERNAL")
            keys.external = key;
    }
    return keys;
}

const KeywordKeys& keyword_keys(Dialect dialect) {
    static const auto keys = [] {
        std::array<KeywordKeys, dialect_count> table{};
        for (Dialect d : all_dialects)
            table[static_cast<std::size_t>(d)] = find_keyword_keys(d);
        return table;
    }();
    return keys[static_cast<std::size_t>(dialect)];
}

// Visual column of the end of `prefix`, tabs to multiples of eight.
long visual_width(std::string_view prefix) {
    long column = 0;
    for (char c : prefix)
        column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
    return column;
}

std::size_t leading_blanks(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t'))
        ++n;
    return n;
}

} // namespace

std::string without_carriage_returns(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            result += text[i];
            continue;
        }
        // A run of them before a line feed goes whole: what is left has no
        // carriage return before a line feed for the scanner to drop again,
        // so its offsets are those of this text.
        const std::size_t run_end = text.find_first_not_of('\r', i);
        if (run_end == std::string_view::npos || text[run_end] != '\n')
            result.append(
                text.substr(i, run_end == std::string_view::npos ? text.npos : run_end - i));
        i = (run_end == std::string_view::npos ? text.size() : run_end) - 1;
    }
    return result;
}

long line_of_offset(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<long>(
                   std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::uint32_t TokenArray::line_of(std::size_t index) const {
    const auto after =
        std::upper_bound(line_starts_.begin(), line_starts_.end(), index,
                         [](std::size_t i, const LineStart& start) { return i < start.token; });
    return after == line_starts_.begin() ? 1 : std::prev(after)->line;
}

void NormalTokens::add_segment(TokenArray tokens, std::uint32_t lines) {
    if (tokens.empty())
        return;
    const std::size_t count = tokens.size();
    segments_.push_back({std::move(tokens), lines, size_});
    size_ += count;
}

void NormalTokens::add_segments(NormalTokens&& other, std::uint32_t lines) {
    for (Segment& segment : other.segments_)
        add_segment(std::move(segment.tokens), segment.lines + lines);
    other = NormalTokens();
}

NormalToken NormalTokens::operator[](std::size_t index) const {
    // A text is read in a few parts: the segments are few.
    std::size_t k = segments_.size() - 1;
    while (segments_[k].first > index)
        --k;
    const Segment& segment = segments_[k];
    NormalToken token;
    token.key = segment.tokens.keys()[index - segment.first];
    token.line = segment.tokens.line_of(index - segment.first) + segment.lines;
    return token;
}

void NormalTokens::Cursor::enter(std::size_t segment) {
    segment_ = segment;
    if (segment < tokens_->segments_.size()) {
        at_ = tokens_->segments_[segment].tokens.keys();
        end_ = at_ + tokens_->segments_[segment].tokens.size();
    } else {
        at_ = end_ = nullptr;
    }
}

namespace {

// One piece of a text as the normal form reads it, before the rules that
// look at its neighbours (the ";" that may go) are applied.
struct Piece {
    bool comment = false;
    bool directive = false;
    NormalToken token; // its key and line; a comment's code_index is set on assembly
    TokenSpan span;
    std::string collapsed;  // a directive's text, blank runs collapsed
    std::string multi_line; // a comment of several lines: its text
};

// Reads the pieces of a text from an offset on, with a scanner of its own;
// offsets and lines are those of the whole text, given where it begins.
class PieceReader {
  public:
    PieceReader(const DialectDef& dialect, std::string_view text, std::size_t from,
                const NormalFormOptions& options,
                const std::vector<std::uint64_t>& verbatim_conditionals)
        : scanner_only_{dialect.dialect, nullptr}, run_(std::make_unique<Run>(scanner_only_)),
          from_(from), force_markers_(options.force_markers), keys_(code_keys()) {
        Run& r = *run_;
        r.console.attach_string(&console_, "console");
        r.input.data = reinterpret_cast<const unsigned char*>(text.data() + from);
        r.input.size = text.size() - from;
        r.scanner.verbatim_conditionals = verbatim_conditionals;
    }

    // The next piece; false at the end of the text or after a scan error
    // (a lexical error or a fatal scanner error: scan_error()).
    bool next(Piece& piece) {
        if (done_)
            return false;
        Run& r = *run_;
        try {
            for (;;) {
                PieceStart at;
                const int code = scan_piece(r, at);
                if (code == tok::NO_TOKEN)
                    continue;
                if (code == tok::END_OF_INPUT) {
                    finish();
                    return false;
                }
                const std::size_t start = from_ + static_cast<std::size_t>(at.offset);
                const std::size_t end = from_ + static_cast<std::size_t>(read_offset(r.scanner));
                piece.token.line = static_cast<std::uint32_t>(at.line);
                piece.span = {start, end};
                last_end_ = end;
                if (code == tok::COMMENT) {
                    if (read_comment(piece))
                        return true;
                    continue;
                }
                piece.comment = false;
                piece.directive = false;
                piece.token.key = code_token_key(code);
                return true;
            }
        } catch (const RunExit&) {
            scan_error_ = true;
            finish();
            return false;
        }
    }

    bool scan_error() const { return scan_error_; }
    // Where the last piece read ends.
    std::size_t last_end() const { return last_end_; }
    // Whether reading from here goes on as a scanner that starts here would:
    // no conditional open, brace comments read as at the start.
    bool as_from_start() const {
        const ScannerState& s = run_->scanner;
        return s.open_conditionals.empty() && s.conditional_bodies.empty() && !s.flat_braces;
    }
    // With a scan error inside a conditional's first alternative: where that
    // conditional begins.
    std::uint64_t conditional_at_error() const { return conditional_at_error_; }

  private:
    // A comment's piece; false for one the normal form leaves out.
    bool read_comment(Piece& piece) {
        const std::string& value = run_->scanner.token_value.text;
        // An empty comment may vanish; the marker comments are the
        // formatter's own.
        if (value.empty() || (force_markers_ && value == " MISSING COMMENT "))
            return false;
        // Conditional alternatives kept verbatim print as written, their
        // lines with them: nothing to align.
        piece.multi_line.clear();
        if (value.find('\n') != std::string::npos && !value.starts_with(verbatim_comment_mark))
            piece.multi_line = value;
        piece.comment = true;
        piece.collapsed = collapse_blanks(value);
        piece.token.key = key_of('M', piece.collapsed);
        // A conditional's verbatim alternatives are program text too: they
        // must keep their place as a directive does.
        piece.directive = value[0] == '$' || value.starts_with(verbatim_comment_mark);
        return true;
    }

    std::uint64_t code_token_key(int code) const {
        const Run& r = *run_;
        const std::string& value = r.scanner.token_value.text;
        switch (code) {
        case tok::IDENTIFIER:
            return key_of('I', value);
        case tok::INTEGER:
            return key_of('N', value);
        case tok::REAL:
            return key_of('R', exact_real(token_text(r)));
        case tok::STRING:
            return key_of('S', token_text(r));
        case tok::HEXDIGITS:
        case tok::RADIX:
            return key_of('H', upper_copy(token_text(r)));
        default:
            return code >= 0 && code < keyword_code_limit ? keys_[static_cast<std::size_t>(code)]
                                                          : key_of('C', std::to_string(code));
        }
    }

    void finish() {
        done_ = true;
        Run& r = *run_;
        r.console.close();
        if (!console_.empty())
            scan_error_ = true;
        if (scan_error_ && !r.scanner.open_conditionals.empty())
            conditional_at_error_ = r.scanner.open_conditionals.back();
    }

    const DialectDef scanner_only_;
    std::unique_ptr<Run> run_;
    std::string console_;
    std::size_t from_;
    bool force_markers_;
    const std::array<std::uint64_t, keyword_code_limit>& keys_;
    std::size_t last_end_ = 0;
    bool done_ = false;
    bool scan_error_ = false;
    std::uint64_t conditional_at_error_ = no_source_offset;
};

// The normal form of a part of a text, assembled from its pieces: the ";"
// that the formatter may add or drop is left out where the rules say.
class FormBuilder {
  public:
    FormBuilder(Dialect dialect, const NormalFormOptions& options, std::size_t size_hint)
        : keywords_(keyword_keys(dialect)), semicolon_(code_key(';')), spans_(options.spans) {
        code_.reserve(size_hint / 4);
    }

    void add(Piece& piece) {
        if (piece.comment)
            add_comment(piece);
        else
            add_code(piece);
    }

    // Decides the ";" that waits, if one does, by the code token that comes
    // next (which the next part adds); true when it is counted.
    bool settle_before(std::uint64_t next_key) {
        if (!semicolon_waiting_)
            return false;
        semicolon_waiting_ = false;
        const bool before_end =
            next_key == keywords_.end || next_key == keywords_.until || next_key == semicolon_;
        const std::uint64_t previous = code_.empty() ? 0 : code_.back_key();
        const bool empty_statement =
            !code_.empty() && (previous == keywords_.begin || previous == keywords_.repeat);
        const bool counted = !before_end && !empty_statement;
        if (counted) {
            code_.push_back(waiting_);
            if (spans_)
                form.code_spans.push_back(waiting_span_);
            for (std::size_t j = first_after_waiting_; j < form.comment_gaps.size(); ++j)
                ++form.comment_gaps[j];
            for (std::size_t j = first_directive_after_waiting_; j < form.directives.size(); ++j)
                ++form.directives[j].code_index;
        }
        return counted;
    }

    // At the end of the text a waiting ";" counts.
    void finish() {
        if (semicolon_waiting_)
            settle_before(0);
    }

    // The part is read: its code tokens go to the form.  In a part without
    // code every comment stands before its first code token.
    void seal() {
        if (code_.empty() && !semicolon_waiting_)
            leading_comments = form.comments.size();
        form.code.add_segment(std::move(code_));
    }

    NormalForm form;
    std::vector<std::string> directive_texts;
    // The comments before the part's first code token: they stand before
    // a ";" that waits at the part's start, which the part does not count.
    std::size_t leading_comments = 0;

  private:
    void add_code(const Piece& piece) {
        if (code_.empty() && !semicolon_waiting_)
            leading_comments = form.comments.size();
        settle_before(piece.token.key);
        if (piece.token.key == semicolon_) {
            semicolon_waiting_ = true;
            waiting_ = piece.token;
            waiting_span_ = piece.span;
            first_after_waiting_ = form.comments.size();
            first_directive_after_waiting_ = form.directives.size();
        } else {
            code_.push_back(piece.token);
            form.holds_external |= piece.token.key == keywords_.external;
            if (spans_)
                form.code_spans.push_back(piece.span);
        }
    }

    void add_comment(Piece& piece) {
        if (!piece.multi_line.empty())
            form.multi_line_comments.push_back({piece.span.start, std::move(piece.multi_line)});
        NormalToken token = piece.token;
        token.code_index = static_cast<std::uint32_t>(code_.size());
        form.comments.push_back(token);
        if (spans_) {
            form.comment_spans.push_back(piece.span);
            form.comment_is_directive.push_back(piece.directive);
            form.comment_gaps.push_back(token.code_index);
        }
        if (piece.directive) {
            // Blank runs as the comment compares them: the lines after a
            // directive's first are indented anew.
            form.directives.push_back(token);
            directive_texts.push_back(std::move(piece.collapsed));
        }
    }

    const KeywordKeys& keywords_;
    const std::uint64_t semicolon_;
    const bool spans_;
    TokenArray code_;
    // A ";" waits for the next code token, which decides whether it counts;
    // the comments and directives read meanwhile follow it: where it counts,
    // they stand after one more token.
    bool semicolon_waiting_ = false;
    NormalToken waiting_;
    TokenSpan waiting_span_;
    std::size_t first_after_waiting_ = 0;
    std::size_t first_directive_after_waiting_ = 0;
};

// A part of a text read by a thread of its own, from a line start on, up to
// the first later line start where the scan of the whole text, had it come
// so far, would go on as a scan begun there does.
struct FormPart {
    std::unique_ptr<FormBuilder> builder;
    bool scan_error = false;
    std::uint64_t conditional_at_error = no_source_offset;
    // The part that goes on after this one (its index; none for the last),
    // the line of its start by this part's count, and whether the ";" this
    // part ended with counted.
    std::size_t next = 0;
    long next_line = 1;
    bool counted_semicolon = false;
};

constexpr std::size_t no_part = static_cast<std::size_t>(-1);

// Reads the part of `text` from starts[index] on.  At each later start the
// scan may hand over to that start's part: when no piece spans it, the
// scanner stands as at a start, and the first code token after it is not a
// ";" (whose fate depends on the token before it).
FormPart read_part(const DialectDef& dialect, std::string_view text,
                   const std::vector<std::size_t>& starts, std::size_t index,
                   const NormalFormOptions& options,
                   const std::vector<std::uint64_t>& verbatim_conditionals) {
    FormPart part;
    const std::size_t from = starts[index];
    const std::size_t to = index + 1 < starts.size() ? starts[index + 1] : text.size();
    part.builder = std::make_unique<FormBuilder>(dialect.dialect, options, to - from);
    part.next = no_part;
    FormBuilder& builder = *part.builder;
    PieceReader reader(dialect, text, from, options, verbatim_conditionals);
    const std::uint64_t semicolon = code_key(';');
    std::size_t next_start = index + 1;
    std::vector<Piece> held; // the pieces after a start, up to a code token
    Piece piece;
    for (;;) {
        // How the reading stands before the piece, which may lie past a start.
        const std::size_t end_before = reader.last_end();
        const bool as_from_start = reader.as_from_start();
        if (!reader.next(piece) ||
            (options.stop != nullptr && options.stop->load(std::memory_order_relaxed)))
            break;
        if (next_start >= starts.size() || piece.span.start < starts[next_start]) {
            builder.add(piece);
            continue;
        }
        // The first piece at or after the next start.
        const std::size_t boundary = starts[next_start];
        bool hand_over = end_before <= boundary && as_from_start;
        held.clear();
        held.push_back(std::move(piece));
        while (hand_over && held.back().comment) {
            held.emplace_back();
            if (!reader.next(held.back())) {
                held.pop_back();
                hand_over = false;
            }
        }
        if (hand_over && held.back().token.key != semicolon) {
            part.counted_semicolon = builder.settle_before(held.back().token.key);
            builder.seal();
            part.next = next_start;
            const Piece& first = held.front();
            part.next_line = static_cast<long>(first.token.line) -
                             std::count(text.begin() + static_cast<long>(boundary),
                                        text.begin() + static_cast<long>(first.span.start), '\n');
            return part;
        }
        for (Piece& p : held)
            builder.add(p);
        while (next_start < starts.size() && starts[next_start] <= held.back().span.start)
            ++next_start;
    }
    builder.finish();
    builder.seal();
    part.scan_error = reader.scan_error();
    part.conditional_at_error = reader.conditional_at_error();
    return part;
}

// A directive is keyed with the tokens before it, a ";" it follows
// included: between a field and the ";" after it it reads differently.
std::uint64_t directive_key(const std::string& text, std::uint32_t code_index) {
    return key_of('D', text + '@' + std::to_string(code_index));
}

// The parts from the first on, each where the one before handed over,
// joined into one normal form: counts and lines of each part move by what
// the parts before it hold.
NormalForm join_parts(std::vector<FormPart>& parts) {
    std::vector<FormPart*> chain;
    for (std::size_t i = 0; i != no_part; i = parts[i].next)
        chain.push_back(&parts[i]);
    if (chain.size() == 1) {
        FormBuilder& builder = *chain.front()->builder;
        for (std::size_t j = 0; j < builder.form.directives.size(); ++j)
            builder.form.directives[j].key =
                directive_key(builder.directive_texts[j], builder.form.directives[j].code_index);
        return std::move(builder.form);
    }
    // Where each part's tokens and lines go in the whole.
    struct Place {
        std::uint32_t base = 0;      // code tokens before the part
        std::uint32_t lines = 0;     // lines before the part's start
        std::uint32_t semicolon = 0; // 1 when the ";" before the part's start counted
    };
    std::vector<Place> places(chain.size());
    std::size_t comment_count = 0, directive_count = 0;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const NormalForm& f = chain[k]->builder->form;
        if (k > 0) {
            const NormalForm& previous = chain[k - 1]->builder->form;
            places[k].base = places[k - 1].base + static_cast<std::uint32_t>(previous.code.size());
            places[k].lines =
                places[k - 1].lines + static_cast<std::uint32_t>(chain[k - 1]->next_line - 1);
            // A part without code leaves the ";" before it waiting for the
            // same token.
            places[k].semicolon = previous.code.empty()             ? places[k - 1].semicolon
                                  : chain[k - 1]->counted_semicolon ? 1
                                                                    : 0;
        }
        comment_count += f.comments.size();
        directive_count += f.directives.size();
    }
    NormalForm joined;
    for (std::size_t k = 0; k < chain.size(); ++k)
        joined.holds_external |= chain[k]->builder->form.holds_external;
    for (std::size_t k = 0; k < chain.size(); ++k)
        joined.code.add_segments(std::move(chain[k]->builder->form.code), places[k].lines);
    joined.comments.reserve(comment_count);
    joined.directives.reserve(directive_count);
    for (std::size_t k = 0; k < chain.size(); ++k) {
        FormBuilder& builder = *chain[k]->builder;
        NormalForm& f = builder.form;
        const std::uint32_t base = places[k].base;
        const std::uint32_t lines = places[k].lines;
        for (std::size_t j = 0; j < f.comments.size(); ++j) {
            NormalToken token = f.comments[j];
            token.line += lines;
            token.code_index =
                j < builder.leading_comments ? base - places[k].semicolon : token.code_index + base;
            joined.comments.push_back(token);
        }
        for (std::size_t j = 0; j < f.directives.size(); ++j) {
            NormalToken token = f.directives[j];
            token.line += lines;
            token.code_index += base;
            token.key = directive_key(builder.directive_texts[j], token.code_index);
            joined.directives.push_back(token);
        }
        joined.code_spans.insert(joined.code_spans.end(), f.code_spans.begin(), f.code_spans.end());
        joined.comment_spans.insert(joined.comment_spans.end(), f.comment_spans.begin(),
                                    f.comment_spans.end());
        joined.comment_is_directive.insert(joined.comment_is_directive.end(),
                                           f.comment_is_directive.begin(),
                                           f.comment_is_directive.end());
        for (std::uint32_t gap : f.comment_gaps)
            joined.comment_gaps.push_back(gap + base);
        for (MultiLineComment& comment : f.multi_line_comments)
            joined.multi_line_comments.push_back(std::move(comment));
    }
    return joined;
}

// Where parts of `text` begin: line starts about evenly apart, the first at 0.
std::vector<std::size_t> part_starts(std::string_view text, int parts) {
    std::vector<std::size_t> starts{0};
    for (int i = 1; i < parts; ++i) {
        const std::size_t at =
            text.size() / static_cast<std::size_t>(parts) * static_cast<std::size_t>(i);
        const std::size_t line_feed = text.find('\n', std::max(at, starts.back()));
        if (line_feed == std::string_view::npos || line_feed + 1 >= text.size())
            break;
        starts.push_back(line_feed + 1);
    }
    return starts;
}

// One reading of the text, with the given conditionals read as written; a
// reading that fails inside a conditional's first alternative sets where
// that conditional begins.
NormalForm scan_normal_form(const DialectDef& dialect, std::string_view text,
                            const NormalFormOptions& options,
                            const std::vector<std::uint64_t>& verbatim_conditionals,
                            std::uint64_t& conditional_at_error) {
    int threads = std::max(1, options.threads);
    threads = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(threads),
        std::max<std::size_t>(1,
                              text.size() / std::max<std::size_t>(1, options.least_part_bytes))));
    // Offsets of conditionals kept as written are the whole text's.
    if (!verbatim_conditionals.empty())
        threads = 1;
    const std::vector<std::size_t> starts = part_starts(text, threads);
    std::vector<FormPart> parts(starts.size());
    {
        std::vector<std::future<FormPart>> ahead;
        for (std::size_t i = 1; i < starts.size(); ++i)
            ahead.push_back(std::async(std::launch::async, [&, i] {
                return read_part(dialect, text, starts, i, options, verbatim_conditionals);
            }));
        parts[0] = read_part(dialect, text, starts, 0, options, verbatim_conditionals);
        for (std::size_t i = 1; i < starts.size(); ++i)
            parts[i] = ahead[i - 1].get();
    }
    for (std::size_t i = 0; i != no_part; i = parts[i].next) {
        if (parts[i].scan_error) {
            // Read again in one piece, as the whole text reads: the error's
            // conditional has the whole text's offset.
            if (starts.size() > 1) {
                NormalFormOptions one = options;
                one.threads = 1;
                return scan_normal_form(dialect, text, one, verbatim_conditionals,
                                        conditional_at_error);
            }
            NormalForm form = join_parts(parts);
            form.scan_error = true;
            conditional_at_error = parts[i].conditional_at_error;
            return form;
        }
    }
    return join_parts(parts);
}

} // namespace

bool identical(const NormalForm& a, const NormalForm& b) {
    auto same_token = [](const NormalToken& s, const NormalToken& t) {
        return s.key == t.key && s.line == t.line && s.code_index == t.code_index;
    };
    auto same_span = [](const TokenSpan& s, const TokenSpan& t) {
        return s.start == t.start && s.end == t.end;
    };
    auto same_comment = [](const MultiLineComment& s, const MultiLineComment& t) {
        return s.start == t.start && s.text == t.text;
    };
    if (a.code.size() != b.code.size())
        return false;
    for (std::size_t i = 0; i < a.code.size(); ++i)
        if (!same_token(a.code[i], b.code[i]))
            return false;
    return std::ranges::equal(a.comments, b.comments, same_token) &&
           std::ranges::equal(a.directives, b.directives, same_token) &&
           std::ranges::equal(a.code_spans, b.code_spans, same_span) &&
           std::ranges::equal(a.comment_spans, b.comment_spans, same_span) &&
           std::ranges::equal(a.multi_line_comments, b.multi_line_comments, same_comment) &&
           a.comment_is_directive == b.comment_is_directive && a.comment_gaps == b.comment_gaps &&
           a.scan_error == b.scan_error;
}

bool add_verbatim_conditional(std::vector<std::uint64_t>& offsets, std::uint64_t at) {
    const auto place = std::lower_bound(offsets.begin(), offsets.end(), at);
    if (place != offsets.end() && *place == at)
        return false;
    offsets.insert(place, at);
    return true;
}

// A conditional whose first alternative the scanner cannot read (text for
// another tool: "&(state)") is read as written, as the formatter keeps it.
NormalForm normal_form(const DialectDef& dialect, std::string_view raw_text,
                       const NormalFormOptions& options) {
    // The scanner drops a carriage return before a line feed; offsets are
    // taken in the text as it reads it.
    std::string without;
    std::string_view text = raw_text;
    if (raw_text.find("\r\n") != std::string_view::npos) {
        without = without_carriage_returns(raw_text);
        text = without;
    }
    std::vector<std::uint64_t> verbatim;
    for (int kept = 0;; ++kept) {
        std::uint64_t at = no_source_offset;
        NormalForm form = scan_normal_form(dialect, text, options, verbatim, at);
        if (!form.scan_error || at == no_source_offset || kept == most_verbatim_conditionals ||
            !add_verbatim_conditional(verbatim, at))
            return form;
    }
}

namespace {

// Whether `tokens` begins with `prefix`, key for key.
bool starts_with(const NormalTokens& tokens, const NormalTokens& prefix) {
    if (prefix.size() > tokens.size())
        return false;
    NormalTokens::Cursor a(tokens), b(prefix);
    for (; !b.at_end(); a.next(), b.next())
        if (a.key() != b.key())
            return false;
    return true;
}

// How much of `before` the formatter read: all of it, or up to the full stop
// that ends the program when `after` ends there.
struct ProgramExtent {
    std::size_t code_count;
    std::size_t comment_count;
};

ProgramExtent program_extent(const NormalForm& before, const NormalForm& after) {
    ProgramExtent extent{before.code.size(), before.comments.size()};
    // With as many tokens on both sides and no comment after the last, the
    // extent is all of `before` whether or not the tokens agree: a text of
    // millions of tokens is not compared here for nothing.
    if (after.code.size() == before.code.size() &&
        (before.comments.empty() || before.comments.back().code_index < before.code.size()))
        return extent;
    static const std::uint64_t full_stop = code_key('.');
    static const std::uint64_t end = key_of('K', "END");
    if (after.code.size() <= before.code.size() && after.code.size() >= 2 &&
        after.code.back().key == full_stop && after.code[after.code.size() - 2].key == end &&
        starts_with(before.code, after.code)) {
        extent.code_count = after.code.size();
        extent.comment_count = static_cast<std::size_t>(
            std::count_if(before.comments.begin(), before.comments.end(),
                          [&](const NormalToken& t) { return t.code_index < extent.code_count; }));
    }
    return extent;
}

} // namespace

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// Words that begin what follows a heading's directives.
bool ends_directives(std::string_view token) {
    static constexpr std::string_view words[] = {
        "PROCEDURE",      "FUNCTION",     "CONSTRUCTOR", "DESTRUCTOR",     "BEGIN",     "VAR",
        "CONST",          "TYPE",         "LABEL",       "IMPLEMENTATION", "INTERFACE", "END",
        "INITIALIZATION", "FINALIZATION", "ASM",         "EXPORTS"};
    return std::ranges::any_of(
        words, [&](std::string_view word) { return equal_ignoring_case(token, word); });
}

} // namespace

void keep_external_names(const DialectDef& dialect, std::string_view source,
                         const NormalForm& source_form, std::string& formatted,
                         const NormalFormOptions& options) {
    if (dialect.dialect != Dialect::TurboExt || !source_form.holds_external)
        return;
    NormalFormOptions with_spans = options;
    with_spans.spans = true;
    const NormalForm in = normal_form(dialect, source, with_spans);
    const NormalForm out = normal_form(dialect, formatted, with_spans);
    const std::size_t n = in.code.size();
    if (in.scan_error || out.scan_error || out.code.size() != n)
        return;
    auto text = [&](std::size_t i) {
        const TokenSpan& span = in.code_spans[i];
        return source.substr(span.start, span.end - span.start);
    };
    auto is = [&](std::size_t i, std::string_view word) {
        return i < n && equal_ignoring_case(text(i), word);
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!is(i, "PROCEDURE") && !is(i, "FUNCTION"))
            continue;
        // A routine's own name, not a method's ("T.M") or a routine type's.
        const std::size_t name = i + 1;
        const char first = text(name)[0];
        if (!(std::isalpha(static_cast<unsigned char>(first)) || first == '_') || is(name + 1, "."))
            continue;
        // The heading ends at the ";" outside its parameters.
        std::size_t j = name + 1;
        for (int depth = 0; j < n && !(depth == 0 && is(j, ";")); ++j)
            depth += is(j, "(") ? 1 : is(j, ")") ? -1 : 0;
        bool external = false;
        bool named = false;
        for (std::size_t k = j + 1; k < n && k <= j + 32 && !ends_directives(text(k)); ++k) {
            if (is(k, "EXTERNAL"))
                external = true;
            else if (external && is(k, "NAME"))
                named = true;
        }
        const TokenSpan& at = out.code_spans[name];
        const std::string_view written = text(name);
        if (external && !named && at.end - at.start == written.size() &&
            equal_ignoring_case(std::string_view(formatted).substr(at.start, written.size()),
                                written))
            formatted.replace(at.start, written.size(), written);
    }
}

long text_after_program(const NormalForm& before, const NormalForm& after) {
    const ProgramExtent extent = program_extent(before, after);
    long line = 0;
    if (extent.code_count < before.code.size())
        line = before.code[extent.code_count].line;
    if (extent.comment_count < before.comments.size()) {
        long comment_line = before.comments[extent.comment_count].line;
        line = line == 0 ? comment_line : std::min(line, comment_line);
    }
    return line;
}

long moved_directive(const NormalForm& before, const NormalForm& after) {
    // Directives after the program's final full stop are not kept; a text
    // without code keeps all of its.
    const std::size_t limit = program_extent(before, after).code_count;
    auto kept = [limit](const NormalForm& form, const NormalToken& directive) {
        return form.code.empty() || directive.code_index < limit;
    };
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        while (i < before.directives.size() && !kept(before, before.directives[i]))
            ++i;
        while (j < after.directives.size() && !kept(after, after.directives[j]))
            ++j;
        if (i == before.directives.size() || j == after.directives.size())
            break;
        if (!(before.directives[i] == after.directives[j]))
            return before.directives[i].line;
        ++i;
        ++j;
    }
    if (i < before.directives.size())
        return before.directives[i].line;
    return j < after.directives.size() ? after.directives[j].line : 0;
}

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// The lines of a text, so that questions about the line of an offset cost
// no walk along it: where each line begins, and where its text that is not
// blank begins and ends.
class LineIndex {
  public:
    explicit LineIndex(std::string_view text) : text_(text) {
        begins_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                begins_.push_back(i + 1);
        firsts_.resize(begins_.size());
        lasts_.resize(begins_.size());
        for (std::size_t line = 0; line < begins_.size(); ++line) {
            std::size_t first = begins_[line];
            std::size_t last = end(line);
            while (first < last && is_blank(text[first]))
                ++first;
            while (last > first && is_blank(text[last - 1]))
                --last;
            firsts_[line] = first;
            lasts_[line] = last;
        }
    }
    std::size_t line(std::size_t at) const {
        return static_cast<std::size_t>(std::upper_bound(begins_.begin(), begins_.end(), at) -
                                        begins_.begin()) -
               1;
    }
    std::size_t count() const { return begins_.size(); }
    std::size_t begin(std::size_t line) const { return begins_[line]; }
    // Where the line's feed stands, or the end of the text.
    std::size_t end(std::size_t line) const {
        return line + 1 < begins_.size() ? begins_[line + 1] - 1 : text_.size();
    }
    bool blank(std::size_t line) const { return firsts_[line] == end(line); }
    // Only blanks between the start of the line of `at` and `at`.
    bool blank_before(std::size_t at) const { return firsts_[line(at)] >= at; }
    // Only blanks from `at` to the end of its line.
    bool blank_after(std::size_t at) const { return lasts_[line(at)] <= at; }
    std::string_view indentation(std::size_t at) const {
        const std::size_t l = line(at);
        return text_.substr(begins_[l], firsts_[l] - begins_[l]);
    }

  private:
    std::string_view text_;
    std::vector<std::size_t> begins_, firsts_, lasts_;
};

// The text without the comments at `spans` (in order), each with the blanks
// that set it apart; lines they leave blank go with them, and two tokens
// they stood between keep a blank between them.
std::string cut_comments(std::string_view text, const std::vector<TokenSpan>& spans) {
    const LineIndex lines(text);
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t a = 0; a < spans.size();) {
        // Comments with only blanks and line breaks between them go as one.
        std::size_t start = spans[a].start;
        std::size_t end = spans[a].end;
        for (++a; a < spans.size() && spans[a].start >= end; ++a) {
            bool together = true;
            for (std::size_t i = end; i < spans[a].start && together; ++i)
                together = is_blank(text[i]) || text[i] == '\n';
            if (!together)
                break;
            end = spans[a].end;
        }
        const bool alone_before = lines.blank_before(start);
        const bool alone_after = lines.blank_after(end);
        bool blank_between = false;
        if (alone_before && alone_after) {
            const std::size_t first = lines.line(start);
            std::size_t last = lines.line(end);
            // The formatter sets a group of comments apart with blank
            // lines; without it, one is enough.
            if (first > 0 && lines.blank(first - 1) && last + 1 < lines.count() &&
                lines.blank(last + 1))
                ++last;
            start = lines.begin(first);
            end = last + 1 < lines.count() ? lines.begin(last + 1) : text.size();
            if (end == text.size() && start > 0)
                --start; // the line feed before the last line
        } else if (alone_before) {
            while (end < text.size() && is_blank(text[end]))
                ++end;
        } else {
            while (start > 0 && is_blank(text[start - 1]))
                --start;
            blank_between = !alone_after && !is_blank(text[end]);
        }
        start = std::max(start, copied);
        result.append(text.substr(copied, start - copied));
        if (blank_between)
            result += ' ';
        copied = end;
    }
    result.append(text.substr(copied));
    return result;
}

// How a comment stood in the source: on a line of its own, and whether its
// line ended after it.
struct CommentPlace {
    bool own_line = false;
    bool ends_line = false;
};

struct Replacement {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string text;
};

} // namespace

std::string put_comments_back(const DialectDef& dialect, std::string_view source,
                              std::string_view formatted, const NormalFormOptions& options) {
    NormalFormOptions with_spans = options;
    with_spans.spans = true;
    const NormalForm in = normal_form(dialect, source, with_spans);
    const NormalForm out = normal_form(dialect, formatted, with_spans);
    const std::string unchanged(formatted);
    // Text after the program's final full stop is not kept: only the
    // comments before it are compared.
    if (in.scan_error || out.scan_error || first_difference(in, out) != 0 ||
        program_extent(in, out).comment_count != out.comments.size())
        return unchanged;

    // The comments to move, by their number among all comments: every
    // directive out of place, and the other comments only where staying
    // would put them on the wrong side of a directive.
    const std::size_t count = out.comments.size();
    std::vector<std::size_t> moved;
    {
        // The lowest source gap of a directive after each comment.
        std::vector<std::uint32_t> limit(count + 1, UINT32_MAX);
        for (std::size_t j = count; j-- > 0;)
            limit[j] =
                std::min(limit[j + 1], in.comment_is_directive[j] ? in.comment_gaps[j]
                                                                  : std::uint32_t(UINT32_MAX));
        std::uint32_t lowest = 0;
        bool ordered = true;
        for (std::size_t j = 0; j < count && ordered; ++j) {
            const std::uint32_t there = out.comment_gaps[j];
            const std::uint32_t gap =
                !in.comment_is_directive[j] && lowest <= there && there <= limit[j + 1]
                    ? there
                    : in.comment_gaps[j];
            ordered = gap >= lowest;
            lowest = gap;
            if (gap != there)
                moved.push_back(j);
        }
        if (!ordered) {
            moved.clear();
            for (std::size_t j = 0; j < count; ++j)
                if (in.comment_gaps[j] != out.comment_gaps[j])
                    moved.push_back(j);
        }
    }
    if (moved.empty())
        return unchanged;
    std::vector<bool> is_moved(in.comments.size(), false);
    std::vector<std::string> texts(in.comments.size());
    std::vector<CommentPlace> places(in.comments.size());
    const LineIndex source_lines(source);
    for (std::size_t j : moved) {
        const std::size_t gap = in.comment_gaps[j];
        // Before the first token or after the last there is nothing to
        // stand between.
        if (gap == 0 || gap >= out.code.size())
            return unchanged;
        is_moved[j] = true;
        const TokenSpan& span = out.comment_spans[j];
        texts[j] = std::string(formatted.substr(span.start, span.end - span.start));
        places[j].own_line = source_lines.blank_before(in.comment_spans[j].start);
        places[j].ends_line = source_lines.blank_after(in.comment_spans[j].end);
    }

    std::vector<TokenSpan> moved_spans;
    for (std::size_t j : moved)
        moved_spans.push_back(out.comment_spans[j]);
    const std::string text = cut_comments(formatted, moved_spans);
    const NormalForm cut = normal_form(dialect, text, with_spans);
    const LineIndex lines(text);
    if (cut.scan_error || cut.code.size() != out.code.size() ||
        cut.comments.size() != out.comments.size() - moved.size())
        return unchanged;
    // The number among all comments of each comment left in place.
    std::vector<std::size_t> kept;
    for (std::size_t j = 0; j < count; ++j)
        if (!is_moved[j])
            kept.push_back(j);

    std::vector<Replacement> replacements;
    std::size_t next_kept = 0; // the first comment left in place not before the gap
    for (std::size_t first = 0; first < moved.size();) {
        const std::size_t gap = in.comment_gaps[moved[first]];
        std::size_t last = first;
        while (last + 1 < moved.size() && in.comment_gaps[moved[last + 1]] == gap)
            ++last;
        while (next_kept < kept.size() && cut.comment_gaps[next_kept] < gap)
            ++next_kept;
        std::size_t kept_end = next_kept;
        while (kept_end < kept.size() && cut.comment_gaps[kept_end] == gap)
            ++kept_end;
        // Between the tokens, or the comments left there, that they follow
        // and precede in the source.
        std::size_t after = cut.code_spans[gap - 1].end;
        std::size_t before = cut.code_spans[gap].start;
        if (next_kept < kept_end) {
            if (moved[last] < kept[next_kept])
                before = cut.comment_spans[next_kept].start;
            else if (moved[first] > kept[kept_end - 1])
                after = cut.comment_spans[kept_end - 1].end;
            else
                return unchanged;
        }
        if (before < after)
            return unchanged;
        // A ";" the formatter added before END stays with the token before.
        for (std::size_t i = before; i > after; --i)
            if (!is_blank(text[i - 1]) && text[i - 1] != '\n') {
                after = i;
                break;
            }
        const std::string_view blanks = std::string_view(text).substr(after, before - after);
        const bool next_on_new_line = blanks.find('\n') != std::string_view::npos;
        // The deeper of the two lines: inside the phrase that ends before
        // END, or begins after BEGIN.
        std::string indent(lines.indentation(after));
        if (const std::string_view next = lines.indentation(before);
            visual_width(next) > visual_width(indent))
            indent = next;
        std::string piece;
        bool line_ended = false;
        for (std::size_t k = first; k <= last; ++k) {
            const std::size_t j = moved[k];
            piece += places[j].own_line || line_ended ? "\n" + indent : std::string(" ");
            piece += texts[j];
            line_ended = places[j].ends_line || texts[j].starts_with("//");
        }
        if (next_on_new_line)
            piece += blanks;
        else
            piece += line_ended ? "\n" + indent : std::string(" ");
        replacements.push_back({after, before, std::move(piece)});
        first = last + 1;
    }
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    std::size_t copied = 0;
    for (const Replacement& r : replacements) {
        result.append(std::string_view(text).substr(copied, r.start - copied));
        result += r.text;
        copied = r.end;
    }
    result.append(std::string_view(text).substr(copied));
    return result;
}

long first_difference(const NormalForm& before, const NormalForm& after) {
    const ProgramExtent extent = program_extent(before, after);
    const std::size_t code_count = extent.code_count;
    const std::size_t comment_count = extent.comment_count;
    long line = 0;
    auto note = [&line](long at) {
        if (line == 0 || at < line)
            line = at;
    };
    auto compare = [&](const std::vector<NormalToken>& a, std::size_t count,
                       const std::vector<NormalToken>& b) {
        std::size_t n = std::min(count, b.size());
        for (std::size_t i = 0; i < n; ++i)
            if (!(a[i] == b[i])) {
                note(a[i].line);
                return;
            }
        if (count != b.size())
            note(count > n ? a[n].line : (a.empty() ? 1 : a.back().line));
    };
    // The code tokens, of which there are millions, through cursors.
    {
        const std::size_t n = std::min(code_count, after.code.size());
        NormalTokens::Cursor a(before.code), b(after.code);
        std::size_t i = 0;
        for (; i < n && a.key() == b.key(); ++i, a.next(), b.next()) {
        }
        if (i < n)
            note(before.code[i].line);
        else if (code_count != after.code.size())
            note(code_count > n ? before.code[n].line
                                : (before.code.empty() ? 1 : before.code.back().line));
    }
    compare(before.comments, comment_count, after.comments);
    return line;
}

std::string align_comment_continuations(std::string_view source, const NormalForm& source_form,
                                        std::string_view formatted,
                                        const NormalForm& formatted_form) {
    const std::vector<MultiLineComment>& source_comments = source_form.multi_line_comments;
    const std::vector<MultiLineComment>& output_comments = formatted_form.multi_line_comments;
    if (source_form.scan_error || formatted_form.scan_error || output_comments.empty() ||
        source_comments.size() != output_comments.size())
        return std::string(formatted);

    std::string result;
    std::size_t copied = 0;
    for (std::size_t k = 0; k < source_comments.size(); ++k) {
        const MultiLineComment& in = source_comments[k];
        const MultiLineComment& out = output_comments[k];
        std::vector<std::string_view> in_lines = split_lines(in.text);
        std::vector<std::string_view> out_lines = split_lines(out.text);
        if (in_lines.size() != out_lines.size() || in_lines[0] != out_lines[0] ||
            leading_blanks(out_lines[1]) < leading_blanks(in_lines[1]))
            continue;
        // The formatter's indentation, the same before every continuation
        // line of one comment.
        const std::string_view indent =
            out_lines[1].substr(0, leading_blanks(out_lines[1]) - leading_blanks(in_lines[1]));
        bool matches = true;
        for (std::size_t j = 1; j < in_lines.size() && matches; ++j)
            matches = out_lines[j].size() == indent.size() + in_lines[j].size() &&
                      out_lines[j].starts_with(indent) && out_lines[j].ends_with(in_lines[j]);
        if (!matches)
            continue;

        auto line_start = [](std::string_view text, std::size_t at) {
            std::size_t newline = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
            return newline == std::string_view::npos ? 0 : newline + 1;
        };
        const std::size_t in_line = line_start(source, in.start);
        const std::size_t out_line = line_start(formatted, out.start);
        const long moved = visual_width(formatted.substr(out_line, out.start - out_line)) -
                           visual_width(source.substr(in_line, in.start - in_line));

        // The comment's text begins after its opening delimiter.
        const std::size_t text_start = out.start + (formatted[out.start] == '{' ? 1 : 2);
        result.append(formatted.substr(copied, text_start - copied));
        result.append(in_lines[0]);
        for (std::size_t j = 1; j < in_lines.size(); ++j) {
            result += '\n';
            std::string_view line = in_lines[j];
            std::size_t blanks = leading_blanks(line);
            bool last = j + 1 == in_lines.size();
            // A blank line inside the comment stays as it was: moving it
            // would only add trailing blanks.
            if (moved == 0 || (blanks == line.size() && !last)) {
                result.append(line);
                continue;
            }
            long width = std::max(0L, visual_width(line.substr(0, blanks)) + moved);
            result.append(static_cast<std::size_t>(width), ' ');
            result.append(line.substr(blanks));
        }
        copied = text_start + out.text.size();
    }
    result.append(formatted.substr(copied));
    return result;
}

} // namespace zefa::frontend
