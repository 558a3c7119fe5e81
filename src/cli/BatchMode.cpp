#include "cli/BatchMode.h"

#include "engine/CompareExport.h"
#include "engine/OutputFiles.h"
#include "engine/RangedReading.h"
#include "engine/ReloadCycle.h"
#include "components/Text.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <optional>
#include <ostream>
#include <thread>

namespace vantreo {

namespace {

// Set by SIGINT or SIGTERM while the batch mode watches the tree.
std::atomic<bool> StopSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void RequestStop(int) {
    StopSignalled = true;
}

// Catches SIGINT and SIGTERM for its lifetime, so that a watch ends between
// two files rather than in the middle of one.
class TStopSignals {
public:
    TStopSignals() {
        StopSignalled = false;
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

// Ends a watch: a stop asked for while the tree is read leaves the files of
// antennas not yet finished as they were.
struct EReloadStopped {};

// The engine's settings for what the run does, made from the run's own.
const TPassCache* CacheOf(const TBatchSettings& Batch) {
    return Batch.Cache ? &*Batch.Cache : nullptr;
}

TReloadSettings ReloadSettingsOf(const TBatchSettings& Batch) {
    TReloadSettings Settings;
    Settings.RootFolder = Batch.RootFolder;
    Settings.OutputFolder = Batch.RootFolder;
    Settings.LowNoiseOnly = Batch.LowNoiseOnly;
    // Nothing draws from the grids once the files are written.
    Settings.KeepGrids = false;
    Settings.Cache = CacheOf(Batch);
    return Settings;
}

TExportSettings ExportSettingsOf(const TBatchSettings& Batch) {
    return {Batch.ExportFolder, Batch.LowNoiseOnly};
}

TRangeSettings RangeSettingsOf(const TBatchSettings& Batch) {
    return {Batch.RootFolder, Batch.ExportRange, {}, CacheOf(Batch)};
}

TCompareSettings CompareSettingsOf(const TBatchSettings& Batch) {
    return {Batch.RootFolder, Batch.CompareA, Batch.CompareB, CacheOf(Batch)};
}

// Prints each antenna once it is complete: its horizon file is written after
// it is reported kept, so its line waits for the next folder or the end.
class TBatchDriver : public TReloadDriver {
public:
    TBatchDriver(std::ostream& Out, TExporter* Exporter, bool StopOnSignal)
        : FOut(Out), FExporter(Exporter), FStopOnSignal(StopOnSignal) {}

    bool StopRequested() override { return FStopOnSignal && StopSignalled; }

    void SetStatusText(const std::string& Text) override {
        if (!Text.empty())
            Flush();
    }

    void AntennaKept(int Number, const TAntennaData& Antenna,
                     const TAntennaReport& Report) override {
        FKept = Number + 1;
        FPending = true;
        FNumber = Number;
        // One line per antenna, whatever the name holds.
        FName = PrintableText(Antenna.Name);
        FReport = Report;
    }

    void AntennaWritten(int, const TAntennaData& Antenna, const TPolarImages& Images) override {
        if (FExporter)
            FExporter->Add(Antenna, Images);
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
    TExporter* FExporter;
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

// Reads the passes of the export range into Antennas, exporting each antenna,
// and reports. The files in the root were written by the whole reload and
// cover every pass. Returns the exit status.
int ReadRangeForExports(const TBatchSettings& Batch, TExporter& Exporter,
                        std::unique_ptr<TAntennaList>& Antennas, std::ostream& Out,
                        std::ostream& Err) {
    try {
        const std::vector<TTimedPass> Passes =
            ExportRange(RangeSettingsOf(Batch), Exporter, Antennas);
        const auto Taken = std::count_if(Passes.begin(), Passes.end(),
                                         [](const TTimedPass& Pass) { return Pass.Taken; });
        Out << "Exports cover " << Batch.ExportRange.Text() << ": " << Taken << " of "
            << Passes.size() << " pass files; wrote " << PassesCsvName << "\n";
    } catch (const std::exception& E) {
        Out.flush();
        Err << PrintableText(E.what())
            << "\nThe reading of the range stopped there; files written before it stay.\n";
        return 1;
    }
    return 0;
}

// What the exports gave, after the report of the reading. Returns the exit
// status: 1 when an export failed.
int ReportExports(const TExporter& Exporter, std::ostream& Out, std::ostream& Err) {
    Out << Exporter.Report();
    if (!Exporter.Failure().empty()) {
        Out.flush();
        Err << PrintableText(Exporter.Failure())
            << "\nThe export stopped there; files written before it stay.\n";
        return 1;
    }
    if (Exporter.DrawsPictures())
        Out << "Pictures: " << PrintableText(JoinedNames(Exporter.PictureNames())) << "\n";
    else
        Out << "No pictures: this build has no Qt to draw them.\n";
    Out << "Exports in " << Exporter.Settings().Folder << "\n";
    return 0;
}

// One reload and, when asked for, the exports. Returns the exit status;
// raises EReloadStopped when a stop signal ends the reload.
int ReloadOnce(const TBatchSettings& Batch, std::ostream& Out, std::ostream& Err,
               const TPictureExport& Pictures) {
    const TReloadSettings Settings = ReloadSettingsOf(Batch);
    std::optional<TExporter> Exporter;
    if (!Batch.ExportFolder.empty())
        Exporter.emplace(ExportSettingsOf(Batch), Pictures);
    std::unique_ptr<TAntennaList> Antennas;
    // With a range the exports come from a reading of their own.
    const bool Ranged = !Batch.ExportRange.Open();
    TBatchDriver Driver(Out, Exporter && !Ranged ? &*Exporter : nullptr, Batch.Watch);
    TReloadCycle Cycle(Driver);
    int Status = 0;
    try {
        Cycle.Run(Settings, Antennas);
        if (Driver.StopRequested())
            throw EReloadStopped{};
        Driver.Flush();
        Driver.Summary(Settings.OutputFolder, Settings.Cache != nullptr);
    } catch (const EReloadStopped&) {
        Driver.Flush();
        throw;
    } catch (const std::exception& E) {
        Out.flush();
        Err << PrintableText(E.what())
            << "\nThe reload stopped there; files written before it stay.\n";
        Status = 1;
    }
    // Folders that could not be read are no reason to stop, but the result
    // is not the whole tree: the run says so and fails once all is written.
    if (!Cycle.UnreadableFolders().empty()) {
        Out.flush();
        for (const TFolderFailure& Failure : Cycle.UnreadableFolders())
            Err << PrintableText(Failure.Folder) << ": " << Failure.Cause << "\n";
        Err << (Cycle.UnreadableFolders().size() == 1 ? "This folder" : "These folders")
            << " could not be read; antennas in or below "
            << (Cycle.UnreadableFolders().size() == 1 ? "it" : "them") << " are missing.\n";
        Status = 1;
    }
    if (!Exporter || !Antennas)
        return Status;
    // Only complete antennas were exported, and the charts compare just those.
    while (Antennas->Count() > Driver.Kept())
        Antennas->Delete(Antennas->Count() - 1);
    if (Ranged && ReadRangeForExports(Batch, *Exporter, Antennas, Out, Err) != 0)
        Status = 1;
    if (!Antennas)
        return Status;
    Exporter->AddCharts(*Antennas);
    if (ReportExports(*Exporter, Out, Err) != 0)
        Status = 1;
    return Status;
}

// The batch mode's --compare: reads both sides (nothing is written into the
// root) and exports the comparison. A side that cannot be read, has no such
// antenna or no pass in its range is a failure. Returns the exit status.
int RunCompare(const TBatchSettings& Batch, std::ostream& Out, std::ostream& Err) {
    try {
        const TComparedSides Sides = ReadComparison(CompareSettingsOf(Batch));
        const std::vector<std::string> Names = ExportComparison(Sides, Batch.ExportFolder);
        Out << SideLine("A", Sides.A) << SideLine("B", Sides.B);
        Out << "Wrote " << JoinedNames(Names) << "\nExports in " << Batch.ExportFolder << "\n";
    } catch (const std::exception& E) {
        Out.flush();
        Err << E.what() << "\nThe comparison stopped there.\n";
        return 1;
    }
    return 0;
}

} // namespace

int RunBatch(const TBatchSettings& Settings, std::ostream& Out, std::ostream& Err,
             const TPictureExport& Pictures, const TWatchTimings& Timings) {
    if (Settings.Compare)
        return RunCompare(Settings, Out, Err);
    if (!Settings.Watch)
        return ReloadOnce(Settings, Out, Err, Pictures);

    // The tree as it is before the first reading counts as read, so that a
    // pass landing during it is read again afterwards.
    const TStopSignals Signals;
    TTreeWatch Watch(Settings.RootFolder, Timings);
    try {
        ReloadOnce(Settings, Out, Err, Pictures);
        Out << "Watching " << Settings.RootFolder
            << " for new passes; Ctrl+C or SIGTERM ends the watch." << std::endl;
        const auto Step =
            std::min<std::chrono::milliseconds>(Timings.Poll, std::chrono::milliseconds(100));
        while (!StopSignalled) {
            std::this_thread::sleep_for(Step);
            if (!StopSignalled && Watch.Poll(TTreeWatch::TClock::now())) {
                Out << "Passes have changed: reading the tree again." << std::endl;
                ReloadOnce(Settings, Out, Err, Pictures);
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
