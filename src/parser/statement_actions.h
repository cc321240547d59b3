// Helpers for the grammar actions of statements, calls and expressions.
#pragma once

#include "core/text.h"
#include "output/writer.h"

#include <string>
#include <string_view>

namespace zefa {

struct Run;

// ---- Statements: each prints its header line as soon as it is read.

// "\n<label> :" in the first column; the statement follows on the next line.
void print_label(Run& r, std::string_view digits);
// The replacement for a statement the parser could not read.
void print_error_statement(Run& r);
void print_assignment(Run& r, std::string_view variable, std::string_view expression);
void print_goto(Run& r, std::string_view target);

// BEGIN and END of the compound body of THEN, ELSE, DO.
void begin_compound_body(Run& r);
void end_compound_body(Run& r);
// The END of a block standing as a statement (extended vax), begun as a
// compound statement: END as a compound body's.
void end_block_statement(Run& r);
// BEGIN and END ";" of a CASE branch.
void begin_branch_block(Run& r);
// A case branch whose body is an empty statement still owes the ";" that
// ends the branch (`owed` is ";" then); the next branch starts a new line.
void end_empty_branch(Run& r, std::string_view owed);
void end_branch_block(Run& r);
// BEGIN and END of a compound statement in a statement sequence.
void begin_compound_statement(Run& r);
void end_compound_statement(Run& r);
// The empty body after THEN, ELSE or DO: the ";" follows the header.
void print_empty_controlled(Run& r);
// The BEGIN of a compound body after the comments collected before it:
// without any, as begin_compound_body; else they stand on lines of their
// own at the body's level and BEGIN starts the next line.
void begin_compound_body_after_comments(Run& r);

void begin_if(Run& r, std::string_view condition);
void print_else(Run& r);
void begin_while(Run& r, std::string_view condition);
// `direction` is "TO" or "DOWNTO".
void begin_for(Run& r, std::string_view variable, std::string_view start, PrintedKeyword direction,
               std::string_view limit);
// The end of a structured statement (IF, CASE, WHILE, FOR, REPEAT): the
// indentation and documentation levels its header raised return.
void end_structured_statement(Run& r);

void begin_case(Run& r, std::string_view selector);
void end_case(Run& r);
void begin_case_branch(Run& r, std::string_view labels);
// `keyword` is the dialect's default keyword, `translated` the other
// dialect's, printed when translating; the alignment follows `keyword`.
void begin_default_branch(Run& r, PrintedKeyword keyword, PrintedKeyword translated);
// Extended dialects: where a default branch's further statements stand.
void align_default_statements(Run& r, std::string_view keyword, std::string_view translated);

void begin_repeat(Run& r);
void print_until(Run& r, std::string_view condition);
void begin_with(Run& r, std::string_view variable);

// An extended vax directive with a string, printed where %INCLUDE would be
// ("%DICTIONARY 'path'", "%TITLE 'text'"): the word in the keyword case.
std::string directive_text(Run& r, std::string_view word, std::string_view argument);

// ---- Calls.

enum class CallForm { Bare, Empty, Arguments };

// A procedure call statement: translated when translating (argument form
// only), printed, listed and classified.
void print_procedure_call(Run& r, Text& name, CallForm form, Text* arguments = nullptr);
// The text of a function call; `arguments` is null for "name()".
std::string function_call_text(Run& r, Text& name, Text* arguments);

// Position of the n-th comma (from 1) that stands outside quotes,
// parentheses and brackets, or npos.
std::size_t top_level_comma(std::string_view text, int n);

// ---- Expressions and constants.

// Appends " DIV " (the word in the keyword case) and the right operand to
// the left one's text, written in place; `right` is not in `left`.
void append_word_operator(const Run& r, Text& left, std::string_view word, std::string_view right);
std::string power_text(Run& r, std::string_view base, std::string_view exponent);
std::string address_text(Run& r, std::string_view variable);
// vax "radix#digits".
std::string radix_text(Run& r, std::string_view radix, std::string_view digits);
// Extended vax "radix#digits" whose digits the scanner took with their "#"
// as one piece: "16#FF", "16#'FFFF FFFF'".
std::string extended_digits_text(Run& r, std::string_view radix, std::string_view digits);
// Extended vax "%x3F", "%O'17'", "%b1010" as typed; translated, "%x3F" is
// "$3F".  (Any other HEXDIGITS piece standing alone, "1E5", stays as typed.)
std::string percent_digits_text(Run& r, std::string_view piece);
// turbo "#code" and "$digits".
std::string character_code_text(Run& r, std::string_view code);
std::string hexadecimal_text(Run& r, std::string_view digits);
// turbo "^G" from the name after the "^".
std::string control_character_text(Run& r, std::string_view name);
// Appends a quoted string or character code to the pieces written before it.
void join_character_pieces(Run& r, Text& left, std::string_view right);

// A REAL is written by real_text (core/real_literal.h).

} // namespace zefa
