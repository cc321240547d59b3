// The token filter: hides blanks and newlines from the parser, puts a ";"
// before an END or UNTIL that lacks one, and in turbo units marks the end of
// each interface routine heading with PSEUDOFOREIGN.  next_token itself, whose
// common path is a plain token straight from the scanner, lies in scanner.cpp.
#include "core/run.h"
#include "scanner/filter_classes.h"
#include "scanner/keywords.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"

#include <array>
#include <utility>
#include <vector>

namespace zefa {
namespace {

constexpr int heading_marker_code = code_of_role(KeywordRole::heading_marker);

constexpr int semicolon = ';';

[[gnu::noinline]] void put_aside_second(ScannerState& s, int code, std::string_view text) {
    s.second_pending.code = code;
    s.second_pending.text.assign(text);
}

// Puts a token aside behind any already waiting.
void put_aside_last(Run& r, int code, std::string_view text) {
    ScannerState& s = r.scanner;
    if (s.pending_token == -1) [[likely]] {
        s.pending_token = code;
        s.pending_text.clear();
        s.pending_text.append(text);
    } else {
        put_aside_second(s, code, text);
    }
    refresh_direct_scanning(s);
}

// Puts a token aside in front of any already waiting.
void put_aside_first(Run& r, int code) {
    ScannerState& s = r.scanner;
    if (s.pending_token != -1) {
        s.second_pending = {s.pending_token, std::move(s.pending_text)};
    }
    s.pending_token = code;
    s.pending_text.clear();
    refresh_direct_scanning(s);
}

// Mostly the END behind a made-up ";": its text's moves are inlined.
[[gnu::flatten]] int hand_out_put_aside(Run& r) {
    ScannerState& s = r.scanner;
    int code = s.pending_token;
    s.handed_text = std::move(s.pending_text);
    s.pending_token = s.second_pending.code;
    // Mostly one token waits alone.
    if (s.second_pending.code != -1) {
        s.pending_text = std::move(s.second_pending.text);
        s.second_pending = {-1, {}};
    } else {
        s.pending_text.clear();
    }
    s.last_from_put_aside = true;
    s.last_was_made_up = s.handed_text.empty();
    refresh_direct_scanning(s);
    if (code == tok::HEXDIGITS)
        r.scanner.token_value.text = s.handed_text;
    else if (code == tok::INTEGER)
        r.scanner.token_value.text =
            s.handed_text.substr(s.handed_text.find_first_not_of('0') == std::string::npos
                                     ? s.handed_text.size() - 1
                                     : s.handed_text.find_first_not_of('0'));
    // A put-aside token is never ";".
    s.last_not_semicolon = true;
    s.last_code_not_semicolon = true;
    return code;
}

// Whether the END now read closes a statement sequence (a BEGIN block or a
// CASE statement) rather than a record, an object or a block without BEGIN.
bool end_closes_statements(const ScannerState& s) {
    if (s.open_blocks.empty())
        return false;
    KeywordRole top = keyword_role(s.open_blocks.back());
    return top == KeywordRole::opens_statements || top == KeywordRole::opens_case;
}

void close_block(ScannerState& s) {
    if (s.open_blocks.empty())
        return;
    if (keyword_role(s.open_blocks.back()) == KeywordRole::opens_object)
        --s.objects_open;
    s.open_blocks.pop_back();
}

// Follows the keywords that open blocks against END.  A CASE directly inside
// a record is its variant part, which the record's END closes.
void open_block(ScannerState& s, int t, KeywordRole role) {
    if (role == KeywordRole::opens_case && !s.open_blocks.empty() &&
        keyword_role(s.open_blocks.back()) == KeywordRole::opens_fields)
        return;
    if (role == KeywordRole::opens_object)
        ++s.objects_open;
    s.open_blocks.push_back(t);
}

} // namespace

int filter_special(Run& r, int t) {
    ScannerState& s = r.scanner;
    const KeywordRole role = keyword_role(t);
    if (role == KeywordRole::closes_block || role == KeywordRole::ends_statements) {
        // An UNTIL ends its statements as the END of a BEGIN block does;
        // elsewhere comments before END are passed over.
        bool statements = role == KeywordRole::ends_statements || end_closes_statements(s);
        if (role == KeywordRole::closes_block)
            close_block(s);
        bool not_after_semicolon = statements ? s.last_not_semicolon : s.last_code_not_semicolon;
        if (not_after_semicolon) {
            put_aside_last(r, t, token_text(r));
            t = semicolon;
            s.last_was_made_up = true;
            refresh_direct_scanning(s);
            s.made_up_after_comments = !s.last_code_not_semicolon;
        }
    } else if (role == KeywordRole::opens_statements || role == KeywordRole::opens_case) {
        open_block(s, t, role);
    } else if (role == KeywordRole::opens_fields || role == KeywordRole::opens_object) {
        open_block(s, t, role);
        s.last_opened_record = true;
        refresh_direct_scanning(s);
    } else if (role == KeywordRole::starts_heading && s.in_interface_part && s.objects_open == 0) {
        // Only dialects with the marker classify headings as special.
        // Method headings inside an object take no marker.
        s.heading_open = true;
        s.heading_parentheses = 0;
    } else if (t == '$' && s.filter_classes[t] == FilterClass::special) {
        // The digits after "$" are the next token, read with it.
        std::string_view digits = take_hexadecimal_digits(r);
        if (!digits.empty()) {
            bool decimal = digits.find_first_not_of("0123456789") == std::string_view::npos;
            put_aside_last(r, decimal ? tok::INTEGER : tok::HEXDIGITS, digits);
        }
    } else if (s.heading_open && t == '(') {
        ++s.heading_parentheses;
    } else if (s.heading_open && t == ')') {
        --s.heading_parentheses;
    }

    if (t == semicolon) {
        s.last_not_semicolon = false;
        s.last_code_not_semicolon = false;
        // Only the ";" that ends the heading, not one between its parameter groups.
        if (s.heading_open && s.heading_parentheses <= 0) {
            s.heading_open = false;
            put_aside_first(r, heading_marker_code);
        }
    } else {
        // t is 0 or greater here.
        if (t == tok::COMMENT)
            s.not_semicolon_before_comment = s.last_not_semicolon;
        else
            s.last_code_not_semicolon = true;
        s.last_not_semicolon = true;
    }
    return t;
}

int filter_without_scanning(Run& r) {
    ScannerState& s = r.scanner;
    if (s.pending_token != -1)
        return hand_out_put_aside(r);
    s.handed_text.clear();
    s.last_from_put_aside = true;
    s.last_was_made_up = false;
    refresh_direct_scanning(s);
    return tok::END_OF_INPUT;
}

const FilterClass* filter_class_table(Dialect dialect) {
    return filter_class_detail::tables[static_cast<std::size_t>(dialect)].data();
}

void end_of_program(Run& r) {
    ScannerState& s = r.scanner;
    s.program_complete = true;
    refresh_direct_scanning(s);
}

void enter_interface_part(Run& r) {
    ScannerState& s = r.scanner;
    s.in_interface_part = true;
}

void leave_interface_part(Run& r) {
    ScannerState& s = r.scanner;
    s.in_interface_part = false;
}

void declare_label_name(Run& r, std::string_view name, int level) {
    r.scanner.label_names.push_back({std::string(name), level});
}

void forget_label_names(Run& r, int level) {
    std::erase_if(r.scanner.label_names,
                  [level](const LabelName& label) { return label.level >= level; });
}

void token_discarded(Run& r) {
    ScannerState& s = r.scanner;
    if (s.last_opened_record && token_was_scanned(s)) {
        close_block(s);
        s.last_opened_record = false;
        refresh_direct_scanning(s);
    }
}

std::string_view last_token_text(const Run& r) {
    const ScannerState& s = r.scanner;
    if (s.last_from_put_aside)
        return s.handed_text;
    if (s.last_was_made_up)
        return {};
    return token_text(r);
}

bool last_token_made_up(const Run& r) {
    return r.scanner.last_was_made_up;
}

} // namespace zefa
