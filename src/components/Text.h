#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// The three below run several times on every line read: inline.

// Removes every character of code 0 to 32 from both ends.
inline std::string_view Trim(std::string_view S) {
    const auto Trimmed = [](char C) { return static_cast<unsigned char>(C) <= 32; };
    std::size_t First = 0;
    std::size_t Last = S.size();
    while (First < Last && Trimmed(S[First]))
        ++First;
    while (Last > First && Trimmed(S[Last - 1]))
        --Last;
    return {S.data() + First, Last - First};
}

// 1-based position of the first occurrence of C in S; 0 when it does not occur.
inline std::size_t Pos(char C, std::string_view S) {
    // Fields are short: a plain loop beats a library call here.
    for (std::size_t I = 0; I < S.size(); ++I) {
        if (S[I] == C)
            return I + 1;
    }
    return 0;
}

// Up to Count characters from the 1-based position Index; an Index below 1
// starts at 1, and the copy stops at the end of the text.
inline std::string_view Copy(std::string_view S, std::int64_t Index, std::int64_t Count) {
    if (Index < 1)
        Index = 1;
    const auto Size = static_cast<std::int64_t>(S.size());
    if (Index > Size || Count <= 0)
        return {};
    const std::int64_t Length = Count < Size - Index + 1 ? Count : Size - Index + 1;
    return {S.data() + (Index - 1), static_cast<std::size_t>(Length)};
}

// Division rounding toward minus infinity, as days and times before 1970 need.
inline std::int64_t FloorDiv(std::int64_t A, std::int64_t B) {
    const std::int64_t Q = A / B;
    return (A % B != 0 && (A < 0) != (B < 0)) ? Q - 1 : Q;
}

// Round to the nearest integer, halves going to the even neighbour (2.5 gives 2).
// Adding and taking away 2^52 leaves no bits behind the point, and the
// addition rounds as every double operation does: to nearest, halves to even.
// That is std::nearbyint's result without the library call, which would cost
// the sample geometry more than its own arithmetic.
static_assert(FLT_EVAL_METHOD == 0, "rounding needs doubles computed as doubles");
inline double RoundHalfEven(double X) {
    constexpr double NoFraction = 4503599627370496.0; // 2^52
    const double Magnitude = std::fabs(X);
    if (!(Magnitude < NoFraction))
        return X; // integral already, infinite or NaN
    return std::copysign((Magnitude + NoFraction) - NoFraction, X);
}

// Clamps a whole number to Low..High; NaN gives Low, so that an index
// computed from it can never leave its table.
inline int ClampWhole(double X, int Low, int High) {
    if (!(X >= Low))
        return Low;
    if (X > High)
        return High;
    return static_cast<int>(X);
}

// Round half to even, then clamp to Low..High as ClampWhole does.
inline int RoundClamped(double X, int Low, int High) {
    return ClampWhole(RoundHalfEven(X), Low, High);
}

// Decimal integer: an optional sign and digits, in 32-bit range. Anything else,
// the empty text included, raises EConversionFailure naming the text.
std::int32_t StrToInt(std::string_view S);
bool TryStrToInt(std::string_view S, std::int32_t& Value);

// Decimal number: optional sign, digits with an optional fraction after '.',
// optional exponent. The separator is always '.', whatever the user's regional
// settings: recordings are written by machines, not typed by people. A value
// beyond the range of double is rejected; one too small for it becomes 0.
double StrToFloat(std::string_view S);
bool TryStrToFloat(std::string_view S, double& Value);

// The text with every control character (codes 0 to 31 and 127) replaced by
// '?': a name put into a line of a text format cannot break the line or the
// format. Other bytes stay as they are.
std::string PrintableText(std::string_view S);

// The names one after another, separated by ", ", as reports list files.
std::string JoinedNames(const std::vector<std::string>& Names);

// Fixed-point decimal text with a '.', whatever the user's locale says.
std::string FixedText(double Value, int Decimals);

// UTF-8 of U+00B0, for angles in labels and read-outs.
constexpr const char* DegreeSign = "\xC2\xB0";

// Shortens text for a message, so that a pathological line cannot flood it.
std::string QuoteForMessage(std::string_view S);

} // namespace vantreo
