// A telemetry line: whatever it holds, the parser either rejects it or gives a
// noise value whose SNR lies in the colour scale's range.

#include "FuzzSupport.h"
#include "components/Text.h"
#include "data/AntennaData.h"
#include "data/PassReader.h"

#include <charconv>
#include <limits>

using namespace vantreo;

namespace {
// The integer a reference reading gives: optional sign and decimal digits only.
bool ReferenceInteger(std::string_view S, std::int64_t& Value) {
    if (S.size() > 1 && S[0] == '+' && S[1] != '-')
        S.remove_prefix(1);
    const auto [End, Ec] = std::from_chars(S.data(), S.data() + S.size(), Value);
    return !S.empty() && Ec == std::errc{} && End == S.data() + S.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Line = fuzz::AsText(Data, Size);
    std::int32_t Noise = 0;
    if (ParseTelemLine(Line, Noise)) {
        const std::int32_t Snr = SampleSnr(Noise);
        fuzz::Check(Snr >= 0 && Snr <= 58, "SNR outside 0..58");
        const std::int32_t Weight = SnrWeight(Snr);
        fuzz::Check(Weight >= 1 && Weight <= 4, "weight outside 1..4");
    }

    // The integer reader accepts exactly the decimal integers of 32 bits.
    std::int32_t Value = 0;
    const bool Accepted = TryStrToInt(Line, Value);
    std::int64_t Expected = 0;
    const bool Valid = ReferenceInteger(Line, Expected) &&
                       Expected >= std::numeric_limits<std::int32_t>::min() &&
                       Expected <= std::numeric_limits<std::int32_t>::max();
    fuzz::Check(Accepted == Valid, "integer accepted or rejected wrongly");
    if (Accepted)
        fuzz::Check(Valid && Expected == Value, "integer read wrongly");
    return 0;
}
