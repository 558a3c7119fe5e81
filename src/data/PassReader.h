#pragma once

#include "data/AntennaData.h"

#include "components/TextFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

// One sample's geometry from a pass file line: an ignored first field, the
// azimuth and the elevation. Accepted only with an elevation above 0.6 degrees.
bool ParsePassLine(std::string_view Line, double& Azimuth, double& Elevation);

// The noise value (fourth field) of a telemetry line. Accepted only when the
// third field is above 11000, the receiver's mark of a good frame.
bool ParseTelemLine(std::string_view Line, std::int32_t& Noise);

struct TSyncFields {
    std::int32_t First = 0;
    std::int32_t Third = 0;
};

// First and third field of the next telemetry line; a field that is not an
// integer (also at the end of the file) raises EConvertError naming the line.
TSyncFields ReadSyncFields(TTextFile& Telem);

// Brings a pass file with a header line into step with its telemetry file,
// through the synchronisation pattern that repeats every 120 telemetry lines.
void SynchroniseFiles(TTextFile& Pass, TTextFile& Telem);

// The accepted samples of one pass file pair, one after another: the two
// files brought into step and read in lock-step to the end of the shorter.
class TPassPairReader {
public:
    // Opens the pass pair of Prefix (data/PassPair.h) and brings its files
    // into step. False, with nothing opened, when either file is missing. Names
    // are matched ignoring letter case when the exact one is missing.
    bool Open(const std::string& Prefix);
    // The same for the pair of NamePrefix in Folder; the folder's names are
    // listed at most once however many pairs it holds.
    bool Open(std::shared_ptr<const TFolder> Folder, const std::string& NamePrefix);
    // The next accepted sample; false once either file is at its end.
    bool Next(double& Azimuth, double& Elevation, std::int32_t& Noise);
    // The names of the files opened in their folder, as found: they may
    // differ from the prefix's in letter case.
    const std::string& PassName() const { return FPassName; }
    const std::string& TelemName() const { return FTelemName; }

private:
    std::string FPassName;
    std::string FTelemName;
    std::optional<TTextFile> FPass;
    std::optional<TTextFile> FTelem;
};

// Adds every accepted sample of the pass pair of Prefix to Antenna. A missing
// file skips the pair silently; the result tells whether the pair was there
// to be read.
bool ReadPassPair(TAntennaData& Antenna, const std::string& Prefix);

} // namespace vantreo
