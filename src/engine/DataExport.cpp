/*
 * Builds the per-antenna export files from an antenna's statistics. MeasuredHorizon derives one
 * entry per azimuth degree, RecommendedMinimumElevation reduces those entries to one number, and
 * both feed the horizon text and CSV. The curve and grid CSVs read the record's accumulated arrays
 * directly, and CsvField quotes names where CSV needs it. ExportAntennaData makes all six texts
 * first and then writes each one atomically into the export folder.
 */
#include "engine/DataExport.h"

#include "components/Errors.h"
#include "components/Paths.h"
#include "components/Text.h"
#include "plots/Readout.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vantreo {

namespace {
std::string MeanText(std::optional<double> Mean) {
    return Mean ? FixedText(*Mean, 2) : "";
}

// Header, then a row per antenna and degree 0 .. Degrees-1: the antenna's
// name, the degree and the fields Fields gives for them.
template <typename TFields>
std::string DegreeRowsCsv(std::string Text, const std::vector<const TAntennaData*>& Antennas,
                          int Degrees, TFields Fields) {
    for (const TAntennaData* Antenna : Antennas) {
        const std::string Name = CsvField(Antenna->Name);
        for (int D = 0; D < Degrees; ++D)
            Text += Name + "," + std::to_string(D) + "," + Fields(*Antenna, D) + "\n";
    }
    return Text;
}

std::string SamplesText(std::int64_t Samples) {
    // Exactly 1 takes the singular; 0 reads "0 samples".
    return std::to_string(Samples) + (Samples == 1 ? " sample" : " samples");
}

std::string RecommendationText(const TMeasuredHorizon& Horizon) {
    // This counts the same degrees that RecommendedMinimumElevation keeps, so the stated count
    // matches the percentile's base.
    const auto Measured =
        std::count_if(Horizon.begin(), Horizon.end(),
                      [](const THorizonDegree& D) { return D.Elevation.has_value(); });
    const std::optional<int> Minimum = RecommendedMinimumElevation(Horizon);
    if (!Minimum)
        return "none (no degree measured)";
    return std::to_string(*Minimum) + " degrees (the " + std::to_string(RecommendedPercentile) +
           "th percentile, nearest rank, of the " + std::to_string(Measured) + " measured degrees)";
}
} // namespace

TMeasuredHorizon MeasuredHorizon(const TAntennaData& Antenna) {
    TMeasuredHorizon Horizon{};
    for (int D = 0; D < AzimuthCells; ++D) {
        std::int64_t Samples = 0;
        // The window wraps through WrappedAzimuth, so degree 0 also sums samples from the top of
        // the circle.
        for (int I = -HorizonWindowBefore; I <= HorizonWindowAfter; ++I)
            Samples += Antenna.AzSampleCount[WrappedAzimuth(D, I)];
        Horizon[static_cast<std::size_t>(D)] = {D, HorizonAround(Antenna, D), Samples};
    }
    return Horizon;
}

std::optional<int> RecommendedMinimumElevation(const TMeasuredHorizon& Horizon) {
    std::vector<int> Values;
    for (const THorizonDegree& D : Horizon)
        if (D.Elevation)
            Values.push_back(*D.Elevation);
    // With no measured degree there is no rank to take; below this point Values has at least one
    // entry.
    if (Values.empty())
        return std::nullopt;
    std::sort(Values.begin(), Values.end());
    // Nearest rank: the smallest value with at least 90 % of the degrees at or below it.
    const std::size_t Rank = (RecommendedPercentile * Values.size() + 99) / 100;
    return Values[Rank - 1];
}

std::string MeasuredHorizonText(const TAntennaData& Antenna) {
    const TMeasuredHorizon Horizon = MeasuredHorizon(Antenna);
    // The text is laid out as it reads.
    // clang-format off
    std::string Text =
        "# Measured horizon of antenna: " + PrintableText(Antenna.Name) + "\n"
        "# One line per azimuth degree: azimuth elevation, both in degrees.\n"
        "# The elevation at degree d is the lowest elevation with an accepted sample\n"
        "# at azimuth d-4 .. d+5 (wrapping round 0), counted only below " +
        std::to_string(MeasuredHorizonLimit) + ".\n"
        "# A degree without such a sample reads 0 and is marked \"not measured\".\n"
        "# The comment on each line counts the accepted samples at d-4 .. d+5.\n"
        "# Recommended single minimum elevation: " + RecommendationText(Horizon) + "\n";
    // clang-format on
    for (const THorizonDegree& D : Horizon) {
        // A line reads for example "12 5 # 37 samples"; an unmeasured degree is written as
        // elevation 0.
        Text += std::to_string(D.Azimuth) + " " + std::to_string(D.Elevation.value_or(0)) + " # " +
                SamplesText(D.Samples);
        if (!D.Elevation)
            Text += ", not measured";
        Text += "\n";
    }
    return Text;
}

