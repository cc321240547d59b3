// The comment buffer: comments collected by the grammar until an action
// decides where they go and flushes them.
#pragma once

#include "core/comment_buffer.h"
#include "core/run.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zefa {

// comment_list -> (empty), optional_comment -> (empty)
void reset_comments(Run& r);
// comment_list -> comment_list COMMENT: appended after a separator, unless
// the buffer is empty.
void add_comment(Run& r, std::string&& text);
// optional_comment -> COMMENT: appended without a separator.
void append_comment(Run& r, std::string&& text);

// The line breaks around flushed comments: Before puts them on a new line
// (else after a blank), After ends their line.
enum class Break : unsigned char { None = 0, Before = 1, After = 2 };

constexpr Break operator|(Break a, Break b) {
    return static_cast<Break>(static_cast<unsigned char>(a) | static_cast<unsigned char>(b));
}
constexpr bool has_break(Break set, Break which) {
    return (static_cast<unsigned char>(set) & static_cast<unsigned char>(which)) != 0;
}

// Whether comments wait to be printed: collected ones (other than a single
// empty one) or held ones.  Most statements find none, so the flushes below
// test this before calling.
inline bool comments_waiting(const Run& r) {
    return !r.comments.empty() || r.held_comments.count != 0;
}
// What the flushes below do when comments wait or a marker is due.
void flush_comment_group(Run& r, Break breaks, bool expected);

// Prints the held comments (output/held_comments.h) and the collected ones,
// and empties the buffer; nothing when there are none.
inline void flush_comment(Run& r, Break breaks) {
    if (comments_waiting(r)) [[unlikely]]
        flush_comment_group(r, breaks, false);
}
// The same where the layout expects a comment: with the FORCE option, a
// marker stands in for a missing one.
inline void flush_expected_comment(Run& r, Break breaks) {
    if (comments_waiting(r) || r.options.force_comments) [[unlikely]]
        flush_comment_group(r, breaks, true);
}

// One comment in the delimiters of the comment style.
void print_one_comment(Run& r, std::string_view text);

} // namespace zefa
