/*
 * Exports each antenna as a ranged reading hands it over, then draws charts over the antennas.
 * ExportRange runs a reload cycle with a driver that passes each written antenna to
 * TExporter::Add, counts the antennas kept and gathers every timed pass; after the cycle it writes
 * passes.csv. TExporter keeps only its first failure and then ignores further calls, so the
 * reading goes on while the exporting stops. The export folder is made before the first file.
 */
#include "engine/Exporter.h"

#include "engine/DataExport.h"
#include "engine/ReloadCycle.h"
#include "components/Paths.h"
#include "components/Text.h"

#include <optional>

namespace vantreo {

namespace {

// The reading of a range for the exports: each antenna is exported as a
// whole reload would, and every pass is timed for passes.csv.
class TRangeExportDriver : public TReloadDriver {
public:
    explicit TRangeExportDriver(TExporter& Exporter) : FExporter(Exporter) {}

    void SetStatusText(const std::string&) override {}
    void AntennaKept(int Number, const TAntennaData&, const TAntennaReport&) override {
        // Number counts from zero, so once antenna N is kept, N + 1 antennas are complete.
        FKept = Number + 1;
    }
    void AntennaWritten(int, const TAntennaData& Antenna, const TPolarImages& Images) override {
        // The cycle calls this after AntennaKept; with KeepGrids off it releases the antenna's
        // grids right after this returns, so the export must happen here.
        FExporter.Add(Antenna, Images);
    }
    void PassTimed(const std::string& PassFile, const TRecordingTime& Time, bool Taken) override {
        Passes.push_back(TimedPass(PassFile, Time, Taken));
    }

    // Antennas 0 .. Kept() - 1 are complete; a record after them is one a
    // failure interrupted.
    int Kept() const { return FKept; }
    std::vector<TTimedPass> Passes;

private:
    TExporter& FExporter;
    int FKept = 0;
};

} // namespace

TExporter::TExporter(TExportSettings Settings, TPictureExport Pictures)
    : FSettings(std::move(Settings)), FPictures(std::move(Pictures)) {}

void TExporter::Add(const TAntennaData& Antenna, const TPolarImages& Images) {
    // After the first failure every later antenna is skipped, so Report and PictureNames cover
    // only the antennas before it.
    if (!FFailure.empty())
        return;
    try {
        MakeFolder();
        const std::optional<int> Minimum = RecommendedMinimumElevation(MeasuredHorizon(Antenna));
        std::string Line =
            "Exported " + PrintableText(Antenna.Name) + ": " +
            PrintableText(JoinedNames(ExportAntennaData(Antenna, FSettings.Folder))) +
            "; recommended minimum elevation " +
            (Minimum ? std::to_string(*Minimum) + " degrees" : "none") + "\n";
        if (FPictures)
            for (std::string& Name : FPictures.Maps(Antenna, Images, FSettings.Folder))
                FPictureNames.push_back(std::move(Name));
        // The line is added only after the maps are written, so an antenna whose maps failed gets
        // no report line, even though its data files may already exist.
        FReport += Line;
    } catch (const std::exception& E) {
        // The failure is stored rather than rethrown, so the reading that calls Add goes on.
        FFailure = E.what();
    }
}

void TExporter::AddCharts(const TAntennaList& Antennas) {
    if (!FFailure.empty())
        return;
    try {
        MakeFolder();
        if (FPictures)
            for (std::string& Name :
                 FPictures.Charts(Antennas, FSettings.Folder, FSettings.LowNoiseOnly))
                FPictureNames.push_back(std::move(Name));
    } catch (const std::exception& E) {
        FFailure = E.what();
    }
}

void TExporter::MakeFolder() {
    // If MakeExportFolder throws, FMade stays false and the caller records the failure.
    if (!FMade)
        MakeExportFolder(FSettings.Folder);
    FMade = true;
}

std::vector<TTimedPass> ExportRange(const TRangeSettings& Settings, TExporter& Exporter,
                                    std::unique_ptr<TAntennaList>& Antennas) {
    TReloadSettings Reload = RangeReloadSettings(Settings);
    // The images the cycle draws then match the pictures' low-noise choice.
    Reload.LowNoiseOnly = Exporter.Settings().LowNoiseOnly;
    // Each antenna is exported while its grids are there; the charts need
    // only its curves.
    Reload.KeepGrids = false;
    TRangeExportDriver Driver(Exporter);
    TReloadCycle Cycle(Driver);
    // Only complete antennas were exported, and the charts compare just those.
    const auto KeepComplete = [&] {
        // Trims from the end down to Driver.Kept(): with Kept() 3 and four records, index 3 (the
        // interrupted antenna) is deleted.
        if (Antennas)
            while (Antennas->Count() > Driver.Kept())
                Antennas->Delete(Antennas->Count() - 1);
    };
    try {
        Cycle.Run(Reload, Antennas);
        // The folder is made here too, since Add may never have run when no antenna was kept.
        MakeExportFolder(Exporter.Settings().Folder);
        WriteFileAtomically(Exporter.Settings().Folder + PassesCsvName,
                            TimedPassesCsv(Driver.Passes));
    } catch (...) {
        KeepComplete();
        throw;
    }
    KeepComplete();
    return std::move(Driver.Passes);
}

} // namespace vantreo
