#include "app/BatchMode.h"

#include "app/DataExport.h"
#include "app/OutputFiles.h"
#include "app/ReloadCycle.h"
#include "components/Paths.h"
#include "components/Text.h"

#include <optional>
#include <ostream>

namespace vantreo {

namespace {

std::string Joined(const std::vector<std::string>& Names) {
    std::string Text;
    for (const std::string& Name : Names)
        Text += (Text.empty() ? "" : ", ") + Name;
    return Text;
}

// The exports, made for each antenna as soon as its files are written, while
// its grids and images are there; the record then lets go of them. The report
// lines wait for the end of the reload, after its summary. A failure stops
// the exporting, not the reload.
class TExporter {
public:
    TExporter(std::string Folder, const TPictureExport& Pictures)
        : FFolder(std::move(Folder)), FPictures(Pictures) {
        if (FFolder.back() != PathDelim)
            FFolder += PathDelim;
    }

    void Add(const TAntennaData& Antenna, const TPolarImages& Images) {
        if (!FFailure.empty())
            return;
        try {
            MakeFolder();
            const std::optional<int> Minimum =
                RecommendedMinimumElevation(MeasuredHorizon(Antenna));
            std::string Line = "Exported " + PrintableText(Antenna.Name) + ": " +
                               PrintableText(Joined(ExportAntennaData(Antenna, FFolder))) +
                               "; recommended minimum elevation " +
                               (Minimum ? std::to_string(*Minimum) + " degrees" : "none") + "\n";
            if (FPictures)
                for (std::string& Name : FPictures.Maps(Antenna, Images, FFolder))
                    FPictureNames.push_back(std::move(Name));
            FLines += Line;
        } catch (const std::exception& E) {
            FFailure = E.what();
        }
    }

    // The charts over the antennas exported, and the report. Returns the
    // exit status: 1 when an export failed.
    int Finish(const TAntennaList& Antennas, bool LowNoiseOnly, std::ostream& Out,
               std::ostream& Err) {
        if (FFailure.empty()) {
            try {
                MakeFolder();
                if (FPictures)
                    for (std::string& Name : FPictures.Charts(Antennas, FFolder, LowNoiseOnly))
                        FPictureNames.push_back(std::move(Name));
            } catch (const std::exception& E) {
                FFailure = E.what();
            }
        }
        Out << FLines;
        if (!FFailure.empty()) {
            Out.flush();
            Err << PrintableText(FFailure)
                << "\nThe export stopped there; files written before it stay.\n";
            return 1;
        }
        if (FPictures)
            Out << "Pictures: " << PrintableText(Joined(FPictureNames)) << "\n";
        else
            Out << "No pictures: this build has no Qt to draw them.\n";
        Out << "Exports in " << FFolder << "\n";
        return 0;
    }

private:
    void MakeFolder() {
        if (!FMade)
            MakeExportFolder(FFolder);
        FMade = true;
    }

    std::string FFolder;
    const TPictureExport& FPictures;
    bool FMade = false;
    std::string FLines;
    std::vector<std::string> FPictureNames;
    std::string FFailure;
};

// Prints each antenna once it is complete: its horizon file is written after
// it is reported kept, so its line waits for the next folder or the end.
class TBatchDriver : public TReloadDriver {
public:
    TBatchDriver(std::ostream& Out, TExporter* Exporter) : FOut(Out), FExporter(Exporter) {}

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
    TExporter* FExporter;
    int FKept = 0;
    bool FPending = false;
    int FNumber = 0;
    std::string FName;
    TAntennaReport FReport;
    int FAntennas = 0;
    std::int64_t FPassPairs = 0;
    std::int64_t FSamples = 0;
};

} // namespace

int RunBatch(const TCommandLine& Line, std::ostream& Out, std::ostream& Err,
             const TPictureExport& Pictures) {
    TReloadSettings Settings;
    Settings.RootFolder = RootFolderOf(Line);
    Settings.OutputFolder = Settings.RootFolder;
    Settings.LowNoiseOnly = Line.LowNoiseOnly;
    // Nothing draws from the grids once the files are written.
    Settings.KeepGrids = false;

    std::optional<TExporter> Exporter;
    if (!Line.ExportFolder.empty())
        Exporter.emplace(Line.ExportFolder, Pictures);
    std::unique_ptr<TAntennaList> Antennas;
    TBatchDriver Batch(Out, Exporter ? &*Exporter : nullptr);
    TReloadCycle Cycle(Batch);
    int Status = 0;
    try {
        Cycle.Run(Settings, Antennas);
        Batch.Flush();
        Batch.Summary(Settings.OutputFolder);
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
    while (Antennas->Count() > Batch.Kept())
        Antennas->Delete(Antennas->Count() - 1);
    if (Exporter->Finish(*Antennas, Line.LowNoiseOnly, Out, Err) != 0)
        Status = 1;
    return Status;
}

} // namespace vantreo
