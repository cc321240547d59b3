// The scanner's and the token filter's state, which a run holds.
#pragma once

#include "core/real_literal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zefa {

// A token the filter holds back for the parser's next requests.
struct PutAsideToken {
    int code;
    std::string text; // as written in the source; empty for a made-up token
    bool operator==(const PutAsideToken&) const = default;
};

// An identifier a LABEL section declared, with the routine level it was
// declared at: the scanner gives the name as a label until that routine ends.
struct LabelName {
    std::string name;
    int level;
    bool operator==(const LabelName&) const = default;
};

// The value of the token the scanner read last: identifiers (in the
// identifier case), strings, comments (inner text), hexadecimal digits and
// INTEGER digits without leading zeros in `text`, a REAL's exact value in
// `real` (empty for every other token).
struct TokenValue {
    std::string text;
    RealLiteral real;
    bool operator==(const TokenValue&) const = default;
};

// What a token code asks of the filter beyond being handed out: a plain
// token only counts as one that is not ";", and so do parentheses outside a
// routine heading; a ";" outside a heading only counts as one.
enum class FilterClass : unsigned char { plain, semicolon, parenthesis, special };

// ScannerState::line_from while a comment is read.
inline constexpr std::size_t no_line_part = static_cast<std::size_t>(-1);

// The token filter's state, with what the scanner hands it beyond the
// source buffer: all that decides how the token stream goes on from a point
// of the source.  pending_token is the code of the first put-aside token
// (-1: none), pending_text its text; a second one may wait behind it.
struct FilterState {
    int pending_token = -1;
    std::string pending_text;
    PutAsideToken second_pending{-1, {}};
    std::string handed_text; // text of the put-aside token handed out last
    bool last_from_put_aside = false;
    bool last_was_made_up = false;        // the ";" before END or UNTIL, or PSEUDOFOREIGN
    bool last_not_semicolon = false;      // the token handed out last was not ";"
    bool last_code_not_semicolon = false; // the same with comments passed over
    std::vector<int> open_blocks;         // codes of the keywords whose blocks await their END
    int objects_open = 0;
    // The token scanned last was a RECORD or OBJECT that opened a block.
    bool last_opened_record = false;
    bool heading_open = false; // an interface routine heading awaits its ";"
    int heading_parentheses = 0;
    // last_not_semicolon as it was before the comment read last: a comment
    // the parser holds instead of taking counts for nothing before END.
    bool not_semicolon_before_comment = false;
    // The ";" made up last followed only comments since the last ";".
    bool made_up_after_comments = false;
    // Where the grammar stands, as it tells the filter.
    bool in_interface_part = false; // routine headings get their marker
    bool program_complete = false;  // nothing is scanned after the program's end
    // Identifier labels declared so far (extended Turbo), as the scanner
    // delivers the names; such a name scans as a label.
    std::vector<LabelName> label_names;
    // Set for the rest of the input by a nested brace comment that does not
    // close: the file is written for flat brace comments.
    bool flat_braces = false;
    // Where the conditionals whose first alternative is being read begin
    // (the source offsets of their opening directives), innermost last.
    std::vector<std::uint64_t> open_conditionals;
    // Per conditional open (extended Turbo), whether its first alternative
    // holds a routine body.
    std::vector<bool> conditional_bodies;

    // The scanner's: the line being read, and the value of the token read last.
    long line_number = 1;
    TokenValue token_value;

    // Equal in all that the filter can still read: handed_text is read only
    // while the put-aside token it belongs to is the last one handed out.
    bool operator==(const FilterState& other) const {
        return pending_text == other.pending_text && second_pending == other.second_pending &&
               last_from_put_aside == other.last_from_put_aside &&
               (!last_from_put_aside || handed_text == other.handed_text) &&
               last_was_made_up == other.last_was_made_up &&
               last_code_not_semicolon == other.last_code_not_semicolon &&
               open_blocks == other.open_blocks && objects_open == other.objects_open &&
               last_opened_record == other.last_opened_record &&
               heading_open == other.heading_open &&
               heading_parentheses == other.heading_parentheses &&
               not_semicolon_before_comment == other.not_semicolon_before_comment &&
               made_up_after_comments == other.made_up_after_comments &&
               pending_token == other.pending_token &&
               last_not_semicolon == other.last_not_semicolon &&
               in_interface_part == other.in_interface_part &&
               program_complete == other.program_complete && label_names == other.label_names &&
               flat_braces == other.flat_braces && open_conditionals == other.open_conditionals &&
               conditional_bodies == other.conditional_bodies && line_number == other.line_number &&
               token_value == other.token_value;
    }
};

// No offset in the source.
inline constexpr std::uint64_t no_source_offset = static_cast<std::uint64_t>(-1);

// A dialect's keywords as the scanner searches them (scanner/keyword_lookup.h).
struct KeywordTable;

struct ScannerState : FilterState {
    // Conditionals to keep as written from their opening directive on (its
    // source offset, in order), where the caller found that their first
    // alternative does not parse where it stands; and the innermost one
    // being read when the first syntax error was reported.
    std::vector<std::uint64_t> verbatim_conditionals;
    std::uint64_t conditional_at_first_error = no_source_offset;
    // Input buffer: the source characters held are buffer[0, count), and
    // buffer[count] is a 0 that ends the loops over character classes (with
    // sixteen bytes allocated from count on); the token being matched starts
    // at token_start, matching goes on at position.
    std::vector<unsigned char> buffer;
    std::size_t count = 0;
    // The offset in the source text (CR LF read as LF) of buffer[0].
    std::uint64_t buffer_offset = 0;
    std::size_t token_start = 0;
    std::size_t token_length = 0;
    std::size_t position = 0;
    bool started = false;
    // started, no put-aside token waits, the program has not ended, and
    // the token handed out last left none of the flags that next_token
    // clears: next_token scans, the one test on its common path.  Follows
    // from the fields it names (refresh_direct_scanning keeps it).
    bool scans_directly = false;
    bool input_exhausted = false;      // nothing more comes from the source
    bool held_carriage_return = false; // a CR ended the last block

    // The current line: what the pieces read since the last newline
    // contribute (a comment its inner text).  It is line_saved followed by
    // the held characters from line_from up to position; line_from is
    // no_line_part while a comment is read, whose text is added at its end.
    std::string line_saved;
    std::size_t line_from = 0;

    // The dialect's token rules, set on the first call.
    bool dollar_in_names = false;
    bool line_comments = false;
    bool unsigned_exponents = false;
    bool verbatim_alternatives = false;
    bool extended_digits = false;
    bool nested_braces = false;
    const bool* name_char_set = nullptr;         // per byte, whether it goes on a name
    const FilterClass* filter_classes = nullptr; // per token code, for the filter
    const KeywordTable* keywords = nullptr;      // the dialect's, for the name rule
};

[[gnu::always_inline]] inline void refresh_direct_scanning(ScannerState& s) {
    s.scans_directly = s.started && s.pending_token == -1 && !s.program_complete &&
                       !s.last_from_put_aside && !s.last_was_made_up && !s.last_opened_record;
}

} // namespace zefa
