#include "components/Errors.h"
#include "components/Text.h"

#include <gtest/gtest.h>

#include <optional>

namespace vantreo {
namespace {

TEST(Text, TrimRemovesCodesZeroToThirtyTwoAtBothEnds) {
    EXPECT_EQ(Trim("  a b \t"), "a b");
    EXPECT_EQ(Trim(std::string_view("\0\x1f x\x20\r\n", 7)), "x");
    EXPECT_EQ(Trim("\x7f"), "\x7f");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
}

TEST(Text, PosAndCopyCountFromOne) {
    EXPECT_EQ(Pos(' ', "ab c"), 3u);
    EXPECT_EQ(Pos(' ', "abc"), 0u);
    EXPECT_EQ(Copy("abcdef", 3, 2), "cd");
    EXPECT_EQ(Copy("abcdef", 0, 3), "abc");  // a start below 1 starts at 1
    EXPECT_EQ(Copy("abcdef", -5, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 5, 999), "ef"); // stops at the end
    EXPECT_EQ(Copy("abcdef", 7, 1), "");
    EXPECT_EQ(Copy("abcdef", 2, 0), "");
}

TEST(Text, RoundGoesHalfToEven) {
    const std::pair<double, double> Cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.51, 3}, {-2.49, -2},
    };
    for (const auto& [In, Out] : Cases)
        EXPECT_EQ(RoundHalfEven(In), Out) << In;
    EXPECT_EQ(RoundClamped(359.6, 0, 359), 359);
    EXPECT_EQ(RoundClamped(-3, 0, 359), 0);
    EXPECT_EQ(RoundClamped(1e300, 0, 359), 359);
    EXPECT_EQ(RoundClamped(std::nan(""), 5, 9), 5);
}

TEST(Text, StrToIntAcceptsOnlyDecimal32BitIntegers) {
    const std::pair<const char*, std::optional<std::int32_t>> Cases[] = {
        {"0", 0},
        {"11500", 11500},
        {"+5", 5},
        {"-7", -7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"--5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"1e3", std::nullopt},
        {"5.0", std::nullopt},
    };
    for (const auto& [Text, Expected] : Cases) {
        std::int32_t Value = 0;
        const bool Ok = TryStrToInt(Text, Value);
        EXPECT_EQ(Ok, Expected.has_value()) << Text;
        if (Ok && Expected) {
            EXPECT_EQ(Value, *Expected) << Text;
        }
    }
}

TEST(Text, StrToFloatAcceptsSignDigitsFractionExponent) {
    const std::pair<const char*, std::optional<double>> Cases[] = {
        {"187.25", 187.25},
        {"-3", -3.0},
        {"+.5", 0.5},
        {"5.", 5.0},
        {".5", 0.5},
        {"1e3", 1000.0},
        {"1.5E-2", 0.015},
        {"2e+2", 200.0},
        {"1e-400", 0.0},  // too small for a double: zero
        {"0.0000e999", 0.0},
        {"1e400", std::nullopt}, // too large: rejected
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"0x10", std::nullopt},
        {"--5", std::nullopt},
        {"1,5", std::nullopt}, // the separator is always '.'
        {"1.5.", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const auto& [Text, Expected] : Cases) {
        double Value = -1;
        const bool Ok = TryStrToFloat(Text, Value);
        EXPECT_EQ(Ok, Expected.has_value()) << Text;
        if (Ok && Expected) {
            EXPECT_DOUBLE_EQ(Value, *Expected) << Text;
        }
    }
}

TEST(Text, ConversionErrorsQuoteTheText) {
    try {
        StrToInt("");
        FAIL();
    } catch (const EConversionFailure& E) {
        EXPECT_STREQ(E.what(), "'' is not a valid integer value");
    }
    EXPECT_THROW(StrToFloat("x"), EConversionFailure);
    EXPECT_EQ(QuoteForMessage(std::string(100, 'a')), "'" + std::string(60, 'a') + "...'");
}

} // namespace
} // namespace vantreo
