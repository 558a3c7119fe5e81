#pragma once

// The words a reload is reported in: its progress while it runs, its summary
// when it is done, and what an empty tree means.

#include "engine/ReloadCycle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantreo {

// 117840 as "117,840": the digits grouped in threes.
std::string GroupedNumber(std::int64_t Value);

// " Processing files in: /data/roof/ - pass 45 of 300 - 2 antennas so far".
std::string ProgressText(const TReloadProgress& Progress);

// "4 antennas, 240 pass pairs, 117,840 samples, 0.4 s".
std::string ReloadSummaryText(const TReloadTotals& Totals, double Seconds);

// Said where the files of a root the user may not write could not go.
std::string WriteFailureText(const TReloadTotals& Totals, const std::string& OutputFolder);

// The message over empty charts: which folder was read, what was expected,
// and whether pass files were there but gave no sample.
std::string EmptyTreeText(const std::string& RootFolder, std::int64_t PassFilesFound);

// A failure that ended a reload, and what became of the reload.
std::string ReloadFailureText(const std::string& Failure);

// The folders a reload could not list, at most a screenful of them.
std::string UnreadableFoldersText(const std::vector<TFolderFailure>& Folders);

} // namespace vantreo
