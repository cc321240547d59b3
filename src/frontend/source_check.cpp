#include "frontend/source_check.h"

#include "output/writer.h"
#include "scanner/keywords.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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
    std::uint64_t end = 0, until = 0, begin = 0, repeat = 0;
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
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            result += text[i];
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

namespace {

// One scan of the text, with the given conditionals read as written; a scan
// that fails inside a conditional's first alternative sets where that
// conditional begins.
NormalForm scan_normal_form(const DialectDef& dialect, std::string_view raw_text,
                            const NormalFormOptions& options,
                            const std::vector<std::uint64_t>& verbatim_conditionals,
                            std::uint64_t& conditional_at_error) {
    // The scanner drops a carriage return before a line feed; offsets are
    // taken in the text as it reads it.
    std::string without;
    std::string_view text = raw_text;
    if (raw_text.find("\r\n") != std::string_view::npos) {
        without = without_carriage_returns(raw_text);
        text = without;
    }
    const DialectDef scanner_only{dialect.dialect, nullptr};
    auto run = std::make_unique<Run>(scanner_only);
    Run& r = *run;
    std::string console;
    r.console.attach_string(&console, "console");
    r.input.data = reinterpret_cast<const unsigned char*>(text.data());
    r.input.size = text.size();
    r.scanner.verbatim_conditionals = verbatim_conditionals;

    const KeywordKeys& keywords = keyword_keys(dialect.dialect);
    const std::array<std::uint64_t, keyword_code_limit>& keys = code_keys();
    const std::uint64_t semicolon = code_key(';');
    NormalForm form;
    form.code.reserve(text.size() / 4);
    // A ";" waits for the next token, which decides whether it counts.
    bool semicolon_waiting = false;
    NormalToken waiting;
    TokenSpan waiting_span;
    const bool spans = options.spans;
    // The comments and directives read while a ";" waits follow it: where
    // it counts, they stand after one more token.
    std::size_t first_after_waiting = 0;
    std::size_t first_directive_after_waiting = 0;
    auto settle_waiting = [&](bool counted) {
        if (!counted)
            return;
        for (std::size_t j = first_after_waiting; j < form.comment_gaps.size(); ++j)
            ++form.comment_gaps[j];
        for (std::size_t j = first_directive_after_waiting; j < form.directives.size(); ++j)
            ++form.directives[j].code_index;
    };
    // The directives' texts, blank runs collapsed, for their keys.
    std::vector<std::string> directive_texts;
    std::uint32_t line = 1;
    std::size_t counted_to = 0; // line feeds counted up to this offset
    auto line_at = [&](std::size_t offset) {
        offset = std::min(offset, text.size());
        // Line feeds found a block at a time.
        const char* p = text.data() + counted_to;
        const char* stop = text.data() + offset;
        while (p < stop) {
            const void* found = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
            if (found == nullptr)
                break;
            ++line;
            p = static_cast<const char*>(found) + 1;
        }
        counted_to = std::max(counted_to, offset);
        return line;
    };
    auto add_code = [&](NormalToken token, TokenSpan span) {
        if (semicolon_waiting) {
            semicolon_waiting = false;
            const bool before_end =
                token.key == keywords.end || token.key == keywords.until || token.key == semicolon;
            const std::uint64_t previous = form.code.empty() ? 0 : form.code.back().key;
            const bool empty_statement =
                !form.code.empty() && (previous == keywords.begin || previous == keywords.repeat);
            if (!before_end && !empty_statement) {
                form.code.push_back(waiting);
                if (spans)
                    form.code_spans.push_back(waiting_span);
            }
            settle_waiting(!before_end && !empty_statement);
        }
        if (token.key == semicolon) {
            semicolon_waiting = true;
            waiting = token;
            waiting_span = span;
            first_after_waiting = form.comments.size();
            first_directive_after_waiting = form.directives.size();
        } else {
            form.code.push_back(token);
            if (spans)
                form.code_spans.push_back(span);
        }
    };
    try {
        for (;;) {
            // Blanks are pieces of their own, so the next piece begins where
            // reading stands; a comment's text is read past the buffer's
            // token start, so this is where it begins.
            const std::size_t before = static_cast<std::size_t>(read_offset(r.scanner));
            const int code = scan_token(r);
            if (code == tok::NO_TOKEN)
                continue;
            if (code == tok::END_OF_INPUT)
                break;
            const std::size_t start =
                code == tok::COMMENT ? before : static_cast<std::size_t>(token_offset(r.scanner));
            NormalToken token;
            token.line = line_at(start);
            const std::string& value = r.scanner.token_value.text;
            switch (code) {
            case tok::COMMENT: {
                // Conditional alternatives kept verbatim print as written,
                // their lines with them: nothing to align.
                if (value.find('\n') != std::string::npos &&
                    !value.starts_with(verbatim_comment_mark))
                    form.multi_line_comments.push_back({start, value});
                // An empty comment may vanish; the marker comments are the
                // formatter's own.
                if (value.empty() || (options.force_markers && value == " MISSING COMMENT "))
                    continue;
                const std::string collapsed = collapse_blanks(value);
                token.key = key_of('M', collapsed);
                token.code_index = static_cast<std::uint32_t>(form.code.size());
                form.comments.push_back(token);
                // A conditional's verbatim alternatives are program text
                // too: they must keep their place as a directive does.
                const bool directive = value[0] == '$' || value.starts_with(verbatim_comment_mark);
                if (spans) {
                    form.comment_spans.push_back(
                        {start, static_cast<std::size_t>(read_offset(r.scanner))});
                    form.comment_is_directive.push_back(directive);
                    form.comment_gaps.push_back(token.code_index);
                }
                if (directive) {
                    // Blank runs as the comment compares them: the lines
                    // after a directive's first are indented anew.
                    form.directives.push_back(token);
                    directive_texts.push_back(collapsed);
                }
                continue;
            }
            case tok::IDENTIFIER:
                token.key = key_of('I', value);
                break;
            case tok::INTEGER:
                token.key = key_of('N', value);
                break;
            case tok::REAL:
                token.key = key_of('R', exact_real(token_text(r)));
                break;
            case tok::STRING:
                token.key = key_of('S', token_text(r));
                break;
            case tok::HEXDIGITS:
            case tok::RADIX:
                token.key = key_of('H', upper_copy(token_text(r)));
                break;
            default:
                token.key = code >= 0 && code < keyword_code_limit
                                ? keys[static_cast<std::size_t>(code)]
                                : key_of('C', std::to_string(code));
                break;
            }
            add_code(token, {start, static_cast<std::size_t>(read_offset(r.scanner))});
        }
    } catch (const RunExit&) {
        form.scan_error = true;
    }
    if (semicolon_waiting) {
        form.code.push_back(waiting);
        if (spans)
            form.code_spans.push_back(waiting_span);
        settle_waiting(true);
    }
    // A directive is keyed with the tokens before it, a ";" it follows
    // included: between a field and the ";" after it it reads differently.
    for (std::size_t j = 0; j < form.directives.size(); ++j)
        form.directives[j].key =
            key_of('D', directive_texts[j] + '@' + std::to_string(form.directives[j].code_index));
    r.console.close();
    if (!console.empty())
        form.scan_error = true;
    if (form.scan_error && !r.scanner.open_conditionals.empty())
        conditional_at_error = r.scanner.open_conditionals.back();
    return form;
}

} // namespace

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
    std::vector<std::uint64_t> verbatim;
    for (int kept = 0;; ++kept) {
        std::uint64_t at = no_source_offset;
        NormalForm form = scan_normal_form(dialect, raw_text, options, verbatim, at);
        if (!form.scan_error || at == no_source_offset || kept == most_verbatim_conditionals ||
            !add_verbatim_conditional(verbatim, at))
            return form;
    }
}

namespace {

// How much of `before` the formatter read: all of it, or up to the full stop
// that ends the program when `after` ends there.
struct ProgramExtent {
    std::size_t code_count;
    std::size_t comment_count;
};

ProgramExtent program_extent(const NormalForm& before, const NormalForm& after) {
    ProgramExtent extent{before.code.size(), before.comments.size()};
    static const std::uint64_t full_stop = code_key('.');
    static const std::uint64_t end = key_of('K', "END");
    if (after.code.size() <= before.code.size() && after.code.size() >= 2 &&
        after.code.back().key == full_stop && after.code[after.code.size() - 2].key == end &&
        std::equal(after.code.begin(), after.code.end(), before.code.begin())) {
        extent.code_count = after.code.size();
        extent.comment_count = static_cast<std::size_t>(
            std::count_if(before.comments.begin(), before.comments.end(),
                          [&](const NormalToken& t) { return t.code_index < extent.code_count; }));
    }
    return extent;
}

} // namespace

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
    compare(before.code, code_count, after.code);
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
