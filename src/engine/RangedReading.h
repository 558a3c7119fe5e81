#pragma once

// A reading of the tree for exports: only the passes recorded in a range,
// perhaps only one antenna's folders, and nothing written into the tree.

#include "engine/ReloadCycle.h"
#include "data/AntennaData.h"
#include "data/RecordingTime.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace vantreo {

// A pass file met, with its recording time and whether the range took it.
struct TTimedPass {
    std::string Antenna;
    std::string PassFile;
    TRecordingTime Time;
    bool Taken = false;
};

// A pass file a reading met, named by its antenna's folder.
TTimedPass TimedPass(const std::string& PassFile, const TRecordingTime& Time, bool Taken);

// What a reading of a range reads: a comparison fills it for each side, the
// batch mode's ranged export from its options.
struct TRangeSettings {
    // Where the walk starts, ending with the separator.
    std::string RootFolder;
    // Only the passes recorded in this range.
    TTimeRange Range;
    // Only the folders of the antenna of this name; empty for every folder.
    std::string OnlyAntenna;
    // Unchanged pairs are merged from it instead of read; none reads every
    // pair and touches no cache.
    const TPassCache* Cache = nullptr;
};

// The reload that reads them: every pass timed for the driver. A range or
// one antenna writes nothing into the tree (TReloadSettings::WritesFiles).
TReloadSettings RangeReloadSettings(const TRangeSettings& Settings);

struct TRangedReading {
    std::unique_ptr<TAntennaList> Antennas;
    // By antenna number.
    std::vector<TAntennaReport> Reports;
    // Every pass file of the folders read, in reading order.
    std::vector<TTimedPass> Passes;
};

// Reads what Settings ask for. A failure propagates: a comparison or a
// ranged export of partly read antennas would mislead. Once Cancel (when
// given) is set, no further pass is read and the reading returns soon with
// whatever it has, which the caller throws away.
TRangedReading ReadRange(const TRangeSettings& Settings, const std::atomic<bool>* Cancel = nullptr);

// The passes as CSV, the time as "YYYY-MM-DD HH:MM:SS" UTC and its source
// as "file name" or "modification time".
constexpr const char* TimedPassesHeader = "antenna,pass_file,recorded_utc,time_source,taken\n";
std::string TimedPassRow(const TTimedPass& Pass);
std::string TimedPassesCsv(const std::vector<TTimedPass>& Passes);
constexpr const char* PassesCsvName = "passes.csv";

} // namespace vantreo
