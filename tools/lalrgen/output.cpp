// The statistics line, the conflict messages, the state listing and the
// generated C++ source.
#include "lalrgen.h"

#include <sstream>

namespace lalrgen {
namespace {

std::string c_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

const std::string& name_of(const Grammar& g, int symbol) {
    return g.symbols[symbol].name;
}

// Appends numbers as rows of a C array.
void append_array(std::ostringstream& out, const char* type, const char* name,
                  const std::vector<int>& values, int per_line = 16) {
    out << "constexpr " << type << " " << name << "[] = {";
    if (values.empty())
        out << "0";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i % per_line == 0)
            out << "\n    ";
        out << values[i] << (i + 1 < values.size() ? "," : "");
    }
    out << "\n};\n";
}

} // namespace

std::string item_text(const Grammar& g, const Automaton& a, int item) {
    const Rule& rule = g.rules[a.item_rule[item]];
    std::string text = name_of(g, rule.lhs) + " :";
    for (std::size_t i = 0; i <= rule.rhs.size(); ++i) {
        if (static_cast<int>(i) == a.item_dot[item])
            text += " .";
        if (i < rule.rhs.size())
            text += " " + name_of(g, rule.rhs[i]);
    }
    return text + "  (" + std::to_string(a.item_rule[item]) + ")";
}

std::string rule_text(const Grammar& g, int rule) {
    const Rule& r = g.rules[rule];
    std::string text = name_of(g, r.lhs) + " :";
    if (r.rhs.empty())
        text += " /* empty */";
    for (int sym : r.rhs)
        text += " " + name_of(g, sym);
    return text;
}

std::string statistics_line(const Grammar& g, const Automaton& a) {
    return std::string(dialect_name(g.dialect)) + ": " + std::to_string(g.terminal_count) +
           " terminals, " + std::to_string(g.nonterminal_count()) + " nonterminals, " +
           std::to_string(g.rules.size()) + " rules, " + std::to_string(a.states.size()) +
           " states, " + std::to_string(a.shift_reduce) + " shift/reduce, " +
           std::to_string(a.reduce_reduce) + " reduce/reduce" +
           (a.resolved_by_precedence > 0
                ? ", " + std::to_string(a.resolved_by_precedence) + " resolved by precedence"
                : std::string());
}

bool check_conflicts(const Grammar& g, const Automaton& a, Diagnostics& diagnostics) {
    if (a.shift_reduce == g.expected_shift_reduce && a.reduce_reduce == g.expected_reduce_reduce)
        return true;
    std::string text = std::string(dialect_name(g.dialect)) + ": " +
                       std::to_string(a.shift_reduce) + " shift/reduce and " +
                       std::to_string(a.reduce_reduce) + " reduce/reduce conflicts, but " +
                       std::to_string(g.expected_shift_reduce) + " and " +
                       std::to_string(g.expected_reduce_reduce) + " expected";
    if (g.expectation_places.empty()) {
        text += " (no %expect)";
    } else {
        text += " (%expect at";
        for (const std::string& place : g.expectation_places)
            text += " " + place;
        text += ")";
    }
    text += "; the conflicts and their states:";
    for (const Conflict& c : a.conflicts) {
        text += "\n  " + conflict_text(g, a, c);
        for (int item : a.states[c.state].kernel)
            text += "\n      " + item_text(g, a, item);
    }
    std::size_t colon = g.start_place.rfind(':');
    diagnostics.error(g.start_place.substr(0, colon), std::stoi(g.start_place.substr(colon + 1)),
                      text);
    return false;
}

std::string conflict_text(const Grammar& g, const Automaton& a, const Conflict& c) {
    std::string text =
        "state " + std::to_string(c.state) + ", token " + name_of(g, c.terminal) + ": ";
    if (c.shift) {
        text += "shift/reduce conflict: shift to state " +
                std::to_string(a.states[c.state].actions[c.terminal]) + " rather than reduce by";
    } else {
        text += "reduce/reduce conflict: reduce by rule " + std::to_string(c.chosen_rule) + " (" +
                rule_text(g, c.chosen_rule) + ") rather than by";
    }
    for (std::size_t i = 0; i < c.rules.size(); ++i)
        text += (i ? ", rule " : " rule ") + std::to_string(c.rules[i]) + " (" +
                rule_text(g, c.rules[i]) + ")";
    return text;
}

