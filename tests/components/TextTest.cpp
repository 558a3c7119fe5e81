/*
 * Checks the text helpers against fixed tables and against the standard library: trimming,
 * one-based Pos and Copy, half-to-even rounding with clamping, and the strict decimal parsers
 * TryStrToInt and TryStrToFloat, together with the exceptions their throwing forms raise. The
 * rounding and float-parsing tests also draw hundreds of thousands of inputs from fixed-seed
 * generators. They demand the same bits that std::nearbyint and std::from_chars give, so any
 * failure repeats with the same input on every run.
 */
#include "components/Text.h"
#include "components/Errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

namespace vantreo {
namespace {

// Only codes 0 through 32 count as blank, so "\x7f" (127) survives. The second case passes an
// explicit length of 7 because the leading NUL would end a plain literal.
TEST(Text, TrimRemovesCodesZeroToThirtyTwoAtBothEnds) {
    EXPECT_EQ(Trim("  a b \t"), "a b");
    EXPECT_EQ(Trim(std::string_view("\0\x1f x\x20\r\n", 7)), "x");
    EXPECT_EQ(Trim("\x7f"), "\x7f");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
}

// Pos gives the one-based index of the first match and 0 when there is none. Copy moves a start
// below 1 up to 1 and cuts the count at the end of the text.
TEST(Text, PosAndCopyCountFromOne) {
    EXPECT_EQ(Pos(' ', "ab c"), 3u);
    EXPECT_EQ(Pos(' ', "abc"), 0u);
    EXPECT_EQ(Copy("abcdef", 3, 2), "cd");
    EXPECT_EQ(Copy("abcdef", 0, 3), "abc"); // a start below 1 starts at 1
    EXPECT_EQ(Copy("abcdef", -5, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 5, 999), "ef"); // stops at the end
    EXPECT_EQ(Copy("abcdef", 7, 1), "");
    EXPECT_EQ(Copy("abcdef", 2, 0), "");
}

// Ties go to the even neighbour, so 2.5 gives 2 and -2.5 gives -2. 2.51 is not a tie and goes up
// to 3.
TEST(Text, RoundGoesHalfToEven) {
    const std::pair<double, double> Cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.51, 3}, {-2.49, -2},
    };
    for (const auto& [In, Out] : Cases)
        EXPECT_EQ(RoundHalfEven(In), Out) << In;
    // RoundClamped rounds first and then bounds: 359.6 rounds to 360 and is cut to 359, and 1e300
    // is cut the same way.
    EXPECT_EQ(RoundClamped(359.6, 0, 359), 359);
    EXPECT_EQ(RoundClamped(-3, 0, 359), 0);
    EXPECT_EQ(RoundClamped(1e300, 0, 359), 359);
    // A NaN yields the lower bound, here 5.
    EXPECT_EQ(RoundClamped(std::nan(""), 5, 9), 5);
}

// The rounding is ours, not the library's: it must give std::nearbyint's very
// bits, sign of zero included, at the edges of the double range too.
TEST(Text, RoundMatchesTheLibraryBitForBit) {
    // Comparing bit patterns rather than values tells 0.0 from -0.0, which == would treat as
    // equal.
    const auto Same = [](double X) {
        return std::bit_cast<std::uint64_t>(RoundHalfEven(X)) ==
               std::bit_cast<std::uint64_t>(std::nearbyint(X));
    };
    const double Edges[] = {0.0,
                            -0.0,
                            0.49999999999999994,
                            -0.49999999999999994,
                            4503599627370495.5,
                            -4503599627370495.5,
                            4503599627370496.0,
                            9007199254740991.0,
                            1e300,
                            -1e300,
                            5e-324,
                            -5e-324,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    for (const double X : Edges)
        EXPECT_TRUE(Same(X)) << X;
    // NaN is checked only for being NaN, because its bits are not compared.
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
    // The fixed seed makes every run draw the same 200000 triples.
    std::mt19937_64 Random(1212);
    for (int I = 0; I < 200000; ++I) {
        // Random bit patterns reach every exponent; halves reach the ties.
        const double Bits = std::bit_cast<double>(Random());
        // A multiple of 0.5 between -500000 and 500000, so about half the draws are exact ties
        // such as 3.5.
        const double Half = double(std::int64_t(Random() % 2000001) - 1000000) / 2;
        // An integer between -500000 and 499999 scaled down by 2 to a power from 0 to 59, which
        // gives fractions of every size near zero.
        const double Small = std::ldexp(double(Random() % 1000000) - 500000, -int(Random() % 60));
        for (const double X : {Bits, Half, Small}) {
            // Random bit patterns can be NaN, which Same cannot judge. ASSERT stops at the first
            // mismatch instead of reporting thousands.
            if (!std::isnan(X)) {
                ASSERT_TRUE(Same(X)) << X;
            }
        }
    }
}

TEST(Text, StrToIntAcceptsOnlyDecimal32BitIntegers) {
    // -2147483647 - 1 is written this way because the literal 2147483648 does not fit in an int
    // before it is negated.
    const std::pair<const char*, std::optional<std::int32_t>> Cases[] = {
        {"0", 0},
        {"11500", 11500},
        {"+5", 5},
        {"-7", -7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"999999999", 999999999},
        {"-999999999", -999999999},
        {"1000000000", 1000000000},
        {"-0000000005", -5},
        {"+00000000000000000000007", 7},
        {"12345678x", std::nullopt},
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
        // Value is only checked when parsing succeeds; its contents after a failure are not
        // tested.
        if (Ok && Expected) {
            EXPECT_EQ(Value, *Expected) << Text;
        }
    }
}

// Digits may be missing on one side of the point but not on both. An exponent needs at least one
// digit, and nan, inf and hex forms are all rejected.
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
        {"1e-400", 0.0}, // too small for a double: zero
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
            // EXPECT_DOUBLE_EQ allows a few units in the last place; the next test checks exact
            // bits.
            EXPECT_DOUBLE_EQ(Value, *Expected) << Text;
        }
    }
}

