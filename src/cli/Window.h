#pragma once

#include "cli/CommandLine.h"
#include "engine/Exporter.h"

namespace vantreo {

// Opens the main window (or takes its screenshot) and runs until it closes;
// returns the exit status. A build without the window says so.
int RunWindow(int argc, char** argv, const TCommandLine& Line);

// What draws the batch mode's exported pictures; empty in a build without
// the window, which has no Qt to draw with.
TPictureExport PictureExporter();

} // namespace vantreo
