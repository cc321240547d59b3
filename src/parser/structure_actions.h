// Helpers for the grammar actions of program structure, declaration sections
// and type denoters.
#pragma once

#include "output/writer.h"

#include <string>
#include <string_view>

namespace zefa {

struct Run;

// The heading of a program, module or unit: prints "<keyword> name;" or
// "<keyword> name(files);" on a line of its own, writes the definition line
// at listing depth 0, opens listing depth 1 and pushes the name.  MODULE and
// UNIT warn when translating.  `files` is empty when the heading has none.
void print_program_heading(Run& r, std::string_view keyword, std::string_view name,
                           std::string_view files);

// One routine heading as written.  Empty pieces are absent: a heading never
// has an empty parameter list, and only functions have a result type.
struct RoutineHeading {
    std::string_view attributes = {}; // "[...]" before the keyword
    std::string_view keyword = {};    // PROCEDURE, FUNCTION, CONSTRUCTOR, DESTRUCTOR
    std::string_view name = {};       // the routine, or "type.method" for a method
    std::string_view parameters = {}; // inside the parentheses
    std::string_view result = {};     // the result type
    bool empty_parentheses = false;   // "p()": parentheses without parameters
};

// A heading of `keyword` from the text of its start as the grammar leaves
// it: the attribute list ("[...]"), another keyword (CONSTRUCTOR,
// DESTRUCTOR), or nothing.
RoutineHeading heading_start(std::string_view keyword, std::string_view start);

// Prints a routine heading on a line of its own, writes its definition line
// (kind = the keyword in lower case), opens a listing level and pushes the
// routine's name (a method pushes its object type).  Warns, when translating,
// about attributes, about methods and then about CONSTRUCTOR or DESTRUCTOR.
void print_routine_heading(Run& r, const RoutineHeading& heading);

// An attribute list before a program or module heading, on a line of its
// own.  Warns, when translating, about any attribute but INHERIT.
void print_heading_attributes(Run& r, std::string_view attributes);
// Warns about an INHERIT attribute in the list, when translating; called as
// soon as the list ends, so the warning names the line it ends on.
void warn_inherit_attribute(Run& r, std::string_view attributes);

// The end of a declaration that has no block of its own (a directive, a
// bodiless interface heading, a method heading in an object): its name leaves
// the stack and its listing level closes.
void close_routine(Run& r);

// A directive after a routine heading: "text;" continues the heading's line.
void print_heading_directive(Run& r, std::string_view text);

// A comment among a heading's directives: printed before the next one, or
// with the comments after the last.
void print_directive_comment(Run& r, std::string&& text);

// PRIVATE, PUBLIC or PROTECTED in an object, on a line of its own.
void print_visibility(Run& r, std::string_view word);

// An ASM block as the routine's block: its text as written, then ";".
void print_asm_block(Run& r, std::string_view text);

// BEGIN of a main block ("program") or a routine block ("routine").
void begin_block(Run& r, std::string_view owner);
// END "." of a main block with BEGIN.
void end_main_block(Run& r);
// END ";" of a routine block.
void end_routine_block(Run& r);

// The keyword of a CONST, TYPE, VAR or VALUE section, after its attribute
// list and a blank when it has one, and the comments after it; its entries
// follow one level deeper.  Warns about attributes, when translating.
void begin_section(Run& r, PrintedKeyword keyword, std::string_view attributes = {});
void end_section(Run& r);
// A section of one entry line (LABEL, USES): keyword, then "entry;" and its
// comment one level deeper.
void print_one_line_section(Run& r, PrintedKeyword keyword, std::string_view entry);
// Keeps the identifiers of a LABEL section's list ("einde,1") for the scanner.
void remember_label_names(Run& r, std::string_view labels);

// A list printed as the parser reads it, so that a comment inside it (a
// conditional directive between unit names) stays between the same names:
// each comment on a line of its own, the names around it continuing the
// list's lines.  The list's value says where the output stands: these
// return the new state for it.
inline constexpr std::string_view list_after_keyword = "k"; // the keyword's line
inline constexpr std::string_view list_line_open = "o";     // a line of entries
inline constexpr std::string_view list_line_start = "s";    // after a comment
// The keyword of a section whose list follows (USES); one level deeper.
std::string begin_listed_section(Run& r, PrintedKeyword keyword);
// An entry, or the text between entries (","), of such a list.
std::string print_list_text(Run& r, std::string_view state, std::string_view text);
std::string print_list_comment(Run& r, std::string_view state, std::string&& text);
// An identifier as the source spells it, for a name whose letter case has a
// meaning; `converted` is its text in the identifier case.  The identifier
// must be the scanner's current token (the reduction that takes it reads no
// look-ahead), else the converted text is kept.
std::string spelling_as_written(const Run& r, std::string_view converted);
// An option after an entry ("index 3"), one blank after the text before it
// on its line.
std::string print_list_option(Run& r, std::string_view state, std::string_view text);
// The ";" of such a section and the comments after it, as a one-line
// section ends.
void end_listed_section(Run& r);

// Starts the line of a declaration whose type is written in full: prints the
// prefix ("name = ", "names : ") and aligns the lines of the type under the
// text after it.  Returns the alignment in force before.  A variable or field
// group gives it back when it ends (so a record nested in a record field does
// not lose the outer alignment); a type declaration, which never stands
// inside another type, ends with no alignment at all, also after a
// declaration that a syntax error cut short left its own behind.
int begin_aligned_type(Run& r, std::string_view prefix);

// The ";" of an empty field entry, printed where it stands so that the record
// keeps its tokens; the one the token filter put before END is not.  The
// entry is reduced as soon as its ";" is read.
void print_empty_field_entry(Run& r);

// Type denoters whose form depends on translation.
void print_varying_type(Run& r, std::string_view length, std::string_view element);
void print_string_type(Run& r, std::string_view length); // empty: STRING alone
void print_untyped_file_type(Run& r);

} // namespace zefa
