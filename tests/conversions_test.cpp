#include "app/conversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct TextCase {
    const char* text;
    double number;
};

// Full-width forms as a Chinese input method types them, and the plain readings.
const TextCase textCases[] = {
    {"00", 0},
    {"", 0},
    {"abc", 0},
    {"12abc", 12},
    {"5abc", 5},
    {" 7", 7},
    {"\t\n\v\f\r 8", 8},
    {"-5", -5},
    {"+4", 4},
    {"0.5", 0.5},
    {".5", 0.5},
    {"5.", 5},
    {".", 0},
    {"-", 0},
    {"1e3", 1000},
    {"1E-2", 0.01},
    {"2d2", 200},
    {"2D+1", 20},
    {"3e", 3},
    {"3e+", 3},
    {"59.0000002", 59.0000002},
    {"1,5", 1},
    {"0x10", 0},
    {"inf", 0},
    {"１２", 12},    // U+FF11 U+FF12
    {"－３", -3},    // full-width minus
    {"０．５", 0.5}, // full-width point
    {"＋７", 7},
    {"\u3000９", 9}, // ideographic space
    {"１ｅ２", 100}, // full-width letter e
    {"１２ａｂｃ", 12},
    {"＄５", 0},          // U+FF04 stays as it is
    {"\uFFE55", 0},       // becomes "$": still no number
    {"\u30009\u2605", 9}, // a star becomes "*" after the number
    {"时间", 0},
};

class Conversions : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr)
            << "locale " << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(Conversions, TextToNumber) {
    for (const TextCase& c : textCases)
        EXPECT_DOUBLE_EQ(app::textToNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST_P(Conversions, NumberToText) {
    const std::pair<double, const char*> cases[] = {
        {1, "1"},
        {10, "10"},
        {60, "60"},
        {0, "0"},
        {-1, "-1"},
        {0.5, "0.5"},
        {1.5, "1.5"},
        {59.0000002, "59.0000002"},
        {100, "100"},
        {1e20, "1e+20"},
        {1e-9, "1e-09"},
        {0.1 + 0.2, "0.3"},
        {1234567890123.0, "1234567890123"},
        {12345678901234.0, "1.234567890123e+13"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(app::numberToText(number), text) << number;
}

TEST_P(Conversions, RoundTripOfACountingStep) {
    std::string seconds = "00";
    for (int i = 0; i < 59; ++i)
        seconds = app::numberToText(app::textToNumber(seconds) + 1);
    EXPECT_EQ(seconds, "59");
    EXPECT_EQ(app::numberToText(app::textToNumber("0.5") + 1), "1.5");
}

// A decimal-comma locale must change nothing: fields always use a point.
INSTANTIATE_TEST_SUITE_P(Locales, Conversions, ::testing::Values("C", "de_DE.UTF-8"), [](const auto& info) {
    return std::string(info.param[0] == 'C' ? "C" : "DecimalComma");
});

TEST(DecimalCommaLocale, IsReallyActiveInTheTests) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    std::setlocale(LC_ALL, "C");
    EXPECT_STREQ(buffer, "0,5");
}

TEST(Tolerance, ZeroAndAbove59) {
    EXPECT_TRUE(app::isZero(0));
    EXPECT_TRUE(app::isZero(1e-7));
    EXPECT_TRUE(app::isZero(-1e-7));
    EXPECT_FALSE(app::isZero(2e-7));
    EXPECT_FALSE(app::isAbove59(59));
    EXPECT_FALSE(app::isAbove59(app::textToNumber("59.00000001")));
    EXPECT_TRUE(app::isAbove59(app::textToNumber("59.0000002")));
    EXPECT_TRUE(app::isAbove59(60));
}

} // namespace
