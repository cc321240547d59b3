// What the front end checks before it writes a formatted text: that the text
// holds the same program as the source, token for token in a normal form,
// and the one layout change it makes on top of the formatter's output, to
// the continuation lines of multi-line comments.
#pragma once

#include "driver/run.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zefa::frontend {

// One token of a text in the normal form that formatting must keep, as a
// hash of what is compared: a program of millions of tokens is held in a
// few bytes per token.
struct NormalToken {
    std::uint64_t key = 0;
    std::uint32_t line = 0;       // where the token begins in its text, from 1
    std::uint32_t code_index = 0; // for a comment: the code tokens before it
    bool operator==(const NormalToken& other) const { return key == other.key; }
};

// Code tokens as one reading collects them: their keys, and for each line
// that holds one the index of its first token (most lines hold several, so
// a line costs less than a token would).
class TokenArray {
  public:
    void reserve(std::size_t tokens) {
        keys_.reserve(tokens);
        line_starts_.reserve(tokens / 4);
    }
    void push_back(const NormalToken& token) {
        if (line_starts_.empty() || line_starts_.back().line != token.line)
            line_starts_.push_back({static_cast<std::uint32_t>(keys_.size()), token.line});
        keys_.push_back(token.key);
    }
    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    std::uint64_t back_key() const { return keys_.back(); }
    const std::uint64_t* keys() const { return keys_.data(); }
    std::uint32_t line_of(std::size_t index) const;

  private:
    struct LineStart {
        std::uint32_t token;
        std::uint32_t line;
    };
    std::vector<std::uint64_t> keys_;
    std::vector<LineStart> line_starts_;
};

// The code tokens of a normal form.  A long text is read in parts at once,
// and each part's tokens stay in the arrays it read them into, with the
// lines before the part's start to add to theirs: joining them would copy
// and fault in the largest arrays of the form on the way to the check.
class NormalTokens {
  public:
    // Appends an array of tokens whose lines are `lines` short.
    void add_segment(TokenArray tokens, std::uint32_t lines = 0);
    // Appends the arrays of `other`, whose lines are `lines` short.
    void add_segments(NormalTokens&& other, std::uint32_t lines);
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    NormalToken operator[](std::size_t index) const;
    NormalToken back() const { return (*this)[size_ - 1]; }

    // Reads the tokens' keys in order.
    class Cursor {
      public:
        explicit Cursor(const NormalTokens& tokens) : tokens_(&tokens) { enter(0); }
        bool at_end() const { return at_ == nullptr; }
        std::uint64_t key() const { return *at_; }
        void next() {
            if (++at_ == end_)
                enter(segment_ + 1);
        }

      private:
        void enter(std::size_t segment);
        const NormalTokens* tokens_;
        std::size_t segment_ = 0;
        const std::uint64_t* at_ = nullptr;
        const std::uint64_t* end_ = nullptr;
    };

  private:
    struct Segment {
        TokenArray tokens;
        std::uint32_t lines = 0;
        std::size_t first = 0; // the index of its first token in the whole
    };
    std::vector<Segment> segments_; // none empty
    std::size_t size_ = 0;
};

// A comment of several lines: where it begins in its text (carriage
// returns before line feeds dropped) and its inner text.
struct MultiLineComment {
    std::size_t start = 0;
    std::string text;
};

// Where a token stands in its text: [start, end).
struct TokenSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};

struct NormalForm {
    NormalTokens code;                 // everything but comments
    std::vector<NormalToken> comments; // comment texts, blank runs collapsed
    // Compiler directives ("{$IFDEF X}"), each keyed with the number of code
    // tokens before it, a ";" it follows included: a comment may move among
    // the tokens, a directive must not, since it decides what the compiler
    // reads.
    std::vector<NormalToken> directives;
    std::vector<MultiLineComment> multi_line_comments;
    // With NormalFormOptions::spans: where each of `code` and `comments`
    // stands in the text.
    std::vector<TokenSpan> code_spans;
    std::vector<TokenSpan> comment_spans;
    // And which of `comments` are compiler directives, and the number of
    // code tokens before each comment, counting a ";" before it that waits
    // for the next token (`code_index` counts it after the comment).
    std::vector<bool> comment_is_directive;
    std::vector<std::uint32_t> comment_gaps;
    bool holds_external = false; // the keyword EXTERNAL is among the code tokens
    bool scan_error = false;     // a lexical error or a fatal scanner error
};

