#pragma once

// The exports for other software: each antenna's data and maps as soon as
// its files are written, while its grids and images are there, and the
// charts over all antennas after the reading. Nothing here draws with Qt:
// the pictures come in through TPictureExport, which a program with Qt
// supplies.

#include "engine/RangedReading.h"
#include "data/AntennaData.h"
#include "plots/PolarImages.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantreo {

// Writes the pictures of the exports into Folder, which ends with the
// separator; each returns the names written.
struct TPictureExport {
    // The polar maps of one antenna, as soon as its files are written.
    std::function<std::vector<std::string>(const TAntennaData& Antenna, const TPolarImages& Images,
                                           const std::string& Folder)>
        Maps;
    // The charts over all antennas, after the reading; the records may hold
    // their curves only, no longer their grids.
    std::function<std::vector<std::string>(const TAntennaList& Antennas, const std::string& Folder,
                                           bool LowNoiseOnly)>
        Charts;

    explicit operator bool() const { return Maps && Charts; }
};

// Where the exports go and how they are drawn. The batch mode fills it from
// --export and --low-noise.
struct TExportSettings {
    // Ends with the separator; made when the first file is written.
    std::string Folder;
    // The pictures show only low-noise samples, as the images do.
    bool LowNoiseOnly = false;
};

// Exports antenna after antenna, then the charts over them. The first
// failure ends the exporting, not the reading that hands the antennas over;
// files written before it stay.
class TExporter {
public:
    TExporter(TExportSettings Settings, TPictureExport Pictures);

    // The antenna's data and maps, while its grids and images are there.
    void Add(const TAntennaData& Antenna, const TPolarImages& Images);
    // The charts over Antennas, those added; nothing after a failure.
    void AddCharts(const TAntennaList& Antennas);

    const TExportSettings& Settings() const { return FSettings; }
    bool DrawsPictures() const { return static_cast<bool>(FPictures); }
    // A line for each antenna exported: its files and its recommended
    // minimum elevation.
    const std::string& Report() const { return FReport; }
    // The pictures written: maps, then charts.
    const std::vector<std::string>& PictureNames() const { return FPictureNames; }
    // Why the exporting stopped; empty while nothing failed.
    const std::string& Failure() const { return FFailure; }

private:
    void MakeFolder();

    TExportSettings FSettings;
    TPictureExport FPictures;
    bool FMade = false;
    std::string FReport;
    std::vector<std::string> FPictureNames;
    std::string FFailure;
};

// Reads the passes of Settings.Range into Antennas, handing each antenna to
// Exporter as soon as its images are drawn (for the exporter's signal range),
// and writes passes.csv into the export folder. The records then keep only
// their curves, so that memory stays flat. Nothing is written into the tree.
// Returns every pass file met. A failure propagates; Antennas then holds the
// antennas exported before it.
std::vector<TTimedPass> ExportRange(const TRangeSettings& Settings, TExporter& Exporter,
                                    std::unique_ptr<TAntennaList>& Antennas);

} // namespace vantreo
