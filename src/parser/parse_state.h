// Where a parse stands: its stacks and its look-ahead, kept outside the parse
// loop so that a parse can stop before a token and go on later, or be taken
// over by another run.
#pragma once

#include "core/semantic_value.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zefa {

// How a parse ended: the source accepted (also after syntax errors it
// recovered from), given up, the stack overflowed, or stopped before a token
// at the run's pause_offset, to go on later.
enum class ParseResult : unsigned char { Accepted, GaveUp, StackOverflow, Paused };

// ParseState::lookahead before the look-ahead token is read.
constexpr int no_lookahead = -1;

struct ParseState {
    // The stacks are arrays with `top` the index of the topmost entry; slots
    // above it keep their (small) buffers for reuse.
    std::vector<std::int16_t> states;
    std::vector<SemanticValue> values;
    std::size_t top = 0;
    int lookahead = no_lookahead; // a terminal index
    bool started = false;
};

// The same stacks up to their tops.
inline bool same_stacks(const ParseState& a, const ParseState& b) {
    if (a.started != b.started || a.top != b.top)
        return false;
    if (!a.started)
        return true;
    for (std::size_t i = 0; i <= a.top; ++i)
        if (a.states[i] != b.states[i] || !(a.values[i] == b.values[i]))
            return false;
    return true;
}

// The same stacks and the same look-ahead.
inline bool same_parse_state(const ParseState& a, const ParseState& b) {
    return a.lookahead == b.lookahead && same_stacks(a, b);
}

} // namespace zefa
