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
        FReading.Reports.resize(static_cast<std::size_t>(Number) + 1);
        FReading.Reports.back() = Report;
    }
    void PassTimed(const std::string& PassFile, const TRecordingTime& Time, bool Taken) override {
        FReading.Passes.push_back(
            {TReloadCycle::AntennaName(ExtractFilePath(PassFile)), PassFile, Time, Taken});
    }
    bool Closing() const override { return FCancel != nullptr && FCancel->load(); }

private:
    TRangedReading& FReading;
    const std::atomic<bool>* FCancel;
};

} // namespace

TRangedReading ReadRange(const std::string& RootFolder, const TTimeRange& Range,
                         const std::string& OnlyAntenna, const std::atomic<bool>* Cancel,
                         const TPassCache* Cache) {
    TRangedReading Reading;
    TReloadSettings Settings;
    Settings.RootFolder = RootFolder;
    Settings.OutputFolder = RootFolder;
    Settings.Range = Range;
    Settings.TimePasses = true;
    Settings.OnlyAntenna = OnlyAntenna;
    Settings.Cache = Cache;
    TRangeDriver Driver(Reading, Cancel);
    TReloadCycle Cycle(Driver);
    Cycle.Run(Settings, Reading.Antennas);
    return Reading;
}

std::string TimedPassRow(const TTimedPass& Pass) {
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