std::string report_text(const Grammar& g, const Automaton& a) {
    std::ostringstream out;
    out << statistics_line(g, a) << "\n\nRules\n\n";
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        out << "  " << r << "  " << rule_text(g, static_cast<int>(r)) << "   [" << g.rules[r].file
            << ":" << g.rules[r].line << "]\n";
    out << "\nTerminals (index, token code)\n\n";
    for (int t = 0; t < g.terminal_count; ++t)
        out << "  " << t << "  " << g.symbols[t].name << "  " << g.symbols[t].token_code << "\n";
    out << "\nNonterminals (index)\n\n";
    for (int n = g.terminal_count; n < static_cast<int>(g.symbols.size()); ++n)
        out << "  " << n - g.terminal_count << "  " << g.symbols[n].name << "\n";
    if (!a.conflicts.empty()) {
        out << "\nConflicts\n\n";
        for (const Conflict& c : a.conflicts)
            out << "  " << conflict_text(g, a, c) << "\n";
    }
    for (std::size_t s = 0; s < a.states.size(); ++s) {
        const State& st = a.states[s];
        out << "\nstate " << s;
        if (static_cast<int>(s) == a.final_state)
            out << "  (final: accept)";
        out << "\n\n";
        for (int item : st.kernel)
            out << "    " << item_text(g, a, item) << "\n";
        out << "\n";
        for (int t = 0; t < g.terminal_count; ++t) {
            int action = st.actions[t];
            if (action > 0)
                out << "    " << name_of(g, t) << "  shift, go to state " << action << "\n";
            else if (action < 0)
                out << "    " << name_of(g, t) << "  reduce by rule " << -action << " ("
                    << name_of(g, g.rules[-action].lhs) << ")\n";
        }
        if (st.default_rule > 0)
            out << "    $default  reduce by rule " << st.default_rule << " ("
                << name_of(g, g.rules[st.default_rule].lhs) << ")"
                << (st.reduce_at_once ? ", without look-ahead" : "") << "\n";
        for (const Transition& t : st.transitions)
            if (t.symbol >= g.terminal_count)
                out << "    " << name_of(g, t.symbol) << "  go to state " << t.target << "\n";
        for (const Conflict& c : a.conflicts)
            if (c.state == static_cast<int>(s))
                out << "    conflict: " << conflict_text(g, a, c) << "\n";
    }
    return out.str();
}

