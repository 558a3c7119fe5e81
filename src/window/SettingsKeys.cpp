/*
 * Turns the window's view choices into the text values stored under the settings keys, and turns
 * stored texts back into choices. Each writer returns one of two fixed strings. StartChoices reads
 * each key through Stored and maps its text back to a flag. Any other text, including an empty
 * one, gets that choice's default.
 */
#include "window/SettingsKeys.h"

namespace vantreo {

namespace {
constexpr const char* Distance = "distance";
constexpr const char* Elevation = "elevation";
constexpr const char* AllData = "all";
constexpr const char* LowNoise = "low-noise";
constexpr const char* True = "true";
constexpr const char* False = "false";

// Value when Text is Yes, !Value when it is No, Default otherwise.
bool Choice(const std::string& Text, const char* Yes, const char* No, bool Default) {
    if (Text == Yes)
        return true;
    if (Text == No)
        return false;
    // An empty text, as Stored gives for a missing key, also ends here.
    return Default;
}
} // namespace

const char* PolarPlotValue(bool PolarByElevation) {
    return PolarByElevation ? Elevation : Distance;
}

const char* SignalRangeValue(bool LowNoiseOnly) {
    return LowNoiseOnly ? LowNoise : AllData;
}

const char* BoolValue(bool Value) {
    return Value ? True : False;
}

TViewChoices StartChoices(const std::function<std::string(const char* Key)>& Stored,
                          bool LowNoiseOnCommandLine) {
    TViewChoices Choices;
    Choices.PolarByElevation = Choice(Stored(SettingsKey::PolarPlot), Elevation, Distance, false);
    // The command-line flag can only turn low noise on; without it the stored value decides.
    Choices.LowNoiseOnly =
        LowNoiseOnCommandLine || Choice(Stored(SettingsKey::SignalRange), LowNoise, AllData, false);
    Choices.SmoothAzimuth = Choice(Stored(SettingsKey::SmoothAzimuth), True, False, false);
    // Only this choice defaults to true, so watching stays on unless "false" was stored.
    Choices.WatchForNewPasses = Choice(Stored(SettingsKey::WatchForNewPasses), True, False, true);
    return Choices;
}

} // namespace vantreo
