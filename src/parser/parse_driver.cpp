#include "parser/parse_driver.h"

#include "driver/run.h"
#include "parser/grammar_tables.h"
#include "parser/messages.h"
#include "scanner/scanner.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace zefa {
namespace {

constexpr std::size_t initial_stack_size = 200;
constexpr std::size_t max_stack_size = 10000;
constexpr int no_lookahead = -1;

} // namespace

int parse_program(Run& r) {
    return parse_tokens(r, next_token);
}

int parse_tokens(Run& r, TokenSource next) {
    const GrammarTables& g = *r.dialect.grammar;
    const int terminals = g.terminal_count;

    r.error_count = 0;
    r.recovery_countdown = 0;
    int lookahead = no_lookahead; // a terminal index

    // Both stacks keep their capacity reserved, so a push never allocates
    // and values only move.
    std::size_t capacity = initial_stack_size;
    std::vector<std::int16_t> states;
    std::vector<SemanticValue> values;
    states.reserve(capacity);
    values.reserve(capacity);
    states.push_back(0);
    values.emplace_back();
    int state = 0;
    int rule = 0;

    for (;;) {
        // A state was just pushed.
        if (states.size() == capacity) {
            if (capacity == max_stack_size) {
                syntax_error(r, "parser stack overflow");
                return 2;
            }
            capacity = std::min(capacity * 2, max_stack_size);
            states.reserve(capacity);
            values.reserve(capacity);
        }

        int action = 0;
        if (g.reduce_at_once[state]) {
            rule = g.default_rule[state];
        } else {
            if (lookahead == no_lookahead) lookahead = terminal_of(g, next(r));
            action = g.action[state * terminals + lookahead];
            if (action > 0) {
                if (action == g.final_state) return 0;
                // The end of input stays the look-ahead.
                if (lookahead != terminal_end) lookahead = no_lookahead;
                state = action;
                states.push_back(static_cast<std::int16_t>(state));
                values.push_back(std::move(r.lookahead_value));
                r.lookahead_value.text.clear(); // a token without a text carries none
                if (r.recovery_countdown > 0) --r.recovery_countdown;
                continue;
            }
            rule = action < 0 ? -action : g.default_rule[state];
        }

        if (rule == 0) {
            // Syntax error.
            if (r.recovery_countdown == 0) {
                ++r.error_count;
                syntax_error(r, "parse error");
            }
            if (r.recovery_countdown == 3) {
                if (lookahead == terminal_end) return 1;
                lookahead = no_lookahead;
            }
            r.recovery_countdown = 3;
            for (;;) {
                action = g.action[state * terminals + terminal_error];
                if (action != 0) break;
                if (states.size() == 1) return 1;
                states.pop_back();
                values.pop_back();
                state = states.back();
            }
            if (action > 0) {
                if (action == g.final_state) return 0;
                // Shifting the error token leaves the countdown alone; the
                // token carries a copy of the look-ahead's value.
                state = action;
                states.push_back(static_cast<std::int16_t>(state));
                values.push_back(r.lookahead_value);
                continue;
            }
            rule = -action;
        }

        // Reduce.
        const int length = g.rule_length[rule];
        SemanticValue result;
        g.reduce_action(r, rule, &values.back(), result);
        states.resize(states.size() - length);
        values.resize(values.size() - length);
        state = goto_state(g, g.rule_lhs[rule], states.back());
        states.push_back(static_cast<std::int16_t>(state));
        values.push_back(std::move(result));
    }
}

} // namespace zefa
