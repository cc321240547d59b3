// The one keyword table of all dialects.  A keyword's token code is
// tok::FIRST_KEYWORD plus its place in the table, the same in every dialect;
// each keyword names the dialects it belongs to and the role the token
// filter gives it.  The scanner's keyword lookup, the token filter and the
// grammar table generator all read this table and nothing else, so a new
// keyword is one line here (at the end, so that no code changes).
#pragma once

#include "core/dialect.h"
#include "scanner/tokens.h"

#include <cstddef>
#include <string_view>

namespace zefa {

// What the token filter does with a keyword beyond handing it out.
enum class KeywordRole : unsigned char {
    none,
    // Opens a statement sequence that END closes (BEGIN); a ";" is put
    // before that END when it lacks one.
    opens_statements,
    // As opens_statements, except directly inside a record, where it opens
    // the variant part, which the record's END closes (CASE).
    opens_case,
    // Opens a block of fields that END closes (RECORD).
    opens_fields,
    // As opens_fields, and the routine headings inside are methods, which
    // take no interface marker (OBJECT).
    opens_object,
    // Closes the innermost open block (END).
    closes_block,
    // Ends a statement sequence without closing a block (UNTIL).
    ends_statements,
    // Starts a routine heading; in a unit's interface the filter puts the
    // heading marker after the heading's ";" (PROCEDURE, FUNCTION, ...).
    starts_heading,
    // The token the filter puts after an interface routine heading.
    heading_marker,
};

struct Keyword {
    std::string_view spelling; // upper case
    // As written: a base dialect brings the extended dialects built on it
    // (with_extensions); an extension-only keyword names the extension.
    DialectSet dialects;
    KeywordRole role = KeywordRole::none;
    // Extended dialects that drop the keyword although their base has it.
    DialectSet dropped = 0;
};

namespace keyword_sets {
constexpr DialectSet vax = dialect_bit(Dialect::Vax);
constexpr DialectSet turbo = dialect_bit(Dialect::Turbo);
constexpr DialectSet std_pascal = dialect_bit(Dialect::Std);
constexpr DialectSet vax_ext = dialect_bit(Dialect::VaxExt);
constexpr DialectSet turbo_ext = dialect_bit(Dialect::TurboExt);
constexpr DialectSet all = vax | turbo | std_pascal;
} // namespace keyword_sets

// Codes are places in this table: append, never insert or reorder.  Each
// dialect sees its keywords in table order.
inline constexpr Keyword keyword_table[] = {
    // clang-format off
    {"PROGRAM",        keyword_sets::all},
    {"LABEL",          keyword_sets::all},
    {"CONST",          keyword_sets::all},
    {"TYPE",           keyword_sets::all},
    {"VAR",            keyword_sets::all},
    {"ARRAY",          keyword_sets::all},
    {"PACKED",         keyword_sets::all},
    {"UNPACKED",       keyword_sets::all},
    {"RECORD",         keyword_sets::all, KeywordRole::opens_fields},
    {"FILE",           keyword_sets::all},
    {"SET",            keyword_sets::all},
    {"PROCEDURE",      keyword_sets::all, KeywordRole::starts_heading},
    {"FUNCTION",       keyword_sets::all, KeywordRole::starts_heading},
    {"BEGIN",          keyword_sets::all, KeywordRole::opens_statements},
    {"IF",             keyword_sets::all},
    {"THEN",           keyword_sets::all},
    {"ELSE",           keyword_sets::all},
    {"GOTO",           keyword_sets::all},
    {"CASE",           keyword_sets::all, KeywordRole::opens_case},
    {"OTHERWISE",      keyword_sets::vax | keyword_sets::std_pascal},
    {"OF",             keyword_sets::all},
    {"WHILE",          keyword_sets::all},
    {"DO",             keyword_sets::all},
    {"FOR",            keyword_sets::all},
    {"TO",             keyword_sets::all},
    {"DOWNTO",         keyword_sets::all},
    {"REPEAT",         keyword_sets::all},
    {"UNTIL",          keyword_sets::all, KeywordRole::ends_statements},
    {"WITH",           keyword_sets::all},
    {"AND",            keyword_sets::all},
    {"OR",             keyword_sets::all},
    {"NOT",            keyword_sets::all},
    {"IN",             keyword_sets::all},
    {"END",            keyword_sets::all, KeywordRole::closes_block},
    {"DIV",            keyword_sets::all},
    {"MOD",            keyword_sets::all},
    {"FORWARD",        keyword_sets::all},
    {"EXTERN",         keyword_sets::all},
    {"EXTERNAL",       keyword_sets::all},
    {"VARYING",        keyword_sets::vax},
    {"MODULE",         keyword_sets::vax},
    {"INCLUDE",        keyword_sets::vax},
    {"INHERIT",        keyword_sets::vax},
    {"VALUE",          keyword_sets::vax},
    {"IMMED",          keyword_sets::vax},
    {"REF",            keyword_sets::vax},
    {"DESCR",          keyword_sets::vax},
    {"STDESCR",        keyword_sets::vax},
    {"AND_THEN",       keyword_sets::vax},
    {"OR_ELSE",        keyword_sets::vax},
    {"STRING",         keyword_sets::turbo},
    {"USES",           keyword_sets::turbo},
    {"UNIT",           keyword_sets::turbo},
    {"INTERFACE",      keyword_sets::turbo},
    {"PSEUDOFOREIGN",  keyword_sets::turbo, KeywordRole::heading_marker},
    {"IMPLEMENTATION", keyword_sets::turbo},
    {"OBJECT",         keyword_sets::turbo, KeywordRole::opens_object},
    {"CONSTRUCTOR",    keyword_sets::turbo, KeywordRole::starts_heading},
    {"DESTRUCTOR",     keyword_sets::turbo, KeywordRole::starts_heading},
    {"SHL",            keyword_sets::turbo_ext},
    {"SHR",            keyword_sets::turbo_ext},
    {"XOR",            keyword_sets::turbo_ext},
    // The scanner takes an ASM block whole, to its END (see asm_rule).
    {"ASM",            keyword_sets::turbo_ext},
    {"REM",            keyword_sets::vax_ext},
    {"INHERITED",      keyword_sets::turbo_ext},
    {"RESOURCESTRING", keyword_sets::turbo_ext},
    // The scanner gives a declared identifier label this code.
    {"PSEUDOLABEL",    keyword_sets::turbo_ext},
    {"LIBRARY",        keyword_sets::turbo_ext},
    {"EXPORTS",        keyword_sets::turbo_ext},
    // clang-format on
};

inline constexpr std::size_t keyword_count = std::size(keyword_table);
inline constexpr int keyword_code_limit = tok::FIRST_KEYWORD + static_cast<int>(keyword_count);

constexpr int code_of_keyword(std::size_t index) {
    return tok::FIRST_KEYWORD + static_cast<int>(index);
}

// The dialects a keyword belongs to.
constexpr DialectSet keyword_dialects(const Keyword& keyword) {
    return with_extensions(keyword.dialects) & ~keyword.dropped;
}

constexpr bool is_keyword_of(Dialect d, const Keyword& keyword) {
    return in_set(keyword_dialects(keyword), d);
}

// The keyword of a token code, or null.
constexpr const Keyword* keyword_of_code(int code) {
    if (code < tok::FIRST_KEYWORD || code >= keyword_code_limit)
        return nullptr;
    return &keyword_table[code - tok::FIRST_KEYWORD];
}

// Token code of a keyword of any dialect, or -1.
constexpr int keyword_code(std::string_view spelling) {
    for (std::size_t i = 0; i < keyword_count; ++i)
        if (keyword_table[i].spelling == spelling)
            return code_of_keyword(i);
    return -1;
}

// Token code of a keyword in a dialect, or -1 when the dialect lacks it.
constexpr int keyword_code(Dialect d, std::string_view spelling) {
    int code = keyword_code(spelling);
    return code >= 0 && is_keyword_of(d, *keyword_of_code(code)) ? code : -1;
}

constexpr KeywordRole keyword_role(int code) {
    const Keyword* keyword = keyword_of_code(code);
    return keyword == nullptr ? KeywordRole::none : keyword->role;
}

// The name of a keyword in the grammar notation: its spelling, or, where the
// spelling is that of a named token (STRING), the spelling with "_KW".
inline constexpr std::string_view keyword_suffix = "_KW";
constexpr bool needs_keyword_suffix(std::string_view spelling) {
    return tok::named_token_code(spelling) >= 0;
}

// The code of the first keyword with a role, or -1.
constexpr int code_of_role(KeywordRole role) {
    for (std::size_t i = 0; i < keyword_count; ++i)
        if (keyword_table[i].role == role)
            return code_of_keyword(i);
    return -1;
}

namespace keyword_checks {
constexpr bool spellings_distinct_and_upper() {
    for (std::size_t i = 0; i < keyword_count; ++i) {
        std::string_view word = keyword_table[i].spelling;
        if (word.empty() || keyword_table[i].dialects == 0)
            return false;
        for (char c : word)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'))
                return false;
        for (std::size_t j = 0; j < i; ++j)
            if (keyword_table[j].spelling == word)
                return false;
    }
    return true;
}
static_assert(spellings_distinct_and_upper());
// The filter makes up one marker token.
static_assert(code_of_role(KeywordRole::heading_marker) == keyword_code("PSEUDOFOREIGN"));
// Codes are pinned: the tables of every dialect depend on them.
static_assert(keyword_code("END") == 304 && keyword_code("OR_ELSE") == 320 &&
              keyword_code("DESTRUCTOR") == 329);
} // namespace keyword_checks

} // namespace zefa
