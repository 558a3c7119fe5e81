/*
 * Runs one reload of the antenna tree without a window, reports it as text, and can export the
 * result. TBatchDriver is the reload cycle's driver: it holds each kept antenna's line until the
 * next folder starts or the run ends, and it totals only the lines it has printed. RunBatch hands
 * comparisons to RunCompare. Otherwise it runs the cycle, trims the list to complete antennas and,
 * with an export folder, may re-read a time range before Export writes each antenna's data and
 * pictures. A failure in either stage is printed to Err and makes the status 1.
 */
#include "app/BatchMode.h"

#include "app/CompareExport.h"
#include "app/DataExport.h"
#include "app/OutputFiles.h"
#include "app/RangedReading.h"
#include "app/ReloadCycle.h"
#include "components/Paths.h"

#include <ostream>

namespace vantreo {

namespace {

// Prints each antenna once it is complete: its horizon file is written after
// it is reported kept, so its line waits for the next folder or the end.
class TBatchDriver : public TReloadDriver {
public:
    explicit TBatchDriver(std::ostream& Out) : FOut(Out) {}

    // The cycle sends non-empty text when it starts on a folder, and by then the previous
    // antenna's files are written. The empty text it sends at a folder's end comes before
    // AntennaKept and is ignored.
    void SetStatusText(const std::string& Text) override {
        if (!Text.empty())
            Flush();
    }

    void AntennaKept(int Number, const TAntennaData& Antenna,
                     const TAntennaReport& Report) override {
        // Number is the antenna's index in the list, so Number 2 gives Kept() 3.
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
        // Totals grow only here, so the summary counts just the antennas whose line was printed.
        ++FAntennas;
        FPassPairs += FReport.PassPairs;
        FSamples += FReport.Samples;
        FOut << "Antenna " << FNumber << ": " << FName << " - " << FReport.PassPairs
             << " pass pairs, " << FReport.Samples << " samples; wrote " << FName
             << DistanceImageSuffix << ", " << FName << ElevationImageSuffix << ", " << FName
             << HorizonFileSuffix << "\n";
    }

    void Summary(const std::string& Folder) {
        FOut << FAntennas << (FAntennas == 1 ? " antenna, " : " antennas, ") << FPassPairs
             << " pass pairs, " << FSamples << " samples; files in " << Folder << "\n";
    }

    // Antennas 0 .. Kept() - 1 are complete; a record after them is one a
    // failure interrupted.
    int Kept() const { return FKept; }

private:
    std::ostream& FOut;
    int FKept = 0;
    bool FPending = false;
    int FNumber = 0;
    std::string FName;
    TAntennaReport FReport;
    int FAntennas = 0;
    std::int64_t FPassPairs = 0;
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
    // Folder must not be empty; RunBatch calls this only with a non-empty export folder.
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

} // namespace

int RunBatch(const TCommandLine& Line, std::ostream& Out, std::ostream& Err,
             const TPictureExport& Pictures) {
    if (Line.Compare)
        return RunCompare(Line, Out, Err);
    TReloadSettings Settings;
    // Images and horizon files go into the root folder, beside the antenna folders.
    Settings.RootFolder = RootFolderOf(Line);
    Settings.OutputFolder = Settings.RootFolder;
    Settings.LowNoiseOnly = Line.LowNoiseOnly;

    std::unique_ptr<TAntennaList> Antennas;
    TBatchDriver Batch(Out);
    TReloadCycle Cycle(Batch);
    int Status = 0;
    try {
        Cycle.Run(Settings, Antennas);
        // No folder follows the last antenna, so its line is printed here.
        Batch.Flush();
        Batch.Summary(Settings.OutputFolder);
    } catch (const std::exception& E) {
        // Lines already sent to Out appear before the message on Err.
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
        // With a bounded range the root is read again for just the passes in it. That list
        // replaces the trimmed one, and the timed passes go to the passes CSV.
        if (!Line.Range.Open()) {
            // The files in the root cover every pass; the exports the range.
            TRangedReading Ranged = ReadRange(Settings.RootFolder, Line.Range);
            Antennas = std::move(Ranged.Antennas);
            std::string Folder = Line.ExportFolder;
            if (Folder.back() != PathDelim)
                Folder += PathDelim;
            MakeExportFolder(Folder);
            WriteFileAtomically(Folder + PassesCsvName, TimedPassesCsv(Ranged.Passes));
            // Counts the pass files inside the range, for example 3 of 10.
            std::int64_t Taken = 0;
            for (const TTimedPass& Pass : Ranged.Passes)
                Taken += Pass.Taken ? 1 : 0;
            Out << "Exports cover " << Line.Range.Text() << ": " << Taken << " of "
                << Ranged.Passes.size() << " pass files; wrote " << PassesCsvName << "\n";
        }
        Export(*Antennas, Line.ExportFolder, Line.LowNoiseOnly, Pictures, Out);
    } catch (const std::exception& E) {
        Out.flush();
        Err << E.what() << "\nThe export stopped there; files written before it stay.\n";
        Status = 1;
    }
    return Status;
}

} // namespace vantreo
