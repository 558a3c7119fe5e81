#pragma once

#include "cli/BatchSettings.h"
#include "engine/Exporter.h"
#include "engine/TreeWatch.h"

#include <iosfwd>

namespace vantreo {

// One reload without a window. Prints a line per kept antenna and a summary
// to Out; a failure goes to Err. Returns the process exit status: 0, or 1
// when a failure ended the reload or an export, or a folder could not be
// read. With an export folder each kept antenna is exported as soon as its
// files are written, then the charts follow the reload, also after a
// failure; Pictures, when given, adds the pictures. Memory does not grow with
// the number of antennas: a written antenna keeps only its curves. With a
// cache, the results of pass pairs are kept in it. With Watch the tree is
// read again whenever its passes change (Timings) until SIGINT or SIGTERM;
// the status is then 0. With Compare the two sides are compared instead.
int RunBatch(const TBatchSettings& Settings, std::ostream& Out, std::ostream& Err,
             const TPictureExport& Pictures = {}, const TWatchTimings& Timings = {});

} // namespace vantreo
