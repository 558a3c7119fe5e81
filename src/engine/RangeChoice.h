#pragma once

// The time range a user types into the window as two dates, "From" and "To":
// either may be left empty for an open end.

#include "data/RecordingTime.h"

#include <string>

namespace vantreo {

struct TRangeChoice {
    TTimeRange Range;
    // Why the texts make no range; empty when they do.
    std::string Error;
};

// Dates are YYYY-MM-DD, blanks around them ignored; both ends are inclusive.
TRangeChoice ParseRangeChoice(const std::string& From, const std::string& To);

// What the status bar adds after a reload limited to Range, short enough for
// a narrow window; empty for an open range.
std::string RangeStatusText(const TTimeRange& Range);
// The same at length, for the status bar's tooltip: the files in the folder
// were left as they were, since they always describe every pass.
std::string RangeFilesNote(const TTimeRange& Range);

// The message over empty charts when no pass of the tree lies in Range.
std::string EmptyRangeText(const TTimeRange& Range);

} // namespace vantreo
