#include "app/BatchMode.h"

#include "app/DataExport.h"
#include "app/OutputFiles.h"
#include "app/ReloadCycle.h"
#include "app/TreeWatch.h"
#include "components/Paths.h"
#include "data/PassCache.h"

#include <atomic>
#include <csignal>
#include <optional>
#include <ostream>
#include <thread>

namespace vantreo {

namespace {

// Set by SIGINT or SIGTERM while the batch mode watches the tree.
std::atomic<bool> StopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void RequestStop(int) {
    StopRequested = true;
}

// Catches SIGINT and SIGTERM for its lifetime, so that a watch ends between
// two files rather than in the middle of one.
class TStopSignals {
public:
    TStopSignals() {
        StopRequested = false;
        FInt = std::signal(SIGINT, RequestStop);
        FTerm = std::signal(SIGTERM, RequestStop);
    }
    ~TStopSignals() {
        std::signal(SIGINT, FInt == SIG_ERR ? SIG_DFL : FInt);
        std::signal(SIGTERM, FTerm == SIG_ERR ? SIG_DFL : FTerm);
    }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    using THandler = void (*)(int);
    THandler FInt;
    THandler FTerm;
};

// Ends a reload at its driver's next turn: a stop asked for while the tree is
// read leaves the files of antennas not yet finished as they were.
struct EReloadStopped {};

// Prints each antenna once it is complete: its horizon file is written after
// it is reported kept, so its line waits for the next folder or the end.
class TBatchDriver : public TReloadDriver {
public:
    TBatchDriver(std::ostream& Out, bool StopOnSignal) : FOut(Out), FStopOnSignal(StopOnSignal) {}

    void ProcessMessages() override {
        if (FStopOnSignal && StopRequested)
            throw EReloadStopped{};
    }

    void SetStatusText(const std::string& Text) override {
        if (!Text.empty())
            Flush();
    }

    void AntennaKept(int Number, const TAntennaData& Antenna,
                     const TAntennaReport& Report) override {
        FKept = Number + 1;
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
        FCachedPairs += FReport.CachedPairs;
        FSamples += FReport.Samples;
        FOut << "Antenna " << FNumber << ": " << FName << " - " << FReport.PassPairs
             << " pass pairs, " << FReport.Samples << " samples; wrote " << FName
             << DistanceImageSuffix << ", " << FName << ElevationImageSuffix << ", " << FName
             << HorizonFileSuffix << "\n";
    }

    void Summary(const std::string& Folder, bool Cached) {
        FOut << FAntennas << (FAntennas == 1 ? " antenna, " : " antennas, ") << FPassPairs
             << " pass pairs, " << FSamples << " samples; files in " << Folder << "\n";
        if (Cached)
            FOut << "Cache: " << FCachedPairs << " of " << FPassPairs
                 << " pass pairs unchanged since they were read; " << FPassPairs - FCachedPairs
                 << " read\n";
    }

