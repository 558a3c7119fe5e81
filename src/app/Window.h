#pragma once

#include "app/CommandLine.h"

namespace vantreo {

// Opens the main window (or takes its screenshot) and runs until it closes;
// returns the exit status. A build without the window says so.
int RunWindow(int argc, char** argv, const TCommandLine& Line);

} // namespace vantreo