std::string cpp_source(const Grammar& g, const Automaton& a, const std::string& object_name,
                       const std::string& output_file, bool comments_anywhere) {
    std::ostringstream out;
    const int terminals = g.terminal_count;
    const int nonterminals = g.nonterminal_count();
    const int states = static_cast<int>(a.states.size());

    // Everything is attributed to the file's own name, as given, rather
    // than to the path it is compiled under.
    out << "#line 2 " << c_string(output_file) << "\n";
    out << "// Generated by lalrgen: the " << dialect_name(g.dialect)
        << " grammar's tables and actions.  Do not edit.\n"
        << "// " << statistics_line(g, a) << "\n\n"
        << "#include \"core/run.h\"\n"
        << "#include \"core/semantic_value.h\"\n"
        << "#include \"parser/grammar_tables.h\"\n"
        << "#include \"parser/parse_loop.h\"\n";
    for (const std::string& header : g.includes)
        out << "#include " << c_string(header) << "\n";
    out << "\n#include <cstdint>\n#include <utility>\n\n";
    // Inlined into an action's own small function, assigning a literal to a
    // string draws a false -Wrestrict from g++ 12 at -O3 (its bug 105329).
    out << "#if defined(__GNUC__) && !defined(__clang__)\n"
        << "#pragma GCC diagnostic ignored \"-Wrestrict\"\n"
        << "#endif\n\nnamespace zefa {\nnamespace {\n\n";

    // The actions, one function per rule, called through rule_actions.  A
    // rule whose action never names its result keeps its first component's
    // value as the result: the parse driver leaves that value where it is,
    // so such actions, and rules without one, move nothing.
    std::string text = out.str();
    out.str("");
    out.clear();
    long line = 1;
    for (char c : text)
        line += c == '\n';
    auto emit = [&](const std::string& piece) {
        for (char c : piece)
            line += c == '\n';
        out << piece;
    };
    std::vector<int> rule_flags(g.rules.size(), 0);
    std::vector<std::string> action_names(g.rules.size(), "nullptr");
    for (std::size_t r = 1; r < g.rules.size(); ++r) {
        const Rule& rule = g.rules[r];
        const int length = static_cast<int>(rule.rhs.size());
        bool keeps_first = length > 0 && !rule.is_midrule &&
                           (rule.action == nullptr || !rule.action->mentions_result);
        rule_flags[r] = (rule.action != nullptr ? 1 : 0) | (keeps_first ? 2 : 0);
        if (rule.action == nullptr)
            continue;
        action_names[r] = "action_" + std::to_string(r);
        emit("// " + rule_text(g, static_cast<int>(r)) + "\n");
        emit("void " + action_names[r] +
             "([[maybe_unused]] Run& r, [[maybe_unused]] SemanticValue* top,\n"
             "    [[maybe_unused]] SemanticValue& result) {\n");
        emit("#line " + std::to_string(rule.action->line) + " " + c_string(rule.file) + "\n");
        emit("    " + rule.action->code + "\n");
        emit("#line " + std::to_string(line + 1) + " " + c_string(output_file) + "\n");
        emit("}\n\n");
    }
    emit("constexpr RuleAction rule_actions[] = {");
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        emit(std::string(r % 6 == 0 ? "\n    " : " ") + action_names[r] + ",");
    emit("\n};\n\n");
    std::string actions = out.str();
    out.str("");
    out.clear();
    out << text << actions;

    // Tables.
    std::vector<int> token_terminal(g.max_token_code + 1, 2);
    for (int t = 0; t < terminals; ++t)
        if (g.symbols[t].token_code >= 0)
            token_terminal[g.symbols[t].token_code] = t;
    append_array(out, "std::int16_t", "token_terminal", token_terminal, 20);

    // Dense gotos: one row per nonterminal, one entry per state.
    std::vector<int> goto_table;
    goto_table.reserve(static_cast<std::size_t>(nonterminals) * states);
    for (int n = 0; n < nonterminals; ++n) {
        std::vector<int> row(states, a.goto_default[n]);
        for (const Transition& t : a.goto_exceptions[n])
            row[t.symbol] = t.target;
        goto_table.insert(goto_table.end(), row.begin(), row.end());
    }

    // A state whose only move is a unit rule without an action (variable :
    // IDENTIFIER) just replaces itself on the stack by the goto over the
    // rule's left side, so every shift and goto into it leads straight on.
    // The automaton is unchanged: such a state reads no look-ahead, so it
    // can neither detect an error nor be the state recovery resumes in.
    auto passthrough_lhs = [&](int s) {
        const State& st = a.states[s];
        if (!st.reduce_at_once || st.default_rule <= 0)
            return -1;
        const Rule& rule = g.rules[st.default_rule];
        if (rule.rhs.size() != 1 || rule.action != nullptr)
            return -1;
        return rule.lhs - terminals;
    };
    auto resolve = [&](int from, int target) {
        for (int step = 0; step < states && target > 0; ++step) {
            int lhs = passthrough_lhs(target);
            if (lhs < 0)
                break;
            target = goto_table[static_cast<std::size_t>(lhs) * states + from];
        }
        return target;
    };
    std::vector<int> resolved_goto(goto_table.size());
    for (int n = 0; n < nonterminals; ++n)
        for (int p = 0; p < states; ++p) {
            std::size_t i = static_cast<std::size_t>(n) * states + p;
            resolved_goto[i] = resolve(p, goto_table[i]);
        }

    out << "\n// One row per state, one column per terminal.\n";
    out << "constexpr std::int16_t action[] = {\n";
    for (int s = 0; s < states; ++s) {
        out << "    ";
        for (int t = 0; t < terminals; ++t) {
            int entry = a.states[s].actions[t];
            if (entry > 0 && entry != a.final_state)
                entry = resolve(s, entry);
            // The default rule is written out, so that the loop reads one
            // entry; only the error token's column (terminal 1) keeps 0 for
            // "none".
            if (entry == 0 && t != 1)
                entry = -a.states[s].default_rule;
            out << entry << ",";
        }
        out << " // " << s << "\n";
    }
    out << "};\n\n";
    std::vector<int> defaults, at_once, at_once_rule;
    for (const State& st : a.states) {
        defaults.push_back(st.default_rule);
        at_once.push_back(st.reduce_at_once ? 1 : 0);
        at_once_rule.push_back(st.reduce_at_once ? st.default_rule : 0);
    }
    append_array(out, "std::int16_t", "default_rule", defaults);
    append_array(out, "std::uint8_t", "reduce_at_once", at_once, 32);
    append_array(out, "std::int16_t", "goto_table", resolved_goto, 24);

    std::vector<int> lhs, length;
    for (const Rule& rule : g.rules) {
        lhs.push_back(rule.lhs - terminals);
        length.push_back(static_cast<int>(rule.rhs.size()));
    }
    append_array(out, "std::int16_t", "rule_lhs", lhs);
    append_array(out, "std::int16_t", "rule_length", length);
    append_array(out, "std::uint8_t", "rule_flags", rule_flags, 32);
    append_array(out, "std::int16_t", "at_once_rule", at_once_rule);
    out << "constexpr RuleStep rule_steps[] = {";
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        out << (r % 6 == 0 ? "\n    " : " ") << "{" << lhs[r] * states << ", " << length[r] << ", "
            << rule_flags[r] << "},";
    out << "\n};\n\n";

    out << "constexpr const char* symbol_names[] = {";
    for (std::size_t i = 0; i < g.symbols.size(); ++i)
        out << (i % 8 == 0 ? "\n    " : " ") << c_string(g.symbols[i].name) << ",";
    out << "\n};\n\n";

    // The tables as a constant for the parse loop, and the same with the
    // loop for everyone else.
    auto tables = [&](const std::string& name, const std::string& parse) {
        out << "    " << c_string(name) << ",\n"
            << "    " << terminals << ", " << nonterminals << ", " << g.rules.size() << ", "
            << states << ", " << a.final_state << ", " << g.max_token_code << ",\n"
            << "    token_terminal, action, default_rule, reduce_at_once,\n"
            << "    goto_table,\n"
            << "    rule_lhs, rule_length, rule_flags,\n"
            << "    at_once_rule, rule_steps,\n"
            << "    rule_actions,\n"
            << "    " << parse << ",\n"
            << "    symbol_names,\n"
            << (comments_anywhere ? "    true,\n" : "") << "};\n\n";
    };
    out << "constexpr GrammarTables tables = {\n";
    tables(object_name, "nullptr");
    // A program with every grammar calls the scanner from every parse loop,
    // and the compiler then keeps the scanner's common path out of the
    // extended grammars' larger loops (their comment checks): flattened, it
    // is inlined there too.
    out << (comments_anywhere ? "[[gnu::flatten]] " : "")
        << "ParseResult parse(Run& r, ParseState& p, int (*next)(Run& r)) {\n"
        << "    if (next == nullptr)\n"
        << "        return parse_loop::run_parser<tables>(r, p, [](Run& run) { return "
           "next_token(run); });\n"
        << "    return parse_loop::run_parser<tables>(r, p, next);\n"
        << "}\n\n} // namespace\n\n";
    out << "extern const GrammarTables " << object_name << ";\n"
        << "const GrammarTables " << object_name << " = {\n";
    tables(object_name, "parse");
    out << "} // namespace zefa\n";
    return out.str();
}

} // namespace lalrgen
