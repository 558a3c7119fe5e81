#pragma once

#include "cli/CommandLine.h"
#include "engine/TreeWatch.h"

#include "data/AntennaData.h"
#include "plots/PolarImages.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vantreo {

// Writes the pictures of the exports into Folder, which ends with the
// separator; each returns the names written. The batch mode itself draws
// nothing: the program supplies these when it has Qt.
struct TPictureExport {
    // The polar maps of one antenna, as soon as its files are written.
    std::function<std::vector<std::string>(const TAntennaData& Antenna, const TPolarImages& Images,
                                           const std::string& Folder)>
        Maps;
    // The charts over all antennas, after the reload; the records hold their
    // curves, no longer their grids.
    std::function<std::vector<std::string>(const TAntennaList& Antennas, const std::string& Folder,
                                           bool LowNoiseOnly)>
        Charts;

    explicit operator bool() const { return Maps && Charts; }
};

// One reload without a window. Prints a line per kept antenna and a summary
// to Out; a failure goes to Err. Returns the process exit status: 0, or 1
// when a failure ended the reload or an export, or a folder could not be
// read. With an export folder each kept antenna is exported as soon as its
// files are written, then the charts follow the reload, also after a
// failure; Pictures, when given, adds the pictures. Memory does not grow with
// the number of antennas: a written antenna keeps only its curves. Unless
// told not to, the results of pass pairs are kept in the user's cache. With
// Watch the tree is read again whenever its passes change (Timings) until
// SIGINT or SIGTERM; the status is then 0.
int RunBatch(const TCommandLine& Line, std::ostream& Out, std::ostream& Err,
             const TPictureExport& Pictures = {}, const TWatchTimings& Timings = {});

} // namespace vantreo
