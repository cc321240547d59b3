// The token filter's class of every token code, per dialect, and the codes
// that are plain in every dialect, which next_token hands out without
// looking up the dialect's class (and where the code is known at compile
// time, without any look-up).
#pragma once

#include "core/scanner_state.h"
#include "scanner/keywords.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"

#include <array>
#include <cstddef>

namespace zefa {

namespace filter_class_detail {

constexpr int code_count = 512;
static_assert(keyword_code_limit <= code_count);

// Keywords of the dialect with a role are special, but routine headings
// only where the dialect has the marker to put after them.
constexpr std::array<FilterClass, code_count> class_table(Dialect d) {
    constexpr int heading_marker_code = code_of_role(KeywordRole::heading_marker);
    std::array<FilterClass, code_count> table{};
    const bool marks_headings =
        heading_marker_code >= 0 && is_keyword_of(d, *keyword_of_code(heading_marker_code));
    for (std::size_t i = 0; i < keyword_count; ++i) {
        const Keyword& keyword = keyword_table[i];
        if (!is_keyword_of(d, keyword) || keyword.role == KeywordRole::none ||
            keyword.role == KeywordRole::heading_marker)
            continue;
        if (keyword.role == KeywordRole::starts_heading && !marks_headings)
            continue;
        table[code_of_keyword(i)] = FilterClass::special;
    }
    table[tok::COMMENT] = FilterClass::special;
    if (token_rules(d).dollar_hexadecimal)
        table['$'] = FilterClass::special;
    table['('] = FilterClass::parenthesis;
    table[')'] = FilterClass::parenthesis;
    table[';'] = FilterClass::semicolon;
    return table;
}

constexpr std::array<std::array<FilterClass, code_count>, dialect_count> class_tables() {
    std::array<std::array<FilterClass, code_count>, dialect_count> all{};
    for (Dialect d : all_dialects)
        all[static_cast<std::size_t>(d)] = class_table(d);
    return all;
}

inline constexpr std::array<std::array<FilterClass, code_count>, dialect_count> tables =
    class_tables();

constexpr std::array<bool, code_count> plain_everywhere() {
    std::array<bool, code_count> plain{};
    for (int code = 0; code < code_count; ++code) {
        plain[code] = true;
        for (const auto& table : tables)
            plain[code] = plain[code] && table[code] == FilterClass::plain;
    }
    return plain;
}

} // namespace filter_class_detail

inline constexpr std::array<bool, filter_class_detail::code_count> plain_in_every_dialect =
    filter_class_detail::plain_everywhere();

} // namespace zefa