    // Antennas 0 .. Kept() - 1 are complete; a record after them is one a
    // failure interrupted.
    int Kept() const { return FKept; }

private:
    std::ostream& FOut;
    const bool FStopOnSignal;
    int FKept = 0;
    bool FPending = false;
    int FNumber = 0;
    std::string FName;
    TAntennaReport FReport;
    int FAntennas = 0;
    std::int64_t FPassPairs = 0;
    std::int64_t FCachedPairs = 0;
    std::int64_t FSamples = 0;
};

std::string Joined(const std::vector<std::string>& Names) {
    std::string Text;
    for (const std::string& Name : Names)
        Text += (Text.empty() ? "" : ", ") + Name;
    return Text;
}

// The exports of every antenna in the list into Folder.
void Export(const TAntennaList& Antennas, std::string Folder, bool LowNoiseOnly,
            const TPictureExport& Pictures, std::ostream& Out) {
    if (Folder.back() != PathDelim)
        Folder += PathDelim;
    MakeExportFolder(Folder);
    for (int N = 0; N < Antennas.Count(); ++N) {
        const TAntennaData& Antenna = Antennas.Items(N);
        const std::optional<int> Minimum = RecommendedMinimumElevation(MeasuredHorizon(Antenna));
        Out << "Exported " << Antenna.Name << ": " << Joined(ExportAntennaData(Antenna, Folder))
            << "; recommended minimum elevation "
            << (Minimum ? std::to_string(*Minimum) + " degrees" : std::string("none")) << "\n";
    }
    if (Pictures)
        Out << "Pictures: " << Joined(Pictures(Antennas, Folder, LowNoiseOnly)) << "\n";
    else
        Out << "No pictures: this build has no Qt to draw them.\n";
    Out << "Exports in " << Folder << "\n";
}

// One reload and, when asked for, the exports. Returns the exit status;
// raises EReloadStopped when a stop signal ends the reload.
int ReloadOnce(const TCommandLine& Line, const TReloadSettings& Settings, std::ostream& Out,
               std::ostream& Err, const TPictureExport& Pictures) {
    std::unique_ptr<TAntennaList> Antennas;
    TBatchDriver Batch(Out, Line.Watch);
    TReloadCycle Cycle(Batch);
    int Status = 0;
    try {
        Cycle.Run(Settings, Antennas);
        Batch.Flush();
        Batch.Summary(Settings.OutputFolder, Settings.Cache != nullptr);
    } catch (const EReloadStopped&) {
        Batch.Flush();
        throw;
    } catch (const std::exception& E) {
        Out.flush();
        Err << E.what() << "\nThe reload stopped there; files written before it stay.\n";
        Status = 1;
    }
    if (Line.ExportFolder.empty() || !Antennas)
        return Status;
    // Only complete antennas are exported, and the charts compare just those.
    while (Antennas->Count() > Batch.Kept())
        Antennas->Delete(Antennas->Count() - 1);
    try {
        Export(*Antennas, Line.ExportFolder, Line.LowNoiseOnly, Pictures, Out);
    } catch (const std::exception& E) {
        Out.flush();
        Err << E.what() << "\nThe export stopped there; files written before it stay.\n";
        Status = 1;
    }
    return Status;
}

} // namespace

int RunBatch(const TCommandLine& Line, std::ostream& Out, std::ostream& Err,
             const TPictureExport& Pictures, const TWatchTimings& Timings) {
    TReloadSettings Settings;
    Settings.RootFolder = RootFolderOf(Line);
    Settings.OutputFolder = Settings.RootFolder;
    Settings.LowNoiseOnly = Line.LowNoiseOnly;
    std::optional<TPassCache> Cache;
    if (!Line.NoCache && !UserCacheFolder().empty())
        Cache.emplace(UserCacheFolder());
    Settings.Cache = Cache ? &*Cache : nullptr;
    if (!Line.Watch)
        return ReloadOnce(Line, Settings, Out, Err, Pictures);

    // The tree as it is before the first reading counts as read, so that a
    // pass landing during it is read again afterwards.
    const TStopSignals Signals;
    TTreeWatch Watch([Root = Settings.RootFolder] { return PassFilesFingerprint(Root); }, Timings);
    try {
        ReloadOnce(Line, Settings, Out, Err, Pictures);
        Out << "Watching " << Settings.RootFolder
            << " for new passes; Ctrl+C or SIGTERM ends the watch." << std::endl;
        const auto Step =
            std::min<std::chrono::milliseconds>(Timings.Poll, std::chrono::milliseconds(100));
        while (!StopRequested) {
            std::this_thread::sleep_for(Step);
            if (!StopRequested && Watch.Poll(TTreeWatch::TClock::now())) {
                Out << "Passes have changed: reading the tree again." << std::endl;
                ReloadOnce(Line, Settings, Out, Err, Pictures);
                Out.flush();
            }
        }
    } catch (const EReloadStopped&) {
        Out.flush();
    }
    Out << "Watch ended; every file written is complete." << std::endl;
    return 0;
}

} // namespace vantreo
