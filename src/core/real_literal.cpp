#include "core/real_literal.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>

namespace zefa {
namespace {

bool is_exponent_letter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

std::string_view without_leading_zeros(std::string_view digits) {
    std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
}

// Decimal magnitudes without leading zeros.
int compare_magnitudes(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

std::string add_magnitudes(std::string_view a, std::string_view b) {
    if (a.size() < b.size())
        std::swap(a, b);
    std::string sum(a.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int digit = a[a.size() - 1 - i] - '0' + carry;
        if (i < b.size())
            digit += b[b.size() - 1 - i] - '0';
        carry = digit / 10;
        sum[sum.size() - 1 - i] = static_cast<char>('0' + digit % 10);
    }
    sum[0] = static_cast<char>('0' + carry);
    return std::string(without_leading_zeros(sum));
}

// a - b for a >= b.
std::string subtract_magnitudes(std::string_view a, std::string_view b) {
    std::string difference(a);
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int digit = a[a.size() - 1 - i] - '0' - borrow;
        if (i < b.size())
            digit -= b[b.size() - 1 - i] - '0';
        borrow = digit < 0 ? 1 : 0;
        difference[a.size() - 1 - i] = static_cast<char>('0' + digit + 10 * borrow);
    }
    return std::string(without_leading_zeros(difference));
}

// Sets the value's exponent to the written exponent plus `shift`, the power
// of ten of the first significant digit in the mantissa as written.
void set_exponent(RealLiteral& value, bool written_negative, std::string_view written,
                  long long shift) {
    // Up to fifteen digits the sum fits a 64-bit integer.
    if (written.size() <= 15) {
        long long power = 0;
        std::from_chars(written.data(), written.data() + written.size(), power);
        power = (written_negative ? -power : power) + shift;
        value.exponent_negative = power < 0;
        char text[24];
        std::to_chars_result end =
            std::to_chars(text, text + sizeof text, power < 0 ? -power : power);
        value.exponent.assign(text, end.ptr);
        return;
    }
    bool shift_negative = shift < 0;
    char text[24];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, shift < 0 ? -shift : shift);
    std::string_view shift_magnitude(text, static_cast<std::size_t>(end.ptr - text));
    if (written_negative == shift_negative) {
        value.exponent = add_magnitudes(written, shift_magnitude);
        value.exponent_negative = written_negative;
    } else if (compare_magnitudes(written, shift_magnitude) >= 0) {
        // The written exponent has more digits than any shift: it decides.
        value.exponent = subtract_magnitudes(written, shift_magnitude);
        value.exponent_negative = written_negative;
    } else {
        value.exponent = subtract_magnitudes(shift_magnitude, written);
        value.exponent_negative = shift_negative;
    }
    if (value.exponent == "0")
        value.exponent_negative = false;
}

} // namespace

void read_real_literal(std::string_view text, RealLiteral& value) {
    value.clear();
    std::size_t letter = 0;
    while (letter < text.size() && !is_exponent_letter(text[letter]))
        ++letter;
    std::string_view mantissa = text.substr(0, letter);
    std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::string_view integer_part = mantissa.substr(0, point);
    std::string_view fraction = point < mantissa.size() ? mantissa.substr(point + 1) : "";

    // Where the first significant digit stands.
    long long shift = 0;
    std::size_t first = integer_part.find_first_not_of('0');
    if (first != std::string_view::npos) {
        shift = static_cast<long long>(integer_part.size() - 1 - first);
        value.digits.append(integer_part.substr(first));
        value.digits.append(fraction);
    } else {
        first = fraction.find_first_not_of('0');
        if (first == std::string_view::npos) {
            value.digits.assign(1, '0');
            value.exponent.assign(1, '0');
            return;
        }
        shift = -static_cast<long long>(first + 1);
        value.digits.append(fraction.substr(first));
    }
    while (value.digits.back() == '0')
        value.digits.pop_back();

    bool written_negative = false;
    std::size_t i = letter + 1;
    for (; i < text.size() && (text[i] == '+' || text[i] == '-'); ++i)
        written_negative ^= text[i] == '-';
    std::string_view written =
        letter < text.size() ? without_leading_zeros(text.substr(i)) : std::string_view("0");
    set_exponent(value, written_negative && written != "0", written, shift);
}

std::string real_text(const RealLiteral& value) {
    constexpr long long longest_fixed = 20;
    const std::string& digits = value.digits;
    if (digits == "0")
        return "0.000000";
    const long long count = static_cast<long long>(digits.size());

    // Beyond four exponent digits only the exponent form is short enough.
    if (value.exponent.size() <= 4) {
        long long power = 0;
        std::from_chars(value.exponent.data(), value.exponent.data() + value.exponent.size(),
                        power);
        if (value.exponent_negative)
            power = -power;
        // Digit i stands at ten to the power - i; the places around the
        // digits are zeros.
        auto digit_at = [&](long long place) {
            long long i = power - place;
            return i >= 0 && i < count ? digits[static_cast<std::size_t>(i)] : '0';
        };
        std::string text;
        // "%f": six decimals hold the last digit, in at most 20 characters
        // (the whole part takes at most 13 of them).
        if (power - (count - 1) >= -6 && power <= 12) {
            for (long long place = std::max(power, 0LL); place >= 0; --place)
                text += digit_at(place);
            text += '.';
            for (long long place = -1; place >= -6; --place)
                text += digit_at(place);
            return text;
        }
        long long fixed_length =
            power >= 0 ? power + 2 + std::max(1LL, count - power - 1) : 1 - power + count;
        if (fixed_length <= longest_fixed) {
            for (long long place = std::max(power, 0LL); place >= 0; --place)
                text += digit_at(place);
            text += '.';
            long long last = std::min(-1LL, power - (count - 1));
            for (long long place = -1; place >= last; --place)
                text += digit_at(place);
            return text;
        }
    }

    std::string text(1, digits[0]);
    text += '.';
    text += count > 1 ? std::string_view(digits).substr(1) : std::string_view("0");
    text += value.exponent_negative ? "E-" : "E+";
    if (value.exponent.size() < 2)
        text += '0';
    text += value.exponent;
    return text;
}

std::string scientific_text(const RealLiteral& value) {
    if (value.empty())
        return {};
    std::string text(1, value.digits[0]);
    if (value.digits.size() > 1) {
        text += '.';
        text += std::string_view(value.digits).substr(1);
    }
    text += value.exponent_negative ? "e-" : "e";
    text += value.exponent;
    return text;
}

} // namespace zefa
