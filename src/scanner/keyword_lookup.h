// Keyword search for the identifier rule: a perfect hash on the length and
// the first and last characters, whose factors are found at compile time from
// the keyword table, so that an identifier costs one probe and at most one
// comparison of two eight-byte words.  The identifier is looked up as written
// (case-insensitive), so no upper-case copy is made for a keyword.
#pragma once

#include "scanner/keywords.h"
#include "scanner/tokens.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zefa {

namespace keyword_detail {

constexpr std::size_t slot_count = 256; // a power of two
constexpr std::size_t longest_keyword = 14;
constexpr std::size_t word_bytes = 16; // a keyword in two eight-byte words

// Folds a letter to upper case; every other identifier character ('0'-'9',
// '_', '$') maps to a value no letter folds to, so a folded comparison with
// an upper-case keyword is exact for identifier text.
constexpr unsigned char fold(unsigned char c) {
    return static_cast<unsigned char>(c & 0xDF);
}

struct Factors {
    unsigned first = 0;
    unsigned last = 0;
};

constexpr std::size_t slot_of(unsigned char first, unsigned char last, std::size_t length,
                              Factors factors) {
    return (fold(first) * factors.first + fold(last) * factors.last + length) & (slot_count - 1);
}

// What the slot of a keyword depends on, per dialect, worked out once so
// that the search below stays within the compilers' evaluation limits.
struct SlotKey {
    unsigned first = 0; // folded
    unsigned last = 0;  // folded
    unsigned length = 0;
};

struct DialectKeys {
    std::array<SlotKey, keyword_count> keys{};
    std::size_t count = 0;
    bool same_as_earlier = false; // an earlier dialect has the same keywords
};

constexpr std::array<DialectKeys, dialect_count> dialect_keys() {
    std::array<DialectKeys, dialect_count> all{};
    for (Dialect d : all_dialects) {
        DialectKeys& keys = all[static_cast<std::size_t>(d)];
        for (const Keyword& keyword : keyword_table)
            if (is_keyword_of(d, keyword))
                keys.keys[keys.count++] = {
                    fold(static_cast<unsigned char>(keyword.spelling.front())),
                    fold(static_cast<unsigned char>(keyword.spelling.back())),
                    static_cast<unsigned>(keyword.spelling.size())};
        for (Dialect earlier : all_dialects) {
            if (earlier == d)
                break;
            bool same = true;
            for (const Keyword& keyword : keyword_table)
                same = same && is_keyword_of(d, keyword) == is_keyword_of(earlier, keyword);
            keys.same_as_earlier = keys.same_as_earlier || same;
        }
    }
    return all;
}

// Whether the factors give every keyword of a dialect a slot of its own.
constexpr bool distinct_slots(const DialectKeys& keys, Factors factors) {
    std::uint64_t taken[slot_count / 64] = {};
    for (std::size_t i = 0; i < keys.count; ++i) {
        const SlotKey& key = keys.keys[i];
        std::size_t slot =
            (key.first * factors.first + key.last * factors.last + key.length) & (slot_count - 1);
        std::uint64_t bit = std::uint64_t{1} << (slot % 64);
        if (taken[slot / 64] & bit)
            return false;
        taken[slot / 64] |= bit;
    }
    return true;
}

// The first factor pair that serves all dialects, so that the factors are
// constants of the lookup; {0, 0} when there is none.  (Should a dialect's
// keywords outgrow one pair for all, the pair could move into each
// dialect's table, or the slots double.)
constexpr Factors find_factors() {
    constexpr std::array<DialectKeys, dialect_count> all = dialect_keys();
    for (unsigned first = 1; first < slot_count; ++first)
        for (unsigned last = 1; last < slot_count; ++last) {
            Factors factors{first, last};
            bool serves_all = true;
            for (const DialectKeys& keys : all)
                if (serves_all && !keys.same_as_earlier)
                    serves_all = distinct_slots(keys, factors);
            if (serves_all)
                return factors;
        }
    return {};
}

inline constexpr Factors factors = find_factors();
static_assert(factors.first != 0);

// Eight bytes as one load from memory gives them.
struct Packed {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
};

constexpr Packed pack(const unsigned char (&bytes)[word_bytes]) {
    Packed packed;
    for (std::size_t k = 0; k < 8; ++k) {
        int shift = std::endian::native == std::endian::little ? 8 * static_cast<int>(k)
                                                               : 56 - 8 * static_cast<int>(k);
        packed.low |= static_cast<std::uint64_t>(bytes[k]) << shift;
        packed.high |= static_cast<std::uint64_t>(bytes[k + 8]) << shift;
    }
    return packed;
}

// Per length, the folding masks that keep a name's own bytes and clear the
// bytes behind it.
constexpr std::array<Packed, word_bytes + 1> length_masks() {
    std::array<Packed, word_bytes + 1> masks{};
    for (std::size_t length = 0; length <= word_bytes; ++length) {
        unsigned char bytes[word_bytes] = {};
        for (std::size_t k = 0; k < length; ++k)
            bytes[k] = 0xDF;
        masks[length] = pack(bytes);
    }
    return masks;
}

inline constexpr std::array<Packed, word_bytes + 1> masks = length_masks();

} // namespace keyword_detail

