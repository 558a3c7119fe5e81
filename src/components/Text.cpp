#include "components/Text.h"

#include "components/Errors.h"

#include <array>
#include <charconv>
#include <limits>

namespace vantreo {

namespace {
constexpr bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// Nine digits always fit in 32 bits.
constexpr std::size_t MaxSafeIntDigits = 9;
constexpr std::size_t MaxExactDigits = 15;
constexpr std::array<double, 23> ExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
} // namespace

bool TryStrToInt(std::string_view S, std::int32_t& Value) {
    bool Negative = false;
    std::size_t I = 0;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
        Negative = S[I] == '-';
        ++I;
    }
    if (I == S.size())
        return false;
    if (S.size() - I <= MaxSafeIntDigits) {
        // Too few digits to leave the range: no check per digit.
        std::int32_t Acc = 0;
        for (; I < S.size(); ++I) {
            if (!IsDigit(S[I]))
                return false;
            Acc = Acc * 10 + (S[I] - '0');
        }
        Value = Negative ? -Acc : Acc;
        return true;
    }
    // Accumulate negatively so that -2147483648 fits.
    std::int64_t Acc = 0;
    for (; I < S.size(); ++I) {
        if (!IsDigit(S[I]))
            return false;
        Acc = Acc * 10 - (S[I] - '0');
        if (Acc < std::int64_t{std::numeric_limits<std::int32_t>::min()})
            return false;
    }
    if (!Negative) {
        Acc = -Acc;
        if (Acc > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    Value = static_cast<std::int32_t>(Acc);
    return true;
}

std::int32_t StrToInt(std::string_view S) {
    std::int32_t Value = 0;
    if (!TryStrToInt(S, Value))
        throw EConversionFailure(QuoteForMessage(S) + " is not a valid integer value");
    return Value;
}

bool TryStrToFloat(std::string_view S, double& Value) {
    std::size_t I = 0;
    bool Negative = false;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
        Negative = S[I] == '-';
        ++I;
    }
    // Up to 15 digits make an integer that a double holds exactly, and so is
    // every power of ten up to 1e22: one division of the two is correctly
    // rounded, the very value the full conversion gives, at a fraction of its
    // cost. Recordings are written this way ("187.25"), so they are tried first.
    {
        std::size_t J = I;
        std::uint64_t Mantissa = 0; // wraps beyond 19 digits, but is then not used
        while (J < S.size() && IsDigit(S[J]))
            Mantissa = Mantissa * 10 + static_cast<std::uint64_t>(S[J++] - '0');
        std::size_t Digits = J - I;
        std::size_t FractionDigits = 0;
        if (J < S.size() && S[J] == '.') {
            const std::size_t Fraction = ++J;
            while (J < S.size() && IsDigit(S[J]))
                Mantissa = Mantissa * 10 + static_cast<std::uint64_t>(S[J++] - '0');
            FractionDigits = J - Fraction;
            Digits += FractionDigits;
        }
        if (J == S.size() && Digits > 0 && Digits <= MaxExactDigits) {
            const double Parsed = static_cast<double>(Mantissa) / ExactPowersOfTen[FractionDigits];
            Value = Negative ? -Parsed : Parsed;
            return true;
        }
    }
    // Anything else goes to the full conversion, after checking the form
    // ourselves: from_chars alone would take "inf", "nan" and hex digits.
    const std::size_t MantissaStart = I;
    std::size_t Digits = 0;
    // Decimal position of the first significant digit, to tell an underflow
    // (value too small, taken as 0) from an overflow (rejected).
    std::int64_t Magnitude = 0;
    bool Significant = false;
    while (I < S.size() && IsDigit(S[I])) {
        if (Significant || S[I] != '0') {
            Significant = true;
            ++Magnitude;
        }
        ++Digits;
        ++I;
    }
    if (I < S.size() && S[I] == '.') {
        ++I;
        while (I < S.size() && IsDigit(S[I])) {
            if (!Significant) {
                if (S[I] == '0')
                    --Magnitude;
                else
                    Significant = true;
            }
            ++Digits;
            ++I;
        }
    }
    if (Digits == 0)
        return false;
    std::int64_t Exponent = 0;
    if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
        ++I;
        bool ExpNegative = false;
        if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
            ExpNegative = S[I] == '-';
            ++I;
        }
        if (I == S.size() || !IsDigit(S[I]))
            return false;
        while (I < S.size() && IsDigit(S[I])) {
            if (Exponent < 1'000'000'000)
                Exponent = Exponent * 10 + (S[I] - '0');
            ++I;
        }
        if (ExpNegative)
            Exponent = -Exponent;
    }
    if (I != S.size())
        return false;
    if (!Significant) {
        Value = Negative ? -0.0 : 0.0;
        return true;
    }
    double Parsed = 0;
    const char* First = S.data() + MantissaStart;
    const auto [Ptr, Ec] = std::from_chars(First, S.data() + S.size(), Parsed);
    if (Ec == std::errc::result_out_of_range) {
        if (Magnitude + Exponent > 0)
            return false;
        Parsed = 0;
    } else if (Ec != std::errc{} || Ptr != S.data() + S.size()) {
        return false;
    }
    Value = Negative ? -Parsed : Parsed;
    return true;
}

double StrToFloat(std::string_view S) {
    double Value = 0;
    if (!TryStrToFloat(S, Value))
        throw EConversionFailure(QuoteForMessage(S) + " is not a valid floating point value");
    return Value;
}

std::string PrintableText(std::string_view S) {
    std::string Text(S);
    for (char& C : Text)
        if (static_cast<unsigned char>(C) < ' ' || C == '\x7F')
            C = '?';
    return Text;
}

std::string JoinedNames(const std::vector<std::string>& Names) {
    std::string Text;
    for (const std::string& Name : Names)
        Text += (Text.empty() ? "" : ", ") + Name;
    return Text;
}

std::string QuoteForMessage(std::string_view S) {
    constexpr std::size_t Limit = 60;
    std::string Text = "'";
    if (S.size() <= Limit) {
        Text += S;
    } else {
        Text += S.substr(0, Limit);
        Text += "...";
    }
    return Text + "'";
}

std::string FixedText(double Value, int Decimals) {
    std::array<char, 64> Buffer{};
    const auto Result = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Value,
                                      std::chars_format::fixed, Decimals);
    std::string Text(Buffer.data(), Result.ptr);
    // A small negative value rounds to "-0.0"; the sign would only confuse.
    if (!Text.empty() && Text.front() == '-' &&
        Text.find_first_not_of("0.", 1) == std::string::npos)
        Text.erase(0, 1);
    return Text;
}

} // namespace vantreo
