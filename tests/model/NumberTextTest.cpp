/*
 * Tests NumberText's parsing and formatting, which must not depend on the locale. Parsing must
 * accept the whole text or return nullopt, so the tables include leading or trailing spaces, comma
 * decimals, hex, doubled signs, and non-finite and out-of-range values. Formatting must use a
 * point and no exponent. The same tables run again under a comma-decimal locale, set for the C
 * library and as the C++ global locale, and the test restores both afterwards.
 */
#include "model/NumberText.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

struct DoubleCase {
    const char* text;
    std::optional<double> value;
};

// Each text maps to the double it must give, or to nullopt when the whole text must be refused;
// 1e400 overflows a double.
const DoubleCase doubleCases[] = {
    {"0.9", 0.9},  {"+5", 5.0},       {"-3", -3.0},          {"5e-1", 0.5},         {"37.5", 37.5},
    {"150", 150.0}, {"0x10", std::nullopt}, {"1,5", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt},
    {"", std::nullopt}, {"++5", std::nullopt}, {"+-5", std::nullopt}, {"+", std::nullopt},
    {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e400", std::nullopt},
};

struct IntCase {
    const char* text;
    std::optional<std::int64_t> value;
};

// 9223372036854775808 is one more than INT64_MAX and must be refused rather than wrap, while 007
// and -0 are accepted as plain decimals.
const IntCase intCases[] = {
    {"007", 7},  {"-0", 0},  {"+3", 3}, {"-12", -12}, {"3.0", std::nullopt},
    {"9223372036854775808", std::nullopt}, {"9223372036854775807", INT64_MAX}, {"", std::nullopt},
    {" 1", std::nullopt}, {"1e2", std::nullopt},
};

void expectParseTables() {
    for (const DoubleCase& c : doubleCases) EXPECT_EQ(NumberText::parseDouble(c.text), c.value) << '"' << c.text << '"';
    for (const IntCase& c : intCases) EXPECT_EQ(NumberText::parseInt(c.text), c.value) << '"' << c.text << '"';
    // 1e40 overflows a float but not a double.
    EXPECT_EQ(NumberText::parseFloat("1e40"), std::nullopt);
    EXPECT_EQ(NumberText::parseFloat("1.5"), 1.5f);
}

void expectFormatTables() {
    // Whole values keep a trailing .0, and 100000.0 is written without an exponent.
    EXPECT_EQ(NumberText::shortest(0.0f), "0.0");
    // Floats print at their own precision, so 0.35f gives 0.35 rather than the digits of its
    // widened double.
    EXPECT_EQ(NumberText::shortest(0.35f), "0.35");
    EXPECT_EQ(NumberText::shortest(0.68f), "0.68");
    EXPECT_EQ(NumberText::shortest(-2.0f), "-2.0");
    EXPECT_EQ(NumberText::shortest(100000.0), "100000.0");
    EXPECT_EQ(NumberText::shortest(0.1), "0.1");
    EXPECT_EQ(NumberText::fixed(2.5, 2), "2.50");
    // -0.125 rounded to one place gives -0.1, keeping the sign.
    EXPECT_EQ(NumberText::fixed(-0.125, 1), "-0.1");
    EXPECT_EQ(NumberText::fixed(1234567.891, 3), "1234567.891");
    // format follows printf widths and precisions: %5.1f pads -2.25 to five characters as " -2.2".
    EXPECT_EQ(NumberText::format("%.4f|%5.1f|%d", 1.5, -2.25, 7), "1.5000| -2.2|7");
    EXPECT_EQ(NumberText::format("%s", ""), "");
}

TEST(NumberTextTest, ParsesTheWholeTextOrNothing) { expectParseTables(); }

TEST(NumberTextTest, FormatsWithPointAndWithoutExponent) { expectFormatTables(); }

// Every table again with the decimal comma of a German locale in force, process-wide and
// for iostreams.
TEST(NumberTextTest, IgnoresADecimalCommaLocale) {
    // Both the C locale name and the C++ global locale are saved first so they can be put back at
    // the end.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const std::locale savedCpp = std::locale::global(std::locale::classic());

    // When the system has the German locale, the snprintf probe confirms that printf really
    // switched to a comma.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        std::locale::global(std::locale("de_DE.UTF-8"));
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale did not take";
    } else {
        struct Comma : std::numpunct<char> {
            char do_decimal_point() const override { return ','; }
        };
        // Otherwise only the C++ side gets the comma, through a numpunct facet that the locale
        // takes ownership of; the C locale stays as it was.
        std::locale::global(std::locale(std::locale::classic(), new Comma));
        std::printf("de_DE.UTF-8 is not available (run scripts/setup as root); using a comma numpunct facet\n");
    }

    // Running the same tables here shows that the results do not depend on the active locale.
    expectParseTables();
    expectFormatTables();

    std::locale::global(savedCpp);
    std::setlocale(LC_ALL, savedC.c_str());
}

}  // namespace
