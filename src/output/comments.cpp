#include "output/comments.h"

#include "core/run.h"
#include "output/held_comments.h"
#include "output/writer.h"

#include <cctype>

namespace zefa {

void reset_comments(Run& r) {
    r.comments.clear();
}

void add_comment(Run& r, std::string&& text) {
    CommentBuffer& buffer = r.comments;
    if (buffer.empty()) {
        buffer.clear();
        note_collected_group(r);
    }
    buffer.push(text);
}

void append_comment(Run& r, std::string&& text) {
    if (r.comments.empty())
        note_collected_group(r);
    r.comments.extend_last(text);
}

namespace {

// Whether every "}" of the text closes a "{" before it and every "{" is
// closed: such a text stays one comment in braces where they nest.
bool braces_balance(std::string_view text) {
    std::size_t depth = 0;
    for (char c : text) {
        if (c == '{')
            ++depth;
        else if (c == '}' && depth-- == 0)
            return false;
    }
    return depth == 0;
}

bool line_ends_with_comment(const Run& r) {
    return r.output.ends_with("*)") || r.output.ends_with("}");
}

// "$IF ..." and "$ELSEIF ...", in any case.
bool conditional_expression_directive(std::string_view text) {
    auto starts_with_word = [text](std::string_view word) {
        if (text.size() < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if ((text[i] | 0x20) != word[i])
                return false;
        if (text.size() == word.size())
            return true;
        const unsigned char next = static_cast<unsigned char>(text[word.size()]);
        return !(std::isalnum(next) || next == '_');
    };
    return starts_with_word("$if") || starts_with_word("$elseif");
}

// A comment is written in the chosen style unless its text holds that
// style's closing delimiter, which would end it early and turn the rest of
// it into program text; such a comment takes the other style.  A nested
// brace comment may hold both delimiters: where braces nest, its own
// braces keep it whole, and a "{" that nothing closes would open a comment
// that runs on past the end of this one.
bool use_braces(CommentStyle style, std::string_view text, bool nested_braces) {
    bool braces = style == CommentStyle::Braces;
    if (braces && text.find('}') != std::string_view::npos)
        return nested_braces && text.find("*)") != std::string_view::npos && braces_balance(text);
    if (braces && nested_braces && !braces_balance(text))
        return text.find("*)") != std::string_view::npos;
    if (!braces && text.find("*)") != std::string_view::npos)
        return text.find('}') == std::string_view::npos || (nested_braces && braces_balance(text));
    return braces;
}

void print_comment_text(Run& r, std::string_view text) {
    for (;;) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            print(r, text);
            return;
        }
        print(r, text.substr(0, end));
        new_line(r);
        text.remove_prefix(end + 1);
    }
}

} // namespace

void print_one_comment(Run& r, std::string_view text) {
    if (text.starts_with(verbatim_comment_mark)) {
        print(r, text.substr(verbatim_comment_mark.size()));
        return;
    }
    bool braces = use_braces(r.options.comment_style, text,
                             r.scanner.nested_braces && !r.scanner.flat_braces);
    // Free Pascal reads the expression of a conditional directive up to "}"
    // only: "(*$IF x*)" does not compile, so the extended Turbo dialect keeps
    // such a directive in braces.
    if (!braces && r.dialect.dialect == Dialect::TurboExt &&
        conditional_expression_directive(text) && text.find('}') == std::string_view::npos)
        braces = true;
    // Most comments are one line: printed with their delimiters in one
    // piece, the delimiters copied as the constants they are.
    if (text.find('\n') == std::string_view::npos) {
        if (braces)
            print_parts(r, {"{", text, "}"});
        else
            print_parts(r, {"(*", text, "*)"});
        return;
    }
    print(r, braces ? "{" : "(*");
    print_comment_text(r, text);
    print(r, braces ? "}" : "*)");
}

namespace {

// Held comments lead the group, but for those held after it began, which
// follow it; with none collected the held ones are the group.  `expected`:
// with the FORCE option, a marker stands in for a missing comment.
void flush_group(Run& r, Break breaks, bool expected) {
    CommentBuffer& buffer = r.comments;
    const CommentBuffer held_after =
        buffer.empty() ? CommentBuffer() : take_held_after_collected(r);
    const bool after_held = print_held_comments(r, breaks);
    if (buffer.empty()) {
        if (after_held) {
            buffer.clear();
            if (has_break(breaks, Break::After))
                new_line(r);
            return;
        }
        if (!expected || !r.options.force_comments)
            return;
        buffer.clear();
        buffer.push(" MISSING COMMENT ");
    }
    // Where comments may stand anywhere, a group printed right after another
    // on the same line continues it, as one group would: on a line of its own.
    if (after_held || has_break(breaks, Break::Before) ||
        (is_extended(r.dialect.dialect) && line_ends_with_comment(r)))
        new_line(r);
    else
        print(r, " ");
    bool first = true;
    buffer.for_each([&](std::string_view text) {
        if (!first)
            new_line(r);
        first = false;
        print_one_comment(r, text);
    });
    held_after.for_each([&](std::string_view text) {
        new_line(r);
        print_one_comment(r, text);
    });
    if (has_break(breaks, Break::After))
        new_line(r);
    buffer.clear();
}

} // namespace

void flush_comment_group(Run& r, Break breaks, bool expected) {
    flush_group(r, breaks, expected);
}

} // namespace zefa
