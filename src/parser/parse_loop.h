// The LALR(1) parse loop, instantiated in each generated grammar with that
// grammar's tables.
#pragma once

#include "core/real_literal.h"
#include "core/run.h"
#include "parser/comment_hold.h"
#include "parser/grammar_tables.h"
#include "parser/messages.h"
#include "parser/parse_state.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zefa::parse_loop {

constexpr std::size_t initial_stack_size = 200;
constexpr std::size_t max_stack_size = 10000;

// What the loop of a grammar without comments anywhere keeps of them.
struct NoCommentRun {};

// A popped value keeps a small buffer in its slot for the slot's next value
// and gives a larger one back.
inline void drop(SemanticValue& value) {
    value.text.drop();
}

// Doubles the stacks, up to max_stack_size; false when they are full.
[[gnu::cold, gnu::noinline]] inline bool grow_stacks(Run& r, ParseState& p) {
    const std::size_t capacity = p.states.size();
    if (capacity == max_stack_size) {
        syntax_error(r, "parser stack overflow");
        return false;
    }
    p.states.resize(std::min(capacity * 2, max_stack_size));
    p.values.resize(p.states.size());
    return true;
}

// Parses from where `p` stands until the source is accepted or given up, the
// stack overflows, or a token scanned at r.pause_offset or beyond is to be
// shifted (Paused: `p` then stands before that shift, and
// the parse goes on when called again with a later pause_offset).  The
// stacks are arrays of `capacity` entries with `top` the index of the
// topmost one, so that pushes and pops are index steps and slots above the
// top keep their (small) buffers for reuse.  A template over the token
// source, so that the real one, next_token, is called directly.
template <const GrammarTables& g, typename Source>
ParseResult run_parser(Run& r, ParseState& p, Source next) {
    constexpr int terminals = g.terminal_count;
    constexpr int real_terminal = terminal_of(g, tok::REAL);

    if (!p.started) {
        p.started = true;
        r.parser.error_count = 0;
        r.parser.recovery_countdown = 0;
        p.states.assign(initial_stack_size, 0);
        p.values.assign(initial_stack_size, SemanticValue());
        p.top = 0;
        p.lookahead = no_lookahead;
    }
    // After every push there is room for one more entry (only shifts and
    // empty rules push, so only they test it), and so there is on entry.
    if (p.top + 1 >= p.states.size() && !grow_stacks(r, p))
        return ParseResult::StackOverflow;
    int lookahead = p.lookahead; // a terminal index
    std::size_t capacity = p.states.size();
    // The stacks' elements, set again whenever they grow.
    std::int16_t* states = p.states.data();
    SemanticValue* values = p.values.data();
    std::size_t top = p.top;
    int state = states[top];
    // A shift of a token scanned from here on takes the slow path, which
    // tests for the pause and counts down an error's recovery: at once
    // while the recovery counts down, at the pause offset otherwise.
    auto slow_shifts_from = [&r] { return r.parser.recovery_countdown > 0 ? 0 : r.pause_offset; };
    std::uint64_t slow_shift_offset = slow_shifts_from();
    // The result of a rule whose action sets it.
    SemanticValue result;
    // Where comments may stand anywhere, a comment look-ahead is checked
    // before the automaton acts on it; the other grammars' loop is without.
    constexpr bool comments_anywhere = g.comments_anywhere;
    auto comments = [] {
        if constexpr (comments_anywhere)
            return CommentRun(g);
        else
            return NoCommentRun{};
    }();
    if constexpr (comments_anywhere) {
        if (lookahead == comments.comment_terminal &&
            hold_unshiftable_comment(r, g, states, top, comments))
            lookahead = no_lookahead;
    }

    for (;;) {
        // A state whose rule is taken without a look-ahead reads none; with
        // a look-ahead at hand, its action row holds the same rule.
        int rule = lookahead == no_lookahead ? g.at_once_rule[state] : 0;
        if (rule == 0) {
            if (lookahead == no_lookahead) {
                lookahead = terminal_of(g, next(r));
                if constexpr (comments_anywhere) {
                    if (lookahead == comments.comment_terminal) {
                        if (hold_unshiftable_comment(r, g, states, top, comments)) {
                            lookahead = no_lookahead;
                            continue;
                        }
                    } else if (comments.open) {
                        // Comments the grammar took that this token cannot
                        // follow, though it could follow without them, are
                        // held instead, before any reduction acts on them.
                        if (release_taken_comments(r, g, states, top, lookahead, comments)) {
                            while (top > comments.mark_top)
                                drop(values[top--]);
                            state = states[top];
                            continue;
                        }
                    }
                }
            }
            int action = g.action[state * terminals + lookahead];
            if (action > 0) {
                int next_lookahead = no_lookahead;
                if (lookahead == terminal_end) [[unlikely]] {
                    // The end of input is shifted only to accept, and stays
                    // the look-ahead otherwise.
                    if (action == g.final_state)
                        return ParseResult::Accepted;
                    next_lookahead = terminal_end;
                    if (r.parser.recovery_countdown > 0) {
                        --r.parser.recovery_countdown;
                        slow_shift_offset = slow_shifts_from();
                    }
                } else if (token_offset(r.scanner) >= slow_shift_offset) [[unlikely]] {
                    if (token_offset(r.scanner) >= r.pause_offset && token_was_scanned(r.scanner)) {
                        p.top = top;
                        p.lookahead = lookahead;
                        return ParseResult::Paused;
                    }
                    if (r.parser.recovery_countdown > 0) {
                        --r.parser.recovery_countdown;
                        slow_shift_offset = slow_shifts_from();
                    }
                }
                state = action;
                states[++top] = static_cast<std::int16_t>(state);
                // The token's text is copied into the slot's buffer; the
                // scanner keeps its own for the next token.  A REAL goes on
                // as its written form; a real left by a REAL that was never
                // shifted is dropped with the next token.
                SemanticValue& value = values[top];
                TokenValue& token = r.scanner.token_value;
                value.text.assign(token.text.data(), token.text.size());
                token.text.clear();
                if (!token.real.empty()) [[unlikely]] {
                    if (lookahead == real_terminal)
                        value.text = real_text(token.real);
                    token.real.clear();
                }
                value.saved_extra_indent = 0;
                lookahead = next_lookahead;
                goto pushed;
            }
            rule = -action;
            if (rule == 0) {
                // Syntax error.
                if (r.parser.recovery_countdown == 0) {
                    ++r.parser.error_count;
                    syntax_error(r, "parse error");
                }
                if (r.parser.recovery_countdown == 3) {
                    if (lookahead == terminal_end)
                        return ParseResult::GaveUp;
                    lookahead = no_lookahead;
                    token_discarded(r);
                }
                r.parser.recovery_countdown = 3;
                slow_shift_offset = slow_shifts_from();
                for (;;) {
                    action = g.action[state * terminals + terminal_error];
                    if (action != 0)
                        break;
                    if (top == 0)
                        return ParseResult::GaveUp;
                    drop(values[top]);
                    --top;
                    state = states[top];
                }
                if (action > 0) {
                    if (action == g.final_state)
                        return ParseResult::Accepted;
                    // Shifting the error token leaves the countdown alone;
                    // the token carries a copy of the look-ahead's value.
                    state = action;
                    states[++top] = static_cast<std::int16_t>(state);
                    values[top].text = r.scanner.token_value.text;
                    values[top].saved_extra_indent = 0;
                    goto pushed;
                }
                rule = -action;
            }
        }

        // Reduce.
        {
            const RuleStep step = g.rule_steps[rule];
            const std::size_t length = step.length;
            if (step.flags & rule_keeps_first) {
                // The first component's slot becomes the result's slot as it is.
                if (step.flags & rule_has_action)
                    g.rule_actions[rule](r, &values[top], result);
                for (std::size_t i = 1; i < length; ++i)
                    drop(values[top--]);
            } else {
                if ((step.flags & rule_has_action) && length == 0) {
                    // The free slot above the top (there always is one)
                    // takes the result directly.
                    SemanticValue& value = values[top + 1];
                    value.text.clear();
                    value.saved_extra_indent = 0;
                    g.rule_actions[rule](r, &values[top], value);
                    ++top;
                } else if (step.flags & rule_has_action) {
                    result.text.clear();
                    result.saved_extra_indent = 0;
                    g.rule_actions[rule](r, &values[top], result);
                    for (std::size_t i = 0; i < length; ++i)
                        drop(values[top--]);
                    SemanticValue& value = values[++top];
                    value.text.swap(result.text);
                    value.saved_extra_indent = result.saved_extra_indent;
                } else {
                    // An empty rule without an action: an empty value.
                    for (std::size_t i = 0; i < length; ++i)
                        drop(values[top--]);
                    SemanticValue& value = values[++top];
                    value.text.clear();
                    value.saved_extra_indent = 0;
                }
            }
            state = g.goto_table[step.goto_row + states[top - 1]];
            states[top] = static_cast<std::int16_t>(state);
            if (length != 0)
                continue;
        }

    pushed: // a state was just pushed
        if (top + 1 == capacity) [[unlikely]] {
            if (!grow_stacks(r, p))
                return ParseResult::StackOverflow;
            capacity = p.states.size();
            states = p.states.data();
            values = p.values.data();
        }
    }
}

} // namespace zefa::parse_loop
