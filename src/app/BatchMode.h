#pragma once

#include "app/CommandLine.h"

#include <iosfwd>

namespace vantreo {

// One reload without a window. Prints a line per kept antenna and a summary
// to Out; a failure goes to Err. Returns the process exit status: 0, or 1
// when a failure ended the reload.
int RunBatch(const TCommandLine& Line, std::ostream& Out, std::ostream& Err);

} // namespace vantreo
