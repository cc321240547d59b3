#include "parser/statement_actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <regex>
#include <string>

namespace zefa {
namespace {

// What the scanner takes as a REAL: a point with digits after it, optionally
// an exponent; an exponent without a point needs a sign.
const std::regex real_token(R"([0-9]*\.[0-9]+([DEde][+-]*[0-9]+)?|[0-9]+[DEde][+-]+[0-9]+)");

// The printed number must scan again as a REAL with the same value.
void expect_reads_back(double value) {
    std::string text = real_text(value);
    EXPECT_TRUE(std::regex_match(text, real_token)) << value << " -> " << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << value << " -> " << text;
    if (text.find('E') == std::string::npos) {
        EXPECT_LE(text.size(), 20u) << value << " -> " << text;
    }
}

TEST(RealText, ChosenForms) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        // "%f" whenever it keeps every digit and fits in 20 characters.
        {0.0, "0.000000"},
        {1.5, "1.500000"},
        {2500.0, "2500.000000"},
        {0.1, "0.100000"},
        {0.000001, "0.000001"},
        {123456.654321, "123456.654321"},
        {1e12, "1000000000000.000000"},
        {999999999999.5, "999999999999.500000"},
        // Digits beyond the sixth decimal: shortest digits, fixed.
        {1e-7, "0.0000001"},
        {0.0000005, "0.0000005"},
        {1.2345678, "1.2345678"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-18, "0.000000000000000001"},
        // "%f" longer than 20 characters: shortest digits, fixed.
        {1e13, "10000000000000.0"},
        {1.5e15, "1500000000000000.0"},
        {1e17, "100000000000000000.0"},
        // Fixed form longer than 20 characters: exponent form.
        {1e18, "1.0E+18"},
        {1e19, "1.0E+19"},
        {1.5e19, "1.5E+19"},
        {1e300, "1.0E+300"},
        {1e-19, "1.0E-19"},
        {1.25e-100, "1.25E-100"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "5.0E-324"},
        {1.2345678901234568e-10, "1.2345678901234568E-10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(real_text(c.value), c.text) << c.value;
        expect_reads_back(c.value);
    }
}

// Every power of ten a literal can denote, and the values just around them,
// where the choice between the forms changes.
TEST(RealText, PowersOfTenReadBack) {
    for (int exponent = -323; exponent <= 308; ++exponent) {
        double value = std::pow(10.0, exponent);
        if (value == 0.0 || !std::isfinite(value))
            continue;
        expect_reads_back(value);
        expect_reads_back(std::nextafter(value, 0.0));
        expect_reads_back(std::nextafter(value, HUGE_VAL));
    }
}

TEST(RealText, RandomValuesReadBack) {
    std::mt19937_64 random(20260101);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int i = 0; i < 20000; ++i)
        expect_reads_back(mantissa(random) * std::pow(10.0, exponent(random)));
    // Short decimals, the common case in programs: "%f" must reproduce them.
    for (int i = 0; i < 20000; ++i) {
        double value = static_cast<double>(random() % 100000000) / 1000.0;
        expect_reads_back(value);
        EXPECT_EQ(real_text(value).size() - real_text(value).find('.'), 7u) << value;
    }
}

// Values with at most six decimals print exactly as "%f" prints them, also
// near the magnitudes where the digits run out of precision.
TEST(RealText, SixDecimalsAsPrintf) {
    auto expect_printf = [](double value) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%f", value);
        EXPECT_EQ(real_text(value), expected) << value;
    };
    for (double value :
         {0.0, 1e-6, 0.5, 7.0, 10.0, 100.25, 123456.789012, 99999999.999999, 999999999.0,
          999999999.999999, 999999999.5, 536870912.000001, 1e9, 4294967296.5})
        expect_printf(value);
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 20000; ++i) {
        // Up to 15 significant digits, up to six of them decimals.
        double value = static_cast<double>(random() % 1000000000000000ULL) /
                       std::pow(10.0, static_cast<double>(random() % 7));
        if (value < 1e12)
            expect_printf(value);
    }
}

// A literal too large for a double reads as infinity; its text must too.
TEST(RealText, OverflowReadsAsInfinity) {
    expect_reads_back(HUGE_VAL);
}

} // namespace
} // namespace zefa
