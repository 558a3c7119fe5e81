#pragma once

#include "engine/CompareExport.h"
#include "data/PassCache.h"
#include "data/RecordingTime.h"

#include <optional>
#include <string>

namespace vantreo {

// What one run of the batch mode does. The command line's options become
// these once, before the run (BatchSettingsOf); the run hands the engine
// settings of its own made from them.
struct TBatchSettings {
    // The tree read, where its images and horizon files are written; ends
    // with the separator.
    std::string RootFolder;
    // Draw only low-noise samples, in the images and the exported pictures.
    bool LowNoiseOnly = false;
    // The user's cache of pass results; none when it is not to be used or
    // there is no cache folder.
    std::optional<TPassCache> Cache;
    // Read the tree again whenever its passes change, until SIGINT or SIGTERM.
    bool Watch = false;
    // Where the exports go, ending with the separator; empty for none.
    std::string ExportFolder;
    // The exports cover only the passes recorded in this range.
    TTimeRange ExportRange;
    // Side A against side B, written into the export folder instead of a
    // reload; nothing is written into the root.
    bool Compare = false;
    TCompareChoice CompareA;
    TCompareChoice CompareB;
};

} // namespace vantreo
