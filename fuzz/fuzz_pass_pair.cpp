// A pass pair of two arbitrary files: the reader finishes, either adding what
// it accepts or failing with a message that names the file.

#include "FuzzSupport.h"
#include "components/Errors.h"
#include "data/AntennaData.h"
#include "data/PassPair.h"
#include "data/PassReader.h"

#include <memory>

using namespace vantreo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // The first two bytes tell where the pass file ends and the telemetry
    // file begins.
    if (Size < 2)
        return 0;
    const std::string_view Rest = fuzz::AsText(Data + 2, Size - 2);
    const std::size_t Split =
        (std::size_t{Data[0]} | std::size_t{Data[1]} << 8) % (Rest.size() + 1);
    static const std::string Prefix = fuzz::ScratchFolder() + "N19-";
    fuzz::WriteScratchFile(PassFileName(Prefix), Rest.substr(0, Split));
    fuzz::WriteScratchFile(TelemFileName(Prefix), Rest.substr(Split));

    // One record for the whole run: resetting its grids every time would
    // cost more than the reading.
    static const auto Antenna = std::make_unique<TAntennaData>();
    try {
        fuzz::Check(ReadPassPair(*Antenna, Prefix), "pair not found");
    } catch (const EVantreoError& E) {
        fuzz::Check(E.Path().rfind(Prefix, 0) == 0, "failure does not name the file");
        fuzz::Check(!E.Cause().empty(), "failure without a cause");
        fuzz::Check(E.Line() >= 0, "negative line number");
    }
    return 0;
}