// A dialect's keywords, as lookup_keyword searches them.
struct KeywordTable {
    // Keyword table index + 1 per slot; 0 is an empty slot.
    std::array<std::uint8_t, keyword_detail::slot_count> slots{};
    // Per slot the keyword's length, so that most identifiers that land on a
    // keyword's slot are turned away without reading their text.
    std::array<std::uint8_t, keyword_detail::slot_count> lengths{};
    std::array<keyword_detail::Packed, keyword_count>
        words{}; // by table index, zeros behind the word
};

namespace keyword_detail {

constexpr KeywordTable build(Dialect dialect) {
    KeywordTable table;
    for (std::size_t i = 0; i < keyword_count; ++i) {
        if (!is_keyword_of(dialect, keyword_table[i]))
            continue;
        std::string_view word = keyword_table[i].spelling;
        std::size_t slot = slot_of(static_cast<unsigned char>(word.front()),
                                   static_cast<unsigned char>(word.back()), word.size(), factors);
        table.slots[slot] = static_cast<std::uint8_t>(i + 1);
        table.lengths[slot] = static_cast<std::uint8_t>(word.size());
        unsigned char bytes[word_bytes] = {};
        for (std::size_t k = 0; k < word.size(); ++k)
            bytes[k] = static_cast<unsigned char>(word[k]);
        table.words[i] = pack(bytes);
    }
    return table;
}

constexpr std::array<KeywordTable, dialect_count> build_all() {
    std::array<KeywordTable, dialect_count> all{};
    for (Dialect d : all_dialects)
        all[static_cast<std::size_t>(d)] = build(d);
    return all;
}

inline constexpr std::array<KeywordTable, dialect_count> tables = build_all();

constexpr bool fits() {
    if (keyword_count >= 255)
        return false;
    for (const Keyword& keyword : keyword_table)
        if (keyword.spelling.size() > longest_keyword)
            return false;
    return true;
}
static_assert(fits());

} // namespace keyword_detail

// The keyword code of an identifier in any case, or -1 when it is no keyword.
// The identifier is not empty, and sixteen bytes from `text` on must be
// readable, whatever the length.  A name longer than any keyword fails the
// slot's length test.
[[gnu::always_inline]] inline int lookup_keyword(const KeywordTable& table,
                                                 const unsigned char* text, std::size_t length) {
    using namespace keyword_detail;
    std::size_t slot = slot_of(text[0], text[length - 1], length, factors);
    if (table.lengths[slot] != length)
        return -1;
    std::size_t index = table.slots[slot] - 1u;
    Packed name;
    std::memcpy(&name.low, text, 8);
    std::memcpy(&name.high, text + 8, 8);
    const Packed& mask = masks[length];
    const Packed& word = table.words[index];
    if ((name.low & mask.low) != word.low || (name.high & mask.high) != word.high)
        return -1;
    return code_of_keyword(index);
}

inline const KeywordTable& keyword_table_of(Dialect dialect) {
    return keyword_detail::tables[static_cast<std::size_t>(dialect)];
}

inline int lookup_keyword(Dialect dialect, const unsigned char* text, std::size_t length) {
    return lookup_keyword(keyword_table_of(dialect), text, length);
}

} // namespace zefa
