// A pass file line: whatever it holds, the parser either rejects it or gives
// finite angles above the lowest elevation, which the antenna record can take.

#include "FuzzSupport.h"
#include "components/Text.h"
#include "data/AntennaData.h"
#include "data/PassReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace vantreo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Line = fuzz::AsText(Data, Size);
    // One record for the whole run: resetting its grids every time would
    // cost more than the parsing.
    static const auto Antenna = std::make_unique<TAntennaData>();
    double Azimuth = 0;
    double Elevation = 0;
    if (ParsePassLine(Line, Azimuth, Elevation)) {
        fuzz::Check(std::isfinite(Azimuth) && std::isfinite(Elevation), "angles not finite");
        fuzz::Check(Elevation > 0.6, "elevation at or below the lowest accepted");
        Antenna->AddSample(Azimuth, Elevation, static_cast<std::int32_t>(Size));
    }

    // The number reader agrees with the C library on every text it accepts,
    // apart from values too small for a double, which it takes as 0.
    double Value = 0;
    if (TryStrToFloat(Line, Value)) {
        fuzz::Check(std::isfinite(Value), "accepted number not finite");
        const std::string Text(Line);
        errno = 0;
        const double Expected = std::strtod(Text.c_str(), nullptr);
        fuzz::Check(errno == ERANGE || Expected == Value, "number differs from strtod");
    }
    return 0;
}
