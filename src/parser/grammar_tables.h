// The LALR(1) tables and actions of one grammar, as lalrgen writes them.
// Each zefa-<dialect> program links exactly one generated grammar; a program
// that selects its dialect at run time links them all (driver/dialects.h).
#pragma once

#include "parser/parse_state.h"

#include <cstdint>

namespace zefa {

struct Run;
struct SemanticValue;
struct ParseState;

// Runs the action of a rule.  `top` is the value of the topmost stack
// entry; the rule's i-th of n components is top[i - n].  The action sets
// `result` (empty when the action begins), the value that the rule's
// left-hand side carries onward, unless the rule is marked rule_keeps_first.
using RuleAction = void (*)(Run& r, SemanticValue* top, SemanticValue& result);

// rule_flags bits.
constexpr std::uint8_t rule_has_action = 1; // rule_actions has a function for the rule
// The rule's value is its first component's value as the action left it; the
// action does not set `result`.
constexpr std::uint8_t rule_keeps_first = 2;

// What the parse loop needs of a rule to reduce by it, in one entry: the
// offset of its left-hand side's row in goto_table, its number of
// components and its rule_* flags.
struct RuleStep {
    std::int32_t goto_row;
    std::uint16_t length;
    std::uint8_t flags;
};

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
    // -k reduces by rule k, 0 is an error.  Where the state's default rule
    // applies, the entry holds it, except in the error token's column, where
    // 0 means the state does not shift the error token.
    const std::int16_t* action;
    // Per state: the default rule, 0 when an unlisted token is an error.
    const std::int16_t* default_rule;
    // Per state: 1 when the default rule is the only possible action, so it
    // is taken without reading a look-ahead.
    const std::uint8_t* reduce_at_once;

    // goto_table[nonterminal * state_count + state]: the state reached from
    // `state` over the nonterminal.
    const std::int16_t* goto_table;

    // Per rule: left-hand side (nonterminal index), number of components and
    // the rule_* flags below.
    const std::int16_t* rule_lhs;
    const std::int16_t* rule_length;
    const std::uint8_t* rule_flags;

    // For the parse loop, the same facts laid out by use: per state the rule
    // taken without a look-ahead (the default rule where reduce_at_once is
    // 1, otherwise 0), and per rule its RuleStep.
    const std::int16_t* at_once_rule;
    const RuleStep* rule_steps;

    // Per rule: its action, null for a rule without one.
    const RuleAction* rule_actions;
    // The parse loop over these tables (parse_loop::run_parser), reading
    // tokens from `next`, or from next_token when it is null.
    ParseResult (*parse)(Run& r, ParseState& p, int (*next)(Run& r));

    // Terminals, then nonterminals: for messages and tests.
    const char* const* symbol_names;

    // A comment the grammar has no place for is held and printed at the next
    // place that prints comments, instead of being a syntax error.
    bool comments_anywhere = false;
};

// The terminal index of a token code; codes outside the grammar map to the
// undefined marker, which no state accepts.  Code 0, the end of input, is
// $end's code and so maps to terminal_end in the table; one comparison
// tells the table's codes from the others.
constexpr int terminal_of(const GrammarTables& g, int code) {
    if (static_cast<unsigned>(code) <= static_cast<unsigned>(g.max_token_code)) [[likely]]
        return g.token_terminal[code];
    return code < 0 ? terminal_end : terminal_undefined;
}

// The state reached from `state` over nonterminal `lhs`.
inline int goto_state(const GrammarTables& g, int lhs, int state) {
    return g.goto_table[lhs * g.state_count + state];
}

extern const GrammarTables grammar_vax;
extern const GrammarTables grammar_turbo;
extern const GrammarTables grammar_std;
extern const GrammarTables grammar_vax_ext;
extern const GrammarTables grammar_turbo_ext;

} // namespace zefa
