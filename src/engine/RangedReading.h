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

struct TRangedReading {
    std::unique_ptr<TAntennaList> Antennas;
    // By antenna number.
    std::vector<TAntennaReport> Reports;
    // Every pass file of the folders read, in reading order.
    std::vector<TTimedPass> Passes;
};

// Reads the tree under RootFolder (ending with the separator). A failure
// propagates: a comparison or a ranged export of partly read antennas would
// mislead. Once Cancel (when given) is set, no further pass is read and the
// reading returns soon with whatever it has, which the caller throws away.
// With a cache, unchanged pairs are merged from it instead of read.
TRangedReading ReadRange(const std::string& RootFolder, const TTimeRange& Range,
                         const std::string& OnlyAntenna = {},
                         const std::atomic<bool>* Cancel = nullptr,
                         const TPassCache* Cache = nullptr);

// The passes as CSV, the time as "YYYY-MM-DD HH:MM:SS" UTC and its source
// as "file name" or "modification time".
constexpr const char* TimedPassesHeader = "antenna,pass_file,recorded_utc,time_source,taken\n";
std::string TimedPassRow(const TTimedPass& Pass);
std::string TimedPassesCsv(const std::vector<TTimedPass>& Passes);
constexpr const char* PassesCsvName = "passes.csv";

} // namespace vantreo
