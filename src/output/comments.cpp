#include "output/comments.h"

#include "core/run.h"
#include "output/held_comments.h"
#include "output/writer.h"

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

// A comment is written in the chosen style unless its text holds that
// style's closing delimiter, which would end it early and turn the rest of
// it into program text; such a comment takes the other style.
bool use_braces(CommentStyle style, std::string_view text) {
    bool braces = style == CommentStyle::Braces;
    if (braces && text.find('}') != std::string_view::npos)
        return false;
    if (!braces && text.find("*)") != std::string_view::npos)
        return text.find('}') == std::string_view::npos;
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
    bool braces = use_braces(r.options.comment_style, text);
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
    if (after_held || has_break(breaks, Break::Before))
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