struct NormalFormOptions {
    // The marker comments that FORCE adds are not part of the program.
    bool force_markers = false;
    // Also note where each token stands (NormalForm::code_spans).
    bool spans = false;
    // Threads that may read parts of a long text at once (1: the reading
    // thread alone).
    int threads = 1;
    // The least text worth a thread of its own.
    std::size_t least_part_bytes = 128 * 1024;
    // Set by the caller when the form is no longer wanted: the reading stops
    // soon after, with a form of no use.
    const std::atomic<bool>* stop = nullptr;
};

// The normal form: keywords and identifiers in one case, numbers by exact
// value, comments without delimiters and with every blank run one blank,
// empty comments left out; the ";" that the formatter may add before END
// and UNTIL, and empty statements, are left out.  One scan of the text also
// finds its comments of several lines.
NormalForm normal_form(const DialectDef& dialect, std::string_view text,
                       const NormalFormOptions& options = {});

// Whether two normal forms are alike in every field, lines and places
// included (operator== of a token compares what the check compares).
bool identical(const NormalForm& a, const NormalForm& b);

// How many conditionals one text may have read or kept as written for want
// of a first alternative that scans or parses; each costs a scan or a run.
inline constexpr int most_verbatim_conditionals = 16;

// Adds the opening offset of a conditional to keep as written to `offsets`,
// in order; false when it is there already (keeping it did not help).
bool add_verbatim_conditional(std::vector<std::uint64_t>& offsets, std::uint64_t at);

// Where two normal forms differ: 0 when they hold the same program,
// otherwise the line of the first difference in the source (`before`).
// Tokens after the program's final full stop, which the formatter does not
// read, are not compared.
long first_difference(const NormalForm& before, const NormalForm& after);

// The line in the source (`before`) of the first compiler directive that
// stands among other tokens in `after`; 0 when every directive keeps its
// place.
long moved_directive(const NormalForm& before, const NormalForm& after);

// The formatter prints a comment that stood where its grammar takes none at
// the next place that prints comments, which may lie past other tokens.  For
// a compiler directive that changes what the compiler reads.  This puts every
// comment of `formatted` that stands among other tokens than in `source`
// back between the tokens it stood between there, on a line of its own if
// it stood on one, and keeps the order of all comments.  Other comments stay
// where the formatter put them, unless the order asks them to move too.  `source` is the
// source without carriage returns before line feeds.  The text comes back
// unchanged when the two do not hold the same tokens and comments, or when a
// comment cannot be put back without changing their order.
std::string put_comments_back(const DialectDef& dialect, std::string_view source,
                              std::string_view formatted, const NormalFormOptions& options = {});

// Free Pascal links a routine declared EXTERNAL without NAME by its name as
// written, letter case included, so the identifier case must not touch it.
// In extended Turbo this gives the name in each such heading of `formatted`,
// in place, the spelling it has in `source` (the source without carriage
// returns before line feeds, whose normal form is `source_form`).  Other
// texts stay as they are, and so does a text whose tokens do not match the
// source's.
void keep_external_names(const DialectDef& dialect, std::string_view source,
                         const NormalForm& source_form, std::string& formatted,
                         const NormalFormOptions& options = {});

// The line of the first token of `before` after the program's final full
// stop, which the formatter does not read; 0 when there is none (or the
// forms differ otherwise).
long text_after_program(const NormalForm& before, const NormalForm& after);

// The formatter starts each continuation line of a multi-line comment at
// the current indentation and then repeats the blanks the source had, so
// the comment drifts right on every pass.  This moves each continuation
// line by exactly the distance the comment's first line moved, so the
// comment keeps its shape and a second pass changes nothing.  Comments that
// cannot be matched with their source are left as the formatter wrote them.
// `source` is the source without carriage returns before line feeds; the
// normal forms are those of the source and of `formatted`.
std::string align_comment_continuations(std::string_view source, const NormalForm& source_form,
                                        std::string_view formatted,
                                        const NormalForm& formatted_form);

// The source text as the scanner reads it: a carriage return before a line
// feed dropped (and the run of them a line feed ends, so that the scanner
// finds none to drop in the result).
std::string without_carriage_returns(std::string_view text);

// Line (from 1) of a byte offset in a text.
long line_of_offset(std::string_view text, std::size_t offset);

// The lines of a text, without their line feeds; after a final line feed
// an empty last line.
std::vector<std::string_view> split_lines(std::string_view text);

} // namespace zefa::frontend
