#pragma once

#include "cli/BatchSettings.h"
#include "data/RecordingTime.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vantreo {

enum class TRunMode { rmWindow, rmBatch, rmScreenshot, rmHelp, rmVersion, rmClearCache };

struct TCommandLine {
    TRunMode Mode = TRunMode::rmWindow;
    bool LowNoiseOnly = false;
    // The folder that takes the executable folder's role; empty for that one.
    std::string Root;
    std::string ScreenshotFile;
    int ScreenshotTab = 0;
    // The screenshot of the window maximised on its screen.
    bool ScreenshotMaximised = false;
    // Batch mode: where the exports for other software go; empty for none.
    std::string ExportFolder;
    // Batch mode: the exports cover only the passes recorded in this range.
    TTimeRange Range;
    // Batch mode: antenna CompareA in RangeA against CompareB in RangeB,
    // written into the export folder instead of the usual files.
    bool Compare = false;
    std::string CompareA;
    std::string CompareB;
    TTimeRange RangeA;
    TTimeRange RangeB;
    // Read every pass pair and neither read nor write the cache of results.
    bool NoCache = false;
    // Batch mode: keep running and read the tree again whenever it changes.
    bool Watch = false;
};

// The result of parsing: the command line, or the reason it is not one.
struct TParsedCommandLine {
    std::optional<TCommandLine> Line;
    std::string Error;
};

// Qt's own options (-style fusion, -platform offscreen, -reverse, ...) are
// passed over with their values, as every Qt program accepts them; the
// window's toolkit reads them itself.
TParsedCommandLine ParseCommandLine(const std::vector<std::string>& Arguments);

// How many arguments from Arguments[Index] on are one of Qt's options with
// its value: 0 when Arguments[Index] is none of them.
std::size_t QtOptionLength(const std::vector<std::string>& Arguments, std::size_t Index);

std::string UsageText(const std::string& ProgramName);

// The folder with a trailing separator; ROOT or else the executable's folder.
std::string RootFolderOf(const TCommandLine& Line);

// What the batch mode is to do: the root as RootFolderOf gives it, the
// user's cache unless --no-cache, the export folder with its separator.
TBatchSettings BatchSettingsOf(const TCommandLine& Line);

} // namespace vantreo
