#include "components/Text.h"

#include "components/Errors.h"

#include <charconv>
#include <limits>

namespace vantreo {

namespace {
constexpr bool IsTrimmed(unsigned char C) { return C <= 32; }
constexpr bool IsDigit(char C) { return C >= '0' && C <= '9'; }
} // namespace

std::string_view Trim(std::string_view S) {
    std::size_t First = 0;
    std::size_t Last = S.size();
    while (First < Last && IsTrimmed(static_cast<unsigned char>(S[First])))
        ++First;
    while (Last > First && IsTrimmed(static_cast<unsigned char>(S[Last - 1])))
        --Last;
    return S.substr(First, Last - First);
}

std::size_t Pos(char C, std::string_view S) {
    const std::size_t P = S.find(C);
    return P == std::string_view::npos ? 0 : P + 1;
}

std::string_view Copy(std::string_view S, std::int64_t Index, std::int64_t Count) {
    if (Index < 1)
        Index = 1;
    const auto Size = static_cast<std::int64_t>(S.size());
    if (Index > Size || Count <= 0)
        return {};
    const std::int64_t Length = std::min(Count, Size - Index + 1);
    return S.substr(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Length));
}

int RoundClamped(double X, int Low, int High) {
    const double R = RoundHalfEven(X);
    if (!(R >= Low))
        return Low;
    if (R > High)
        return High;
    return static_cast<int>(R);
}

bool TryStrToInt(std::string_view S, std::int32_t& Value) {
    bool Negative = false;
    std::size_t I = 0;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) {
        Negative = S[I] == '-';
        ++I;
    }
    if (I == S.size())
        return false;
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

} // namespace vantreo
