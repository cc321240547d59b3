// The scanner (source bytes to tokens) and the token filter between it and
// the parser (blanks hidden, semicolons put before END and UNTIL, the turbo
// interface marker), and the current-line record.
#pragma once

#include "core/dialect.h"
#include "core/scanner_state.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zefa {

struct Run;

// What the dialects' token rules differ in.  The extended dialects take
// their base dialect's rules; a rule only an extension has becomes a field
// here, set in token_rules by the extended dialect.
struct TokenRules {
    bool dollar_in_names = false; // '$' continues an identifier (else a token)
    bool line_comments = false;   // "//" starts a comment that ends with the line
    // "$" followed by hexadecimal digits is one number, even when the digits
    // begin with a letter or look like a REAL ("$FF", "$1E5").
    bool dollar_hexadecimal = false;
    // Digits, an exponent letter and digits are a REAL, not hexadecimal
    // digits of the same length ("1e5").
    bool unsigned_exponents = false;
    // The alternatives after the first of a conditional ({$ELSE} or
    // {$ELSEIF} up to the matching {$ENDIF}) are one comment, kept verbatim.
    bool verbatim_alternatives = false;
    // The digits of "16#FF", "16#'FF FF'" (after the "#") and the whole of
    // "%x3F", "%B'1010'", "%O777" are one HEXDIGITS piece, as typed.
    bool extended_digits = false;
    // A "{" inside a brace comment opens a nested one, as Free Pascal reads
    // its own mode; a file whose nesting never closes reads them flat.
    bool nested_braces = false;
};

constexpr TokenRules token_rules(Dialect d) {
    TokenRules rules;
    rules.dollar_in_names = base_dialect(d) == Dialect::Vax;
    rules.line_comments = d == Dialect::TurboExt;
    rules.dollar_hexadecimal = d == Dialect::TurboExt;
    rules.unsigned_exponents = d == Dialect::TurboExt;
    rules.verbatim_alternatives = d == Dialect::TurboExt;
    rules.extended_digits = d == Dialect::VaxExt;
    rules.nested_braces = d == Dialect::TurboExt;
    return rules;
}

// One piece of input: a token code, -1 for a blank or newline, 0 at the end
// of input and after a lexical error.  The piece's text is token_text().
int scan_token(Run& r);

// Where a piece begins: its offset in the source text and its line.
struct PieceStart {
    std::uint64_t offset = 0;
    long line = 1;
};

// The next piece that is not white space, as scan_token matches it (a
// comment or directive included), and where it begins: for readers of the
// whole token stream, to whom every blank would be a call.
int scan_piece(Run& r, PieceStart& at);
std::string_view token_text(const Run& r);

// The current line: the source line read last, up to and including the last
// piece (a comment stands for its inner text, and its last line is the line
// then read).  Valid until the next scan.
std::string_view current_line(Run& r);

// Character input for the comment rules: the next source character (0..255)
// or -1 at the end of input; unread_char puts one character back.
int read_char(Run& r);
void unread_char(Run& r, int c);

// The parser's token source: the next token, its value in r.scanner.token_value.
int next_token(Run& r);

// For the token filter, at a "$" just scanned: the hexadecimal digits that
// follow it, which are then read as part of the same piece; empty when none
// follow.
std::string_view take_hexadecimal_digits(Run& r);

// Where in the source text the token next_token returned last begins; for
// a token the filter put aside or made up, where the token scanned last
// begins.
inline std::uint64_t token_offset(const ScannerState& s) {
    return s.buffer_offset + s.token_start;
}
// Whether next_token returned its last token straight from the scanner.
inline bool token_was_scanned(const ScannerState& s) {
    return !s.last_from_put_aside && !s.last_was_made_up;
}
// The offset in the source text of the next character to be read.
inline std::uint64_t read_offset(const ScannerState& s) {
    return s.buffer_offset + s.position;
}

// The filter's parts that next_token's common path, which lies with the
// scanner so that the scanning inlines into it, leaves to token_filter.cpp:
// the class of each token code of a dialect,
const FilterClass* filter_class_table(Dialect dialect);
// the work for a scanned token that the common path does not do,
int filter_special(Run& r, int t);
// and a put-aside token or the end after the whole program (when
// r.scanner.pending_token != -1 or r.scanner.program_complete).
int filter_without_scanning(Run& r);

// Where the grammar steers the filter.  The program or unit has ended:
// nothing more is scanned, and the parser sees the end of input.
void end_of_program(Run& r);
// A unit's interface part begins or ends: its routine headings are marked
// (where the dialect has the marker).
void enter_interface_part(Run& r);
void leave_interface_part(Run& r);
// An identifier label is declared (extended Turbo) in a routine of the given
// level: from now on the name scans as a label, as the scanner delivers it
// (in the identifier case), until the routine ends and its labels with it.
void declare_label_name(Run& r, std::string_view name, int level);
void forget_label_names(Run& r, int level);

// The parser's error recovery dropped the token next_token returned last: a
// RECORD or OBJECT keyword it was opens nothing, so it neither waits for an
// END nor keeps the interface headings after it from their marker.
void token_discarded(Run& r);

// The source text of the token next_token returned last ("" for a token the
// filter made up), and whether the filter made it up.
std::string_view last_token_text(const Run& r);
bool last_token_made_up(const Run& r);

} // namespace zefa
