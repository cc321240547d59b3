// The keyword tables of the three dialects, in table order: the keyword at
// index i has the token code tok::FIRST_KEYWORD + i.  This header is the one
// source of the lists; the scanner and the grammar table generator both read it.
#pragma once

#include <cstddef>
#include <string_view>

namespace zefa {

enum class Dialect : unsigned char { Vax, Turbo, Std };

// clang-format off
inline constexpr std::string_view vax_keywords[] = {
    "PROGRAM", "LABEL",   "CONST",    "TYPE",     "VAR",      "ARRAY",     "PACKED",
    "UNPACKED", "RECORD", "FILE",     "SET",      "PROCEDURE", "FUNCTION", "BEGIN",
    "IF",      "THEN",    "ELSE",     "GOTO",     "CASE",     "OTHERWISE", "OF",
    "WHILE",   "DO",      "FOR",      "TO",       "DOWNTO",   "REPEAT",    "UNTIL",
    "WITH",    "AND",     "OR",       "NOT",      "IN",       "END",       "DIV",
    "MOD",     "FORWARD", "EXTERN",   "EXTERNAL", "VARYING",  "MODULE",    "INCLUDE",
    "INHERIT", "VALUE",   "IMMED",    "REF",      "DESCR",    "STDESCR",   "AND_THEN",
    "OR_ELSE",
};

inline constexpr std::string_view turbo_keywords[] = {
    "PROGRAM",   "LABEL",     "CONST",      "TYPE",          "VAR",       "ARRAY",
    "PACKED",    "UNPACKED",  "RECORD",     "FILE",          "SET",       "PROCEDURE",
    "FUNCTION",  "BEGIN",     "IF",         "THEN",          "ELSE",      "GOTO",
    "CASE",      "OF",        "WHILE",      "DO",            "FOR",       "TO",
    "DOWNTO",    "REPEAT",    "UNTIL",      "WITH",          "AND",       "OR",
    "NOT",       "IN",        "END",        "DIV",           "MOD",       "FORWARD",
    "EXTERN",    "EXTERNAL",  "STRING",     "USES",          "UNIT",      "INTERFACE",
    "PSEUDOFOREIGN", "IMPLEMENTATION", "OBJECT", "CONSTRUCTOR", "DESTRUCTOR",
};

inline constexpr std::string_view std_keywords[] = {
    "PROGRAM",  "LABEL",  "CONST",   "TYPE",   "VAR",      "ARRAY",     "PACKED",
    "UNPACKED", "RECORD", "FILE",    "SET",    "PROCEDURE", "FUNCTION", "BEGIN",
    "IF",       "THEN",   "ELSE",    "GOTO",   "CASE",     "OTHERWISE", "OF",
    "WHILE",    "DO",     "FOR",     "TO",     "DOWNTO",   "REPEAT",    "UNTIL",
    "WITH",     "AND",    "OR",      "NOT",    "IN",       "END",       "DIV",
    "MOD",      "FORWARD", "EXTERN", "EXTERNAL",
};

// clang-format on

struct KeywordList {
    const std::string_view* words;
    std::size_t count;
};

constexpr KeywordList keyword_list(Dialect dialect) {
    switch (dialect) {
    case Dialect::Vax:
        return {vax_keywords, std::size(vax_keywords)};
    case Dialect::Turbo:
        return {turbo_keywords, std::size(turbo_keywords)};
    case Dialect::Std:
        break;
    }
    return {std_keywords, std::size(std_keywords)};
}

// Token code of a keyword in a dialect, or -1 when the dialect lacks it.
constexpr int keyword_code(Dialect dialect, std::string_view word) {
    KeywordList list = keyword_list(dialect);
    for (std::size_t i = 0; i < list.count; ++i)
        if (list.words[i] == word)
            return 271 + static_cast<int>(i);
    return -1;
}

static_assert(std::size(vax_keywords) == 50);
static_assert(std::size(turbo_keywords) == 47);
static_assert(std::size(std_keywords) == 39);
static_assert(keyword_code(Dialect::Vax, "END") == 304);
static_assert(keyword_code(Dialect::Turbo, "END") == 303);
static_assert(keyword_code(Dialect::Std, "END") == 304);
static_assert(keyword_code(Dialect::Turbo, "PSEUDOFOREIGN") == 313);
static_assert(keyword_code(Dialect::Vax, "OR_ELSE") == 320);
static_assert(keyword_code(Dialect::Turbo, "DESTRUCTOR") == 317);
static_assert(keyword_code(Dialect::Std, "EXTERNAL") == 309);

} // namespace zefa
