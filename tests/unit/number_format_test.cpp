#include "core/real_literal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <utility>

namespace zefa {
namespace {

// What the scanner takes as a REAL: a point with digits after it, optionally
// an exponent; an exponent without a point needs a sign.
const std::regex real_token(R"([0-9]*\.[0-9]+([DEde][+-]*[0-9]+)?|[0-9]+[DEde][+-]+[0-9]+)");

RealLiteral read(std::string_view text) {
    RealLiteral value;
    read_real_literal(text, value);
    return value;
}

std::string printed(std::string_view source) {
    return real_text(read(source));
}

// The printed number must scan again as a REAL of exactly the same value,
// and a fixed form is never longer than 20 characters.
void expect_reads_back(const std::string& source) {
    std::string text = printed(source);
    EXPECT_TRUE(std::regex_match(text, real_token)) << source << " -> " << text;
    EXPECT_EQ(read(text), read(source)) << source << " -> " << text;
    if (text.find('E') == std::string::npos) {
        EXPECT_LE(text.size(), 20u) << source << " -> " << text;
    }
}

TEST(RealText, ChosenForms) {
    struct Case {
        const char* source;
        const char* text;
    };
    const Case cases[] = {
        // "%f" whenever six decimals hold every digit, in at most 20 characters.
        {"0.0", "0.000000"},
        {"0.0E+400", "0.000000"},
        {"1.5", "1.500000"},
        {"2.5E3", "2500.000000"},
        {"2.5E+2", "250.000000"},
        {".5", "0.500000"},
        {"0.1", "0.100000"},
        {"0.000001", "0.000001"},
        {"1.5D-3", "0.001500"},
        {"123456.654321", "123456.654321"},
        {"1E+12", "1000000000000.000000"},
        {"999999999999.5", "999999999999.500000"},
        {"1234567890123.25", "1234567890123.250000"},
        // Leading zeros and trailing fractional zeros carry no digit.
        {"00012.2500000000000000000000", "12.250000"},
        {"1.50000000000000000000", "1.500000"},
        // Several exponent signs: negative when the number of '-' is odd.
        {"1E-+5", "0.000010"},
        {"1E--5", "100000.000000"},
        {"1e+-+-2", "100.000000"},
        // Digits beyond the sixth decimal: the exact digits, fixed.
        {"1E-7", "0.0000001"},
        {"0.0000005", "0.0000005"},
        {"1.0000005", "1.0000005"},
        {"1.2345678", "1.2345678"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"0.30000000000000001", "0.30000000000000001"},
        {"1E-18", "0.000000000000000001"},
        {"1.23456789E-10", "0.000000000123456789"},
        // "%f" longer than 20 characters: the exact digits, fixed.
        {"1E+13", "10000000000000.0"},
        {"1.5E15", "1500000000000000.0"},
        {"1E+17", "100000000000000000.0"},
        {"12345678901234.25", "12345678901234.25"},
        {"123456789012345678.5", "123456789012345678.5"},
        // Fixed form longer than 20 characters: every digit, exponent form
        // with at least two exponent digits.
        {"1E+18", "1.0E+18"},
        {"1E+300", "1.0E+300"},
        {"1E-19", "1.0E-19"},
        {"0.0000000000000000012", "1.2E-18"},
        {"1.234567891E-10", "1.234567891E-10"},
        {"1.23456789012E-9", "1.23456789012E-09"},
        {"2E-25", "2.0E-25"},
        {"1.25E-100", "1.25E-100"},
        {"1.7976931348623157E308", "1.7976931348623157E+308"},
        {"5E-324", "5.0E-324"},
        {"1234567890123456789.5", "1.2345678901234567895E+18"},
        {"12345678901234567890.5", "1.23456789012345678905E+19"},
        {"3.14159265358979323846", "3.14159265358979323846E+00"},
        {"0.1000000000000000055511151231257827", "1.000000000000000055511151231257827E-01"},
        // Beyond what a double holds, and exponents of any size.
        {"1E-400", "1.0E-400"},
        {"1.5E400", "1.5E+400"},
        {"1E+309", "1.0E+309"},
        {"1E+99999999999999999999", "1.0E+99999999999999999999"},
        {"0.00123E-99999999999999999999", "1.23E-100000000000000000002"},
        {"1250E-+-99999999999999999997", "1.25E+100000000000000000000"},
        {"1E-000000000000000000000000000000007", "0.0000001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(c.source), c.text) << c.source;
        expect_reads_back(c.source);
    }
}

// Equal values are equal however they are written, also where the power of
// ten changes from fifteen digits to sixteen, whichever way the mantissa's
// point shifts it across.
TEST(RealText, EqualValuesAcrossTheLongPower) {
    const std::pair<const char*, const char*> same[] = {
        {"1E999999999999999", "0.1E1000000000000000"},
        {"1E999999999999999", "0.01E+1000000000000001"},
        {"1E1000000000000000", "10E999999999999999"},
        {"1E-1000000000000000", "0.1E-999999999999999"},
        {"1E-999999999999999", "10E-1000000000000000"},
        {"1.5E+2", "0.0000000000000000015E+0000000000000000000000020"},
    };
    for (const auto& [a, b] : same) {
        EXPECT_EQ(read(a), read(b)) << a << " " << b;
        EXPECT_EQ(printed(a), printed(b)) << a << " " << b;
        expect_reads_back(a);
    }
    EXPECT_EQ(printed("10E999999999999999"), "1.0E+1000000000000000");
    EXPECT_EQ(printed("0.1E-999999999999999"), "1.0E-1000000000000000");
    EXPECT_EQ(printed("10E-1000000000000000"), "1.0E-999999999999999");
}

// Every power of ten, and the numbers just below and above it, where the
// choice between the forms changes.
TEST(RealText, PowersOfTenReadBack) {
    for (int exponent = -420; exponent <= 420; ++exponent) {
        std::string e = (exponent < 0 ? "E-" : "E+") + std::to_string(std::abs(exponent));
        expect_reads_back("1" + e);
        expect_reads_back("9.99999999999999999999" + e);
        expect_reads_back("1.00000000000000000001" + e);
        expect_reads_back("1.5" + e);
    }
}

// Random literals: any digits, any point, exponents small and huge.
TEST(RealText, RandomLiteralsReadBack) {
    std::mt19937_64 random(20260101);
    auto digits = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string source = digits(random() % 12) + "." + digits(1 + random() % 30);
        switch (random() % 3) {
        case 0:
            break;
        case 1:
            source += (random() % 2 ? "E-" : "e+") + std::to_string(random() % 40);
            break;
        default:
            source += (random() % 2 ? "D--+" : "d-") + digits(1 + random() % 30);
            break;
        }
        expect_reads_back(source);
    }
    // Short decimals, the common case in programs: "%f" must reproduce them.
    for (int i = 0; i < 20000; ++i) {
        std::string whole = std::to_string(random() % 100000);
        std::string source = whole + "." + digits(random() % 4 + 1);
        std::string text = printed(source);
        EXPECT_EQ(text.size() - text.find('.'), 7u) << source << " -> " << text;
        expect_reads_back(source);
    }
}

// Literals with at most six decimals print as "%f" prints their double
// wherever the double holds all fifteen places of that form (below 1e9).
TEST(RealText, SixDecimalsAsPrintf) {
    auto expect_printf = [](const std::string& source) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%f", std::strtod(source.c_str(), nullptr));
        EXPECT_EQ(printed(source), expected) << source;
    };
    for (const char* source : {"0.0", "0.000001", "0.5", "7.0", "10.0", "100.25", "123456.789012",
                               "99999999.999999", "999999999.0", "999999999.999999", "999999999.5",
                               "536870912.000001", "1E+9", "4294967296.5"})
        expect_printf(source);
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 20000; ++i) {
        // Up to 15 significant digits, up to six of them decimals.
        std::string number = std::to_string(random() % 1000000000000000ULL);
        std::size_t decimals = random() % 7;
        if (number.size() <= decimals)
            number.insert(0, decimals + 1 - number.size(), '0');
        number.insert(number.size() - decimals, ".");
        if (decimals == 0)
            number += "0";
        if (std::strtod(number.c_str(), nullptr) < 1e9)
            expect_printf(number);
    }
}

} // namespace
} // namespace zefa
