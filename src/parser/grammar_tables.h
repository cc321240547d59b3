// The LALR(1) tables and actions of one grammar, as lalrgen writes them.
// Each zefa-<dialect> program links exactly one generated grammar.
#pragma once

#include <cstdint>

namespace zefa {

struct Run;
struct SemanticValue;

// Runs the action of `rule`.  `top` is the value of the topmost stack entry;
// the rule's i-th of n components is top[i - n].  The action sets `result`,
// the value that the rule's left-hand side carries onward.
using ReduceAction = void (*)(Run& r, int rule, SemanticValue* top, SemanticValue& result);

// Terminal indices every grammar shares.
constexpr int terminal_end = 0;       // end of input
constexpr int terminal_error = 1;     // the error token
constexpr int terminal_undefined = 2; // any code the grammar does not use

struct GrammarTables {
    const char* name;
    int terminal_count;
    int nonterminal_count; // $accept and the hidden mid-rule symbols included
    int rule_count;        // rule 0 is $accept : start $end
    int state_count;
    int final_state; // reached by shifting the end of input: accept
    int max_token_code;

    // Token code 0..max_token_code -> terminal index.
    const std::int16_t* token_terminal;
    // action[state * terminal_count + terminal]: s > 0 shifts to state s,
    // -k reduces by rule k, 0 takes the state's default rule.
    const std::int16_t* action;
    // Per state: the default rule, 0 when an unlisted token is an error.
    const std::int16_t* default_rule;
    // Per state: 1 when the default rule is the only possible action, so it
    // is taken without reading a look-ahead.
    const std::uint8_t* reduce_at_once;

    // Gotos by nonterminal: goto_from/goto_to[goto_first[n] .. goto_first[n+1])
    // list the states whose target differs from goto_default[n], sorted by
    // the source state.
    const std::int16_t* goto_default;
    const std::int32_t* goto_first;
    const std::int16_t* goto_from;
    const std::int16_t* goto_to;

    // Per rule: left-hand side (nonterminal index) and number of components.
    const std::int16_t* rule_lhs;
    const std::int16_t* rule_length;

    ReduceAction reduce_action;

    // Terminals, then nonterminals: for messages and tests.
    const char* const* symbol_names;
};

// The terminal index of a token code; codes outside the grammar map to the
// undefined marker, which no state accepts.
inline int terminal_of(const GrammarTables& g, int code) {
    if (code <= 0) return terminal_end;
    if (code > g.max_token_code) return terminal_undefined;
    return g.token_terminal[code];
}

// The state reached from `state` over nonterminal `lhs`.
inline int goto_state(const GrammarTables& g, int lhs, int state) {
    int low = g.goto_first[lhs];
    int high = g.goto_first[lhs + 1];
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (g.goto_from[middle] < state)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < g.goto_first[lhs + 1] && g.goto_from[low] == state) return g.goto_to[low];
    return g.goto_default[lhs];
}

extern const GrammarTables grammar_vax;
extern const GrammarTables grammar_turbo;
extern const GrammarTables grammar_std;

} // namespace zefa
