#include "app/BatchMode.h"

#include "app/ReloadCycle.h"

#include <ostream>

namespace vantreo {

namespace {

// Prints each antenna once it is complete: its horizon file is written after
// it is reported kept, so its line waits for the next folder or the end.
class TBatchDriver : public TReloadDriver {
public:
    explicit TBatchDriver(std::ostream& Out) : FOut(Out) {}

    void SetStatusText(const std::string& Text) override {
        if (!Text.empty())
            Flush();
    }

    void AntennaKept(int Number, const TAntennaData& Antenna,
                     const TAntennaReport& Report) override {
        FPending = true;
        FNumber = Number;
        FName = Antenna.Name;
        FReport = Report;
    }

    void Flush() {
        if (!FPending)
            return;
        FPending = false;
        ++FAntennas;
        FPassPairs += FReport.PassPairs;
        FSamples += FReport.Samples;
        FOut << "Antenna " << FNumber << ": " << FName << " - " << FReport.PassPairs
             << " pass pairs, " << FReport.Samples << " samples; wrote " << FName << "-dist.bmp, "
             << FName << "-elev.bmp, " << FName << "-horiz.dat\n";
    }

    void Summary(const std::string& Folder) {
        FOut << FAntennas << (FAntennas == 1 ? " antenna, " : " antennas, ") << FPassPairs
             << " pass pairs, " << FSamples << " samples; files in " << Folder << "\n";
    }

private:
    std::ostream& FOut;
    bool FPending = false;
    int FNumber = 0;
    std::string FName;
    TAntennaReport FReport;
    int FAntennas = 0;
    std::int64_t FPassPairs = 0;
    std::int64_t FSamples = 0;
};

} // namespace

int RunBatch(const TCommandLine& Line, std::ostream& Out, std::ostream& Err) {
    TReloadSettings Settings;
    Settings.RootFolder = RootFolderOf(Line);
    Settings.OutputFolder = Settings.RootFolder;
    Settings.LowNoiseOnly = Line.LowNoiseOnly;

    std::unique_ptr<TAntennaList> Antennas;
    TBatchDriver Batch(Out);
    TReloadCycle Cycle(Batch);
    try {
        Cycle.Run(Settings, Antennas);
    } catch (const std::exception& E) {
        Out.flush();
        Err << E.what() << "\nThe reload stopped there; files written before it stay.\n";
        return 1;
    }
    Batch.Flush();
    Batch.Summary(Settings.OutputFolder);
    return 0;
}

} // namespace vantreo
