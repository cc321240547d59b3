// Keyword search for the identifier rule: an open-addressing hash table per
// dialect, built at compile time from the keyword lists, looked up on the
// identifier as written (case-insensitive) so that no upper-case copy is made
// for a keyword.
#pragma once

#include "scanner/keyword_lists.h"
#include "scanner/tokens.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zefa {

namespace keyword_detail {

constexpr std::size_t slot_count = 128; // a power of two, over twice the longest list
constexpr std::size_t longest_keyword = 14;

// Folds a letter to upper case; every other identifier character ('0'-'9',
// '_', '$') maps to a value no letter folds to, so a folded comparison with
// an upper-case keyword is exact for identifier text.
constexpr unsigned char fold(unsigned char c) {
    return static_cast<unsigned char>(c & 0xDF);
}

constexpr std::uint32_t hash(const unsigned char* text, std::size_t length) {
    std::uint32_t h = static_cast<std::uint32_t>(length);
    for (std::size_t i = 0; i < length; ++i)
        h = h * 33u + fold(text[i]);
    return h ^ (h >> 7);
}

struct Table {
    // Keyword index + 1 per slot; 0 is an empty slot.
    std::array<std::uint8_t, slot_count> slots{};
    KeywordList list{};
};

constexpr Table build(Dialect dialect) {
    Table table;
    table.list = keyword_list(dialect);
    for (std::size_t i = 0; i < table.list.count; ++i) {
        std::string_view word = table.list.words[i];
        unsigned char bytes[longest_keyword] = {};
        for (std::size_t k = 0; k < word.size(); ++k)
            bytes[k] = static_cast<unsigned char>(word[k]);
        std::size_t slot = hash(bytes, word.size()) & (slot_count - 1);
        while (table.slots[slot] != 0)
            slot = (slot + 1) & (slot_count - 1);
        table.slots[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return table;
}

inline constexpr Table tables[3] = {build(Dialect::Vax), build(Dialect::Turbo),
                                    build(Dialect::Std)};

constexpr bool fits(Dialect dialect) {
    KeywordList list = keyword_list(dialect);
    for (std::size_t i = 0; i < list.count; ++i)
        if (list.words[i].size() > longest_keyword)
            return false;
    return true;
}
static_assert(fits(Dialect::Vax) && fits(Dialect::Turbo) && fits(Dialect::Std));

} // namespace keyword_detail

// The keyword code of an identifier in any case, or -1 when it is no keyword.
constexpr int lookup_keyword(Dialect dialect, const unsigned char* text, std::size_t length) {
    using namespace keyword_detail;
    if (length > longest_keyword || length == 0)
        return -1;
    const Table& table = tables[static_cast<int>(dialect)];
    std::size_t slot = hash(text, length) & (slot_count - 1);
    while (table.slots[slot] != 0) {
        std::size_t index = table.slots[slot] - 1u;
        std::string_view word = table.list.words[index];
        if (word.size() == length) {
            std::size_t k = 0;
            while (k < length && fold(text[k]) == static_cast<unsigned char>(word[k]))
                ++k;
            if (k == length)
                return tok::FIRST_KEYWORD + static_cast<int>(index);
        }
        slot = (slot + 1) & (slot_count - 1);
    }
    return -1;
}

} // namespace zefa
