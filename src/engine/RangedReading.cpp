/*
 * Reads a tree through TReloadCycle with a driver that stores each kept antenna's report by
 * number, records every timed pass and polls a cancel flag. RangeReloadSettings builds the reload
 * settings that ExportRange also uses. TimedPassRow and TimedPassesCsv write the collected passes
 * as CSV, one row per pass after the header.
 */
#include "engine/RangedReading.h"

#include "engine/DataExport.h"
#include "components/Paths.h"

namespace vantreo {

namespace {

class TRangeDriver : public TReloadDriver {
public:
    TRangeDriver(TRangedReading& Reading, const std::atomic<bool>* Cancel)
        : FReading(Reading), FCancel(Cancel) {}

    void SetStatusText(const std::string&) override {}
    void AntennaKept(int Number, const TAntennaData&, const TAntennaReport& Report) override {
        // Keeps Reports indexed by antenna number: for Number 2 the vector grows to three entries
        // and the last one takes Report.
        FReading.Reports.resize(static_cast<std::size_t>(Number) + 1);
        FReading.Reports.back() = Report;
    }
    void PassTimed(const std::string& PassFile, const TRecordingTime& Time, bool Taken) override {
        FReading.Passes.push_back(TimedPass(PassFile, Time, Taken));
    }
    // Without a flag, the reading never stops early.
    bool StopRequested() override { return FCancel != nullptr && FCancel->load(); }

private:
    TRangedReading& FReading;
    const std::atomic<bool>* FCancel;
};

} // namespace

TTimedPass TimedPass(const std::string& PassFile, const TRecordingTime& Time, bool Taken) {
    // The antenna is named after the pass file's folder: its last path element, without the
    // trailing separator.
    return {TReloadCycle::AntennaName(ExtractFilePath(PassFile)), PassFile, Time, Taken};
}

TReloadSettings RangeReloadSettings(const TRangeSettings& Settings) {
    TReloadSettings Reload;
    Reload.RootFolder = Settings.RootFolder;
    // The output folder is the root; TReloadSettings::WritesFiles decides whether anything is
    // written there.
    Reload.OutputFolder = Settings.RootFolder;
    Reload.Range = Settings.Range;
    // With timing on, the cycle reports every pass file to PassTimed, even for an open range.
    Reload.TimePasses = true;
    Reload.OnlyAntenna = Settings.OnlyAntenna;
    Reload.Cache = Settings.Cache;
    return Reload;
}

TRangedReading ReadRange(const TRangeSettings& Settings, const std::atomic<bool>* Cancel) {
    TRangedReading Reading;
    TRangeDriver Driver(Reading, Cancel);
    TReloadCycle Cycle(Driver);
    Cycle.Run(RangeReloadSettings(Settings), Reading.Antennas);
    return Reading;
}

std::string TimedPassRow(const TTimedPass& Pass) {
    // The antenna and file names go through CsvField; the time and source texts are written as
    // they are.
    return CsvField(Pass.Antenna) + "," + CsvField(Pass.PassFile) + "," +
           IsoDateTimeText(Pass.Time.Seconds) + "," + TimeSourceName(Pass.Time.Source) + "," +
           (Pass.Taken ? "yes" : "no") + "\n";
}

std::string TimedPassesCsv(const std::vector<TTimedPass>& Passes) {
    std::string Text = TimedPassesHeader;
    for (const TTimedPass& Pass : Passes)
        Text += TimedPassRow(Pass);
    return Text;
}

} // namespace vantreo
