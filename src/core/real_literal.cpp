#include "core/real_literal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace zefa {
namespace {

bool is_digit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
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

// Writes magnitude in decimal so that it ends just before `end`; returns
// where it begins.
char* decimal_before(char* end, unsigned long long magnitude) {
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

// Magnitudes of the power below this are held as a number.
constexpr long long power_limit = 1'000'000'000'000'000;
static_assert(power_limit - 1 == 999'999'999'999'999 && RealLiteral::most_power_digits == 15);

// Sets the value's power of ten from its magnitude in decimal without
// leading zeros, as a number when it is short enough.
void set_power(RealLiteral& value, bool negative, std::string magnitude) {
    if (magnitude.size() > RealLiteral::most_power_digits) {
        value.long_power = std::move(magnitude);
        value.long_power_negative = negative;
        return;
    }
    long long power = 0;
    for (char digit : magnitude)
        power = power * 10 + (digit - '0');
    value.power = negative ? -power : power;
}

// Sets the value's power of ten to the written exponent plus `shift`, the
// power of ten of the first significant digit in the mantissa as written.
void set_exponent(RealLiteral& value, bool written_negative, std::string_view written,
                  long long shift) {
    // Up to fifteen digits the sum fits a 64-bit integer.
    if (written.size() <= RealLiteral::most_power_digits) {
        long long power = 0;
        for (std::size_t i = 0; i < written.size() && written[i] >= '0' && written[i] <= '9'; ++i)
            power = power * 10 + (written[i] - '0');
        power = (written_negative ? -power : power) + shift;
        if (power > -power_limit && power < power_limit) [[likely]] {
            value.power = power;
            return;
        }
    }
    bool shift_negative = shift < 0;
    char text[24];
    char* end = text + sizeof text;
    const char* begin =
        decimal_before(end, static_cast<unsigned long long>(shift < 0 ? -shift : shift));
    std::string_view shift_magnitude(begin, static_cast<std::size_t>(end - begin));
    if (written_negative == shift_negative) {
        set_power(value, written_negative, add_magnitudes(written, shift_magnitude));
    } else if (compare_magnitudes(written, shift_magnitude) >= 0) {
        // The written exponent has more digits than any shift: it decides.
        set_power(value, written_negative, subtract_magnitudes(written, shift_magnitude));
    } else {
        set_power(value, shift_negative, subtract_magnitudes(shift_magnitude, written));
    }
}

bool power_negative(const RealLiteral& value) {
    return value.long_power.empty() ? value.power < 0 : value.long_power_negative;
}

// The power's magnitude in decimal, written into `text` when it is a number.
std::string_view power_magnitude(const RealLiteral& value, char (&text)[24]) {
    if (!value.long_power.empty())
        return value.long_power;
    char* end = text + sizeof text;
    const char* begin =
        decimal_before(end, value.power < 0 ? 0ULL - static_cast<unsigned long long>(value.power)
                                            : static_cast<unsigned long long>(value.power));
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

} // namespace

// Positions in the text rather than views of it: the views' substr tests
// its bounds and is not inlined, and a REAL is read for every one scanned.
void read_real_literal(std::string_view text, RealLiteral& value) {
    value.clear();
    const char* p = text.data();
    const std::size_t size = text.size();
    // The whole part is [0, point), the fraction [fraction, letter).
    std::size_t point = 0;
    while (point < size && is_digit(p[point]))
        ++point;
    std::size_t fraction = point;
    std::size_t letter = point;
    if (point < size && p[point] == '.') {
        fraction = letter = point + 1;
        while (letter < size && is_digit(p[letter]))
            ++letter;
    }

    // Where the first significant digit stands; the significant digits are
    // `lead` followed by `rest`, without the zeros that end them.
    long long shift = 0;
    std::size_t first = 0;
    while (first < point && p[first] == '0')
        ++first;
    std::size_t lead_end = point;
    std::size_t rest_begin = fraction;
    std::size_t rest_end = letter;
    if (first < point) {
        shift = static_cast<long long>(point - 1 - first);
    } else {
        first = fraction;
        while (first < letter && p[first] == '0')
            ++first;
        if (first == letter) {
            value.digit_count = 1;
            value.short_digits[0] = '0';
            return;
        }
        shift = -static_cast<long long>(first - fraction + 1);
        lead_end = letter;
        rest_begin = rest_end = letter;
    }
    while (rest_end > rest_begin && p[rest_end - 1] == '0')
        --rest_end;
    if (rest_end == rest_begin)
        while (p[lead_end - 1] == '0') // lead begins with a digit other than 0
            --lead_end;
    const std::size_t lead_size = lead_end - first;
    const std::size_t rest_size = rest_end - rest_begin;
    // The digits are copied byte by byte (most literals have few),
    // without the point between `lead` and `rest`.
    const std::size_t count = lead_size + rest_size;
    value.digit_count = count;
    char* out = value.short_digits.data();
    if (count > RealLiteral::digits_in_place) {
        value.long_digits.resize(count);
        out = value.long_digits.data();
    }
    const std::size_t end = rest_size != 0 ? rest_end : lead_end;
    for (std::size_t i = first; i < end; ++i)
        if (i != point)
            *out++ = p[i];

    // Without an exponent the power is where the first digit stands.
    if (letter == size && shift > -power_limit && shift < power_limit) {
        value.power = shift;
        return;
    }
    bool written_negative = false;
    std::size_t i = letter + 1;
    for (; i < size && (p[i] == '+' || p[i] == '-'); ++i)
        written_negative ^= p[i] == '-';
    while (i < size && p[i] == '0')
        ++i;
    std::string_view written =
        letter < size && i < size ? std::string_view(p + i, size - i) : std::string_view("0");
    set_exponent(value, written_negative && written != "0", written, shift);
}

std::string real_text(const RealLiteral& value) {
    constexpr long long longest_fixed = 20;
    const std::string_view digits = value.digits();
    if (digits.size() == 1 && digits[0] == '0')
        return "0.000000";
    const long long count = static_cast<long long>(digits.size());
    const long long power = value.power;

    // A power too long for a number is too long for either fixed form.
    if (value.long_power.empty()) {
        // The fixed forms write the places from max(power, 0) down to
        // `last`; every digit falls among them (digit i stands at ten to
        // the power - i), the other places are zeros.
        long long last = 0;
        // "%f": six decimals hold the last digit, in at most 20 characters
        // (the whole part takes at most 13 of them).
        if (power - (count - 1) >= -6 && power <= 12) {
            last = -6;
        } else {
            long long fixed_length =
                power >= 0 ? power + 2 + std::max(1LL, count - power - 1) : 1 - power + count;
            if (fixed_length <= longest_fixed)
                last = std::min(-1LL, power - (count - 1));
        }
        if (last < 0) {
            // Both fixed forms take at most longest_fixed characters, written
            // into a local buffer and made a text once.
            char text[32];
            static_assert(sizeof text >= longest_fixed);
            const long long top = std::max(power, 0LL);
            const auto length = static_cast<std::size_t>(top + 2 - last);
            std::memset(text, '0', sizeof text);
            text[top + 1] = '.';
            // Digit i goes to place power - i: behind the point from the
            // digit at place -1 on.
            const long long first_after_point = power >= 0 ? power + 1 : -1;
            long long offset = power >= 0 ? 0 : 1 - power;
            for (long long i = 0; i < count; ++i) {
                if (i == first_after_point)
                    ++offset;
                text[i + offset] = digits[static_cast<std::size_t>(i)];
            }
            return std::string(text, length);
        }
    }

    char power_text[24];
    const std::string_view magnitude = power_magnitude(value, power_text);
    std::string text(1, digits[0]);
    text += '.';
    text += count > 1 ? digits.substr(1) : std::string_view("0");
    text += power_negative(value) ? "E-" : "E+";
    if (magnitude.size() < 2)
        text += '0';
    text += magnitude;
    return text;
}

std::string scientific_text(const RealLiteral& value) {
    if (value.empty())
        return {};
    char power_text[24];
    const std::string_view magnitude = power_magnitude(value, power_text);
    const std::string_view digits = value.digits();
    std::string text(1, digits[0]);
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += power_negative(value) ? "e-" : "e";
    text += magnitude;
    return text;
}

} // namespace zefa
