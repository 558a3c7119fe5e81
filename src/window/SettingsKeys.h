#pragma once

// The choices the window remembers between runs: every key and value in one
// place. The window keeps them in the platform's usual settings store; the
// batch mode reads none of them.

#include <functional>
#include <string>

namespace vantreo {

namespace SettingsKey {
constexpr const char* PolarPlot = "PolarPlot";     // PolarPlotValue
constexpr const char* SignalRange = "SignalRange"; // SignalRangeValue
constexpr const char* SmoothAzimuth = "SmoothAzimuth";
constexpr const char* WatchForNewPasses = "WatchForNewPasses";
constexpr const char* WindowGeometry = "WindowGeometry";
// The folder the window showed last, with its trailing separator.
constexpr const char* LastFolder = "LastFolder";
constexpr const char* LastExportFolder = "LastExportFolder";
// The window's "From" and "To" dates as typed, YYYY-MM-DD or empty.
constexpr const char* RangeFrom = "RangeFrom";
constexpr const char* RangeTo = "RangeTo";
// Most recent first.
constexpr const char* RecentFolders = "RecentFolders";
} // namespace SettingsKey

// The values stored for the two radio groups, named rather than numbered so
// that a reordered group cannot misread them.
const char* PolarPlotValue(bool PolarByElevation);
const char* SignalRangeValue(bool LowNoiseOnly);
const char* BoolValue(bool Value);

struct TViewChoices {
    bool PolarByElevation = false;
    bool LowNoiseOnly = false;
    bool SmoothAzimuth = false;
    bool WatchForNewPasses = true;
    bool operator==(const TViewChoices&) const = default;
};

// The choices the window starts with: what was stored (Stored gives the text
// under a key, empty when none), a value that is missing or unknown taking
// the default, and "--low-noise" on the command line over the stored range.
TViewChoices StartChoices(const std::function<std::string(const char* Key)>& Stored,
                          bool LowNoiseOnCommandLine);

} // namespace vantreo
