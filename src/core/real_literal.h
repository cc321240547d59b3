// The exact value of a REAL literal, and the one form every REAL is written
// in.  A literal is never converted to a binary floating-point number: a
// double holds about sixteen digits and no exponent beyond 308, while a
// source may hold an extended-precision constant or 1.5E400.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zefa {

// d.ddd times ten to the power `exponent`, exactly as the literal's digits
// give it: any number of digits, an exponent of any size.
struct RealLiteral {
    // Digits up to this many are held in place, more (a literal may hold
    // any number) in a string: a REAL is read for every one scanned.
    static constexpr std::size_t digits_in_place = 24;
    // Exponents whose magnitude has more digits than this are held in
    // decimal; the others, all a program writes, as a number.
    static constexpr std::size_t most_power_digits = 15;

    // The number of significant digits; 0 when the value holds no REAL.
    std::size_t digit_count = 0;
    // The significant digits without leading or trailing zeros ("0" for
    // zero): in place when there are at most digits_in_place of them (the
    // rest of the array zeros), else in long_digits.
    std::array<char, digits_in_place> short_digits{};
    std::string long_digits;
    // The power of ten of the first digit (0 for zero) when its magnitude
    // has at most most_power_digits digits; else 0.
    long long power = 0;
    // Else the magnitude in decimal without leading zeros, and its sign.
    std::string long_power;
    bool long_power_negative = false;

    std::string_view digits() const {
        return digit_count <= digits_in_place ? std::string_view(short_digits.data(), digit_count)
                                              : std::string_view(long_digits);
    }
    bool empty() const { return digit_count == 0; }
    void clear() {
        digit_count = 0;
        short_digits = {};
        long_digits.clear();
        power = 0;
        long_power.clear();
        long_power_negative = false;
    }
    bool operator==(const RealLiteral&) const = default;
};

// Reads a literal as the scanner matches it: digits with an optional point
// and fraction, then optionally an exponent letter (D or E, either case), any
// number of signs and digits.  Of several exponent signs, an odd number of
// '-' makes the exponent negative.
void read_real_literal(std::string_view text, RealLiteral& value);

// The literal as the formatter writes it.  "%f" (the digits with six
// decimals, 1.5 -> 1.500000) when six decimals hold the value exactly and
// that is at most 20 characters; otherwise fixed notation with at least one
// digit on each side of the point when that is at most 20 characters
// (1E-7 -> 0.0000001); otherwise d.dddE+XX or d.dddE-XX with every
// significant digit, at least one after the point, and at least two
// exponent digits (1E300 -> 1.0E+300).  The text always scans again as a
// REAL of the same value.
std::string real_text(const RealLiteral& value);

// The exact value as "d.ddde<exponent>" ("1.5e3", "1e-2", "0e0"), for
// listings of tokens.
std::string scientific_text(const RealLiteral& value);

} // namespace zefa