// Short decimals take a quicker road than long ones; both must give the
// correctly rounded double, bit for bit what std::from_chars gives.
TEST(Text, StrToFloatGivesTheCorrectlyRoundedValueOnEveryRoad) {
    std::mt19937_64 Random(20261212);
    const auto Digits = [&](int Count) {
        std::string Text;
        for (int I = 0; I < Count; ++I)
            Text += char('0' + Random() % 10);
        return Text;
    };
    for (int N = 0; N < 200000; ++N) {
        // Up to 8 digits, a point, and up to 11 digits. When both runs are empty the text is just
        // ".", which is not a number, so it is skipped.
        std::string Text = Digits(int(Random() % 9)) + "." + Digits(int(Random() % 12));
        if (Text == ".")
            continue;
        // Every seventh text gets an exponent from -20 to 19.
        if (N % 7 == 0)
            Text.append("e").append(std::to_string(int(Random() % 40) - 20));
        double Expected = 0;
        std::from_chars(Text.data(), Text.data() + Text.size(), Expected);
        double Value = -1;
        ASSERT_TRUE(TryStrToFloat(Text, Value)) << Text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(Value), std::bit_cast<std::uint64_t>(Expected))
            << Text;
        // The negated text must give exactly the negated bits, including negative zero for an
        // all-zero number.
        ASSERT_TRUE(TryStrToFloat("-" + Text, Value)) << Text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(Value), std::bit_cast<std::uint64_t>(-Expected))
            << Text; // "-0.00" is -0
    }
    // Sixteen and more digits and every power of ten at the edge of the table.
    for (const char* Text :
         {"1234567890123456.7", "0.1234567890123456789", "9007199254740993",
          "1.0000000000000000000000001", "0.0000000000000000000001", "123456789012345.6789",
          "0.30000000000000004", "99999999999999999999999.5", "000000000000000001.5",
          "999999999999999", "0.00000000000000"}) {
        double Expected = 0;
        // from_chars serves as the reference, and its result code is not checked.
        std::from_chars(Text, Text + std::strlen(Text), Expected);
        double Value = -1;
        ASSERT_TRUE(TryStrToFloat(Text, Value)) << Text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(Value), std::bit_cast<std::uint64_t>(Expected))
            << Text;
    }
}

// The message quotes the rejected text, even when it is empty. QuoteForMessage keeps the first 60
// characters of a long text and ends it with "..." inside the quotes.
TEST(Text, ConversionErrorsQuoteTheText) {
    try {
        StrToInt("");
        // Reached only if StrToInt returns instead of throwing.
        FAIL();
    } catch (const EConversionFailure& E) {
        EXPECT_STREQ(E.what(), "'' is not a valid integer value");
    }
    EXPECT_THROW(StrToFloat("x"), EConversionFailure);
    EXPECT_EQ(QuoteForMessage(std::string(100, 'a')), "'" + std::string(60, 'a') + "...'");
}

} // namespace
} // namespace vantreo