std::string MeasuredHorizonCsv(const TAntennaData& Antenna) {
    std::string Text = "azimuth_deg,elevation_deg,samples,measured\n";
    for (const THorizonDegree& D : MeasuredHorizon(Antenna))
        Text += std::to_string(D.Azimuth) + "," + std::to_string(D.Elevation.value_or(0)) + "," +
                std::to_string(D.Samples) + "," + (D.Elevation ? "1" : "0") + "\n";
    return Text;
}

std::string ElevationCurveCsv(const std::vector<const TAntennaData*>& Antennas) {
    return DegreeRowsCsv("antenna,elevation_deg,mean_snr_db,weight,ground_distance_km\n", Antennas,
                         ElevationDegrees, [](const TAntennaData& Antenna, int E) {
                             // Each row holds the mean, the weight and the ground distance of
                             // elevation degree E.
                             return MeanText(Antenna.ElevationMean(E)) + "," +
                                    std::to_string(
                                        Antenna.ElevWeight[static_cast<std::size_t>(E)]) +
                                    "," + FixedText(GroundDistance(E), 1);
                         });
}

std::string AzimuthCurveCsv(const std::vector<const TAntennaData*>& Antennas) {
    return DegreeRowsCsv("antenna,azimuth_deg,mean_snr_db,count\n", Antennas, AzimuthCells,
                         [](const TAntennaData& Antenna, int A) {
                             // Each row holds the mean and the sample count of azimuth degree A.
                             return MeanText(Antenna.AzimuthMean(A)) + "," +
                                    std::to_string(Antenna.AzCount[static_cast<std::size_t>(A)]);
                         });
}

std::string PolarGridCsv(const TAntennaData& Antenna, bool ByElevation) {
    std::string Text = ByElevation ? "x,y,azimuth_deg,elevation_deg,best_snr_db\n"
                                   : "x,y,azimuth_deg,distance_km,best_snr_db\n";
    const int Size = ByElevation ? ElevationGridSize : DistanceGridSize;
    for (int Y = 0; Y < Size; ++Y) {
        for (int X = 0; X < Size; ++X) {
            const auto Ix = static_cast<std::size_t>(X);
            const auto Iy = static_cast<std::size_t>(Y);
            // Grids are indexed x first; a value of 0 or less counts as an empty cell and gets no
            // row.
            const std::int32_t Snr =
                ByElevation ? Antenna.ElevationGrid[Ix][Iy] : Antenna.DistanceGrid[Ix][Iy];
            if (Snr <= 0)
                continue;
            const TSkyPosition P =
                ByElevation ? ElevationCellPosition(X, Y) : DistanceCellPosition(X, Y);
            Text += std::to_string(X) + "," + std::to_string(Y) + "," + FixedText(P.Azimuth, 2) +
                    "," + (ByElevation ? FixedText(P.Elevation, 2) : FixedText(P.DistanceKm, 1)) +
                    "," + std::to_string(Snr) + "\n";
        }
    }
    return Text;
}

std::string CsvField(const std::string& Text) {
    // Text without a comma, quote or line break passes through unchanged.
    if (Text.find_first_of(",\"\r\n") == std::string::npos)
        return Text;
    std::string Quoted = "\"";
    for (const char C : Text) {
        // A quote is doubled inside the quotes, e.g. ab"c becomes "ab""c".
        if (C == '"')
            Quoted += '"';
        Quoted += C;
    }
    return Quoted + "\"";
}

void MakeExportFolder(const std::string& Folder) {
    std::error_code Ec;
    std::filesystem::create_directories(ToFsPath(Folder), Ec);
    // An existing folder raises no error; the is_directory check then catches a path that is a
    // file, reported as "not a folder" when there is no error code.
    if (Ec || !std::filesystem::is_directory(ToFsPath(Folder)))
        throw EInOutError(Folder, 0, Ec ? Ec.message() : "not a folder");
}

std::vector<std::string> ExportAntennaData(const TAntennaData& Antenna, const std::string& Folder) {
    // The curve writers take a list, so this one antenna is wrapped as a list of one.
    const std::vector<const TAntennaData*> One{&Antenna};
    const std::pair<const char*, std::string> Files[] = {
        {HorizonTextSuffix, MeasuredHorizonText(Antenna)},
        {HorizonCsvSuffix, MeasuredHorizonCsv(Antenna)},
        {ElevationCurveSuffix, ElevationCurveCsv(One)},
        {AzimuthCurveSuffix, AzimuthCurveCsv(One)},
        {ElevationGridSuffix, PolarGridCsv(Antenna, true)},
        {DistanceGridSuffix, PolarGridCsv(Antenna, false)},
    };
    std::vector<std::string> Names;
    for (const auto& [Suffix, Contents] : Files) {
        // The name is used as it stands, without CsvField quoting; all contents are built before
        // the first write.
        Names.push_back(Antenna.Name + Suffix);
        WriteFileAtomically(Folder + Names.back(), Contents);
    }
    return Names;
}

} // namespace vantreo
