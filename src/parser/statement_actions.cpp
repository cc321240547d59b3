#include "parser/statement_actions.h"

#include "parser/actions.h"

namespace zefa {

// ---- Statements.

void print_label(Run& r, std::string_view digits) {
    print_parts(r, {"\n", digits, " :"});
}

// Written as it stands, whatever the comment style.
void print_error_statement(Run& r) {
    new_line(r);
    print(r, "(* error *)");
}

void print_assignment(Run& r, std::string_view variable, std::string_view expression) {
    flush_comment(r, Break::Before);
    print_line(r, {variable, r.writer.assign_text, expression});
}

void print_goto(Run& r, std::string_view target) {
    flush_comment(r, Break::Before);
    new_line(r);
    print_keyword(r, "GOTO");
    print_parts(r, {" ", target});
}

void begin_compound_body(Run& r) {
    --r.writer.indent_level;
    if (r.options.begin_break)
        new_line(r);
    else
        print(r, " ");
    print_keyword(r, "BEGIN");
    ++r.writer.indent_level;
    doc_line(r, "{\n");
}

namespace {

// END on a line of its own: at the level of the statements it closes with
// ENDINDENT, else one level out; the level after it is one level out.
void print_end_line(Run& r) {
    if (!r.options.end_indent)
        --r.writer.indent_level;
    new_line(r);
    print_keyword(r, "END");
    if (r.options.end_indent)
        --r.writer.indent_level;
}

} // namespace

void end_compound_body(Run& r) {
    print_end_line(r);
    // A comment after END stays on its line.
    flush_one_comment(r, Break::None);
    ++r.writer.indent_level;
    r.parser.last_was_compound = true;
    doc_line(r, "}\n");
}

void end_empty_branch(Run& r, std::string_view owed) {
    if (owed.empty())
        return;
    print(r, owed);
    r.writer.suppress_next_break = false;
}

void end_block_statement(Run& r) {
    end_compound_body(r);
    --r.writer.indent_level;
}

// The branch label has suppressed the line break, so BEGIN stays on its line.
void begin_branch_block(Run& r) {
    new_line(r);
    print_keyword(r, "BEGIN");
    ++r.writer.indent_level;
}

void end_branch_block(Run& r) {
    --r.writer.indent_level;
    new_line(r);
    print_keyword(r, "END");
    print(r, ";");
}

// BEGIN on a line of its own at the statement's level, the statements one
// level deeper, END as a compound body's END.
void begin_compound_statement(Run& r) {
    flush_comment(r, Break::Before);
    new_line(r);
    print_keyword(r, "BEGIN");
    ++r.writer.indent_level;
    doc_line(r, "{\n");
}

void end_compound_statement(Run& r) {
    print_end_line(r);
    doc_line(r, "}\n");
}

void print_empty_controlled(Run& r) {
    r.parser.last_was_compound = false;
}

void begin_compound_body_after_comments(Run& r) {
    if (r.comments.empty()) {
        begin_compound_body(r);
        return;
    }
    flush_comment(r, Break::Before);
    --r.writer.indent_level;
    new_line(r);
    print_keyword(r, "BEGIN");
    ++r.writer.indent_level;
    doc_line(r, "{\n");
}

namespace {

// The header line of IF, WHILE, CASE: "<keyword> <phrase> <closer>", with
// the comments before it (forced) and its documentation line.  The body
// follows one level deeper.
void begin_structured(Run& r, PrintedKeyword keyword, std::string_view phrase,
                      PrintedKeyword closer, std::string_view doc_text) {
    flush_expected_comment(r, Break::Before);
    new_line(r);
    print_keyword(r, keyword);
    print_parts(r, {" ", phrase, " "});
    print_keyword(r, closer);
    doc_line(r, doc_text);
    ++r.writer.indent_level;
    ++r.side_files.doc_level;
}

} // namespace

void begin_if(Run& r, std::string_view condition) {
    begin_structured(r, "IF", condition, "THEN", "IF ()\n");
}

// ELSE joins the END of a compound body only when BEGIN does not start lines.
void print_else(Run& r) {
    --r.writer.indent_level;
    --r.side_files.doc_level;
    if (r.parser.last_was_compound && !r.options.begin_break)
        print(r, " ");
    else
        new_line(r);
    print_keyword(r, "ELSE");
    doc_line(r, "ELSE\n");
    ++r.writer.indent_level;
    ++r.side_files.doc_level;
}

void begin_while(Run& r, std::string_view condition) {
    begin_structured(r, "WHILE", condition, "DO", "WHILE ()\n");
}

void begin_for(Run& r, std::string_view variable, std::string_view start, PrintedKeyword direction,
               std::string_view limit) {
    flush_expected_comment(r, Break::Before);
    new_line(r);
    print_keyword(r, "FOR");
    print_parts(r, {" ", variable, r.writer.assign_text, start, " "});
    print_keyword(r, direction);
    print_parts(r, {" ", limit, " "});
    print_keyword(r, "DO");
    doc_line(r, "FOR ()\n");
    ++r.writer.indent_level;
    ++r.side_files.doc_level;
}

void end_structured_statement(Run& r) {
    --r.writer.indent_level;
    --r.side_files.doc_level;
}

void begin_case(Run& r, std::string_view selector) {
    begin_structured(r, "CASE", selector, "OF", "CASE ()\n");
}

void end_case(Run& r) {
    end_structured_statement(r);
    new_line(r);
    print_keyword(r, "END");
}

// The branch's first statement stays on the label's line; its further lines
// are aligned after the label.
void begin_case_branch(Run& r, std::string_view labels) {
    flush_comment(r, Break::Before);
    new_line(r);
    print_parts(r, {labels, " : "});
    r.writer.extra_indent = static_cast<int>(labels.size()) + 3;
    r.writer.suppress_next_break = true;
}

// The statements after a default branch's first stand under it, after the
// keyword as printed and its blank.
void align_default_statements(Run& r, std::string_view keyword, std::string_view translated) {
    r.writer.extra_indent =
        static_cast<int>((r.options.translate ? translated : keyword).size()) + 1;
}

void begin_default_branch(Run& r, PrintedKeyword keyword, PrintedKeyword translated) {
    flush_comment(r, Break::Before);
    new_line(r);
    print_keyword(r, r.options.translate ? translated : keyword);
    print(r, " ");
    r.writer.extra_indent = static_cast<int>(keyword.upper().size()) + 3;
    r.writer.suppress_next_break = true;
}

std::string directive_text(Run& r, std::string_view word, std::string_view argument) {
    std::string upper(word);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::string directive = cat({"%", upper});
    warn(r, directive);
    return cat({"%", keyword_text(r, upper), " ", argument});
}

void begin_repeat(Run& r) {
    flush_expected_comment(r, Break::Before);
    new_line(r);
    print_keyword(r, "REPEAT");
    doc_line(r, "REPEAT {\n");
    ++r.writer.indent_level;
    ++r.side_files.doc_level;
}

void print_until(Run& r, std::string_view condition) {
    end_structured_statement(r);
    new_line(r);
    print_keyword(r, "UNTIL");
    print_parts(r, {" ", condition});
    doc_line(r, "} UNTIL ()\n");
}

void begin_with(Run& r, std::string_view variable) {
    flush_comment(r, Break::Before);
    new_line(r);
    print_keyword(r, "WITH");
    print_parts(r, {" ", variable, " "});
    print_keyword(r, "DO");
    ++r.writer.indent_level;
}

// ---- Calls.

std::size_t top_level_comma(std::string_view text, int n) {
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\'') {
            // A doubled quote inside a string closes and reopens it.
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (c == ',' && depth == 0 && --n == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

namespace {

bool is_identifier(std::string_view text) {
    if (text.empty())
        return false;
    auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!letter(text[0]))
        return false;
    for (char c : text)
        if (!letter(c) && !digit(c))
            return false;
    return true;
}

// An unsigned number as the formatter writes it: digits, an optional
// fraction, an optional exponent with its signs.
bool is_unsigned_number(std::string_view text) {
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > start;
    };
    if (!digits())
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        while (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

// turbo INC and DEC become assignments: "v := v+1", or with a step
// "v := v+step", the step in parentheses unless it is a single name or number.
void print_increment(Run& r, Text& arguments, char sign) {
    case_copy(r.options.identifier_case, arguments, arguments.data());
    std::string_view all = arguments;
    std::size_t comma = top_level_comma(all, 1);
    std::string_view variable = all.substr(0, comma);
    std::string step = "1";
    if (comma != std::string_view::npos) {
        std::string_view given = all.substr(comma + 1);
        if (is_identifier(given) || is_unsigned_number(given))
            step = given;
        else
            step = cat({"(", given, ")"});
    }
    flush_comment(r, Break::Before);
    new_line(r);
    print_parts(r, {variable, r.writer.assign_text, variable, std::string_view(&sign, 1), step});
}

// Rewrites a vax call into its turbo form.
void translate_vax_call(Run& r, const std::string& upper, Text& name, Text& arguments) {
    if (upper == "OPEN") {
        name = identifier_text(r, "ASSIGN");
        std::size_t cut = top_level_comma(arguments, 2);
        if (cut != std::string::npos)
            arguments.resize(cut);
    } else if (upper == "WRITEV") {
        name = identifier_text(r, "STR");
    } else if (upper == "READV") {
        name = identifier_text(r, "VAL");
    }
}

// Rewrites a turbo call into its vax form; false when the call has been
// printed as an assignment instead.
bool translate_turbo_call(Run& r, const std::string& upper, Text& name, Text& arguments) {
    if (upper == "ASSIGN") {
        name = identifier_text(r, "OPEN");
        append_joined(arguments, ",", keyword_text(r, "UNKNOWN"));
    } else if (upper == "STR") {
        name = identifier_text(r, "WRITEV");
    } else if (upper == "VAL") {
        name = identifier_text(r, "READV");
    } else if (upper == "INC" || upper == "DEC") {
        print_increment(r, arguments, upper == "INC" ? '+' : '-');
        return false;
    }
    return true;
}

} // namespace

void print_procedure_call(Run& r, Text& name, CallForm form, Text* arguments) {
    if (form == CallForm::Arguments && r.options.translate) {
        std::string upper = upper_copy(name);
        const Dialect base = base_dialect(r.dialect.dialect);
        if (base == Dialect::Vax)
            translate_vax_call(r, upper, name, *arguments);
        else if (base == Dialect::Turbo && !translate_turbo_call(r, upper, name, *arguments))
            return;
    }
    flush_comment(r, Break::Before);
    const bool with_arguments = form == CallForm::Arguments;
    print_line(r, {name,
                   form == CallForm::Empty ? "()"
                   : with_arguments        ? "("
                                           : "",
                   with_arguments ? std::string_view(*arguments) : "", with_arguments ? ")" : ""});
    write_call(r, "procedure", name);
    if (r.options.document)
        classify_io_call(r, name);
}

std::string function_call_text(Run& r, Text& name, Text* arguments) {
    // vax IADDRESS(v) is turbo's @v; it is an operator there, not a call.
    if (arguments != nullptr && r.options.translate &&
        base_dialect(r.dialect.dialect) == Dialect::Vax && upper_copy(name) == "IADDRESS")
        return cat({"@", *arguments});
    write_call(r, "function", name);
    if (arguments == nullptr)
        return cat({name, "()"});
    return cat({name, "(", *arguments, ")"});
}

// ---- Expressions and constants.

void append_word_operator(const Run& r, Text& left, std::string_view word, std::string_view right) {
    char* to = left.extend(word.size() + 2 + right.size());
    *to++ = ' ';
    case_copy(r.options.keyword_case, word, to);
    to += word.size();
    *to++ = ' ';
    if (!right.empty())
        std::memcpy(to, right.data(), right.size());
}

std::string power_text(Run& r, std::string_view base, std::string_view exponent) {
    if (r.options.translate)
        return cat({"EXP(", exponent, "*LN(", base, "))"});
    return cat({base, "**", exponent});
}

std::string address_text(Run& r, std::string_view variable) {
    if (r.options.translate)
        return cat({identifier_text(r, "IADDRESS"), "(", variable, ")"});
    return cat({"@", variable});
}

std::string radix_text(Run& r, std::string_view radix, std::string_view digits) {
    if (r.options.translate) {
        if (radix == "16")
            return cat({"$", digits});
        warn(r, "non-hexadecimal");
    }
    return cat({radix, "#", digits});
}

std::string extended_digits_text(Run& r, std::string_view radix, std::string_view digits) {
    digits.remove_prefix(1);
    // Digits in quotes, which may hold blanks, have no Turbo form.
    if (digits.front() == '\'') {
        warn(r, "quoted-digits");
        return cat({radix, "#", digits});
    }
    return radix_text(r, radix, digits);
}

std::string percent_digits_text(Run& r, std::string_view piece) {
    if (!r.options.translate || piece.front() != '%')
        return std::string(piece);
    if (piece[2] == '\'')
        warn(r, "quoted-digits");
    else if (piece[1] == 'x' || piece[1] == 'X')
        return cat({"$", piece.substr(2)});
    else
        warn(r, "non-hexadecimal");
    return std::string(piece);
}

std::string character_code_text(Run& r, std::string_view code) {
    if (r.options.translate)
        return cat({identifier_text(r, "CHR"), "(", code, ")"});
    return cat({"#", code});
}

std::string hexadecimal_text(Run& r, std::string_view digits) {
    if (r.options.translate)
        return cat({"16#", digits});
    return cat({"$", digits});
}

// The compiler reads the letter in either case as the same character; the
// translation writes its code, as "#7" would be written for "^G".
std::string control_character_text(Run& r, std::string_view name) {
    std::string text = cat({"^", name});
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (r.options.translate && text.size() == 2 && text[1] >= '@' && text[1] <= '_')
        return character_code_text(r, std::to_string(text[1] - '@'));
    return text;
}

// Translated, the pieces are calls of CHR and quoted strings, which only
// "+" joins into one string.
void join_character_pieces(Run& r, Text& left, std::string_view right) {
    if (r.options.translate)
        left += '+';
    left += right;
}

} // namespace zefa
