#pragma once

#include "app/CommandLine.h"
#include "app/TreeWatch.h"

#include "data/AntennaData.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vantreo {

// Writes the pictures of the exports (polar maps, charts) for the antennas
// into Folder, which ends with the separator; returns the names written. The
// batch mode itself draws nothing: the program supplies this when it has Qt.
using TPictureExport = std::function<std::vector<std::string>(
    const TAntennaList& Antennas, const std::string& Folder, bool LowNoiseOnly)>;

// One reload without a window. Prints a line per kept antenna and a summary
// to Out; a failure goes to Err. Returns the process exit status: 0, or 1
// when a failure ended the reload or an export. With an export folder the
// kept antennas' exports follow the reload, also after a failure; Pictures,
// when given, adds the pictures. Unless told not to, the results of pass
// pairs are kept in the user's cache. With Watch the tree is read again
// whenever its passes change (Timings) until SIGINT or SIGTERM; the status is
// then 0.
int RunBatch(const TCommandLine& Line, std::ostream& Out, std::ostream& Err,
             const TPictureExport& Pictures = {}, const TWatchTimings& Timings = {});

} // namespace vantreo
