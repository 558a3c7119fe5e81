/*
 * Builds a two-sided comparison and writes it out as files. ReadComparison reads side A and then
 * side B through ReadSide, which rejects a side unless it yields exactly one antenna record, and
 * keeps that side's passes and counts. ExportComparison turns the two records into difference
 * grids and curves, renders every file's contents in memory, and then writes them one by one under
 * the "compare" prefix. The CSV and summary helpers format those grids and curves, leaving a value
 * empty where a side has none.
 */
#include "engine/CompareExport.h"

#include "engine/DataExport.h"
#include "components/Errors.h"
#include "components/Paths.h"
#include "components/PngWriter.h"
#include "components/Text.h"
#include "plots/Readout.h"

#include <ostream>

namespace vantreo {

namespace {

std::string ValueText(std::optional<double> Value) {
    return Value ? FixedText(*Value, 2) : "";
}

std::string PointRow(const TDiffPoint& Point) {
    return ValueText(Point.A) + "," + ValueText(Point.B) + "," + ValueText(Point.Difference());
}

std::string SignedDb(double Db) {
    // Only positive values gain "+"; zero and negatives are left to FixedText's own sign.
    return (Db > 0 ? "+" : "") + FixedText(Db, 1) + " dB";
}

// Reads one side into Side, which holds its choice; returns its list of one
// record.
std::unique_ptr<TAntennaList> ReadSide(const TCompareSettings& Settings, TCompareSide& Side,
                                       const std::atomic<bool>* Cancel) {
    const std::string& Root = Settings.RootFolder;
    TRangedReading Reading = ReadRange({Root, Side.Range, Side.Antenna, Settings.Cache}, Cancel);
    // Cancellation is checked before the results are judged, so a cancelled reading is not
    // reported as a missing antenna.
    if (Cancel != nullptr && Cancel->load())
        throw EVantreoError(Root, 0, "the reading was cancelled");
    // The passes are moved into Side before the checks, but any throw below discards the whole
    // Side anyway.
    Side.Passes = std::move(Reading.Passes);
    if (Side.Passes.empty())
        throw EVantreoError(Root, 0,
                            "no antenna folder named '" + Side.Antenna +
                                "' with passes below this folder");
    // Three checks, in order: no pass found means no such folder; passes with no record mean
    // nothing accepted in the range; more than one record means the name is ambiguous.
    if (Reading.Antennas->Count() == 0)
        throw EVantreoError(Root, 0,
                            "antenna '" + Side.Antenna + "' has no accepted sample in " +
                                Side.Range.Text());
    if (Reading.Antennas->Count() > 1)
        throw EVantreoError(Root, 0,
                            std::to_string(Reading.Antennas->Count()) +
                                " antenna folders are named '" + Side.Antenna +
                                "': a comparison needs one");
    Side.PassPairs = Reading.Reports.at(0).PassPairs;
    Side.Samples = Reading.Reports.at(0).Samples;
    // The list is handed to the caller, which keeps it alive for RecordA and RecordB.
    return std::move(Reading.Antennas);
}

} // namespace

std::string SideLine(const std::string& Label, const TCompareSide& Side) {
    return Label + ": " + Side.Antenna + ", " + Side.Range.Text() + " - " +
           std::to_string(Side.PassPairs) + " pass pairs, " + std::to_string(Side.Samples) +
           " samples\n";
}

TComparedSides ReadComparison(const TCompareSettings& Settings, const std::atomic<bool>* Cancel) {
    // Counts start at zero and the lists empty; a throw while reading A means B is never read.
    TComparedSides Sides{{Settings.A, 0, 0, {}}, {Settings.B, 0, 0, {}}, nullptr, nullptr};
    Sides.ListA = ReadSide(Settings, Sides.A, Cancel);
    Sides.ListB = ReadSide(Settings, Sides.B, Cancel);
    return Sides;
}

std::string DifferenceGridCsv(const TDiffGrid& Grid, bool ByElevation) {
    std::string Text = ByElevation
                           ? "x,y,azimuth_deg,elevation_deg,a_db,b_db,difference_db,seen_by\n"
                           : "x,y,azimuth_deg,distance_km,a_db,b_db,difference_db,seen_by\n";
    // Rows run in row order, Y outer and X inner, over a square grid of Grid.Size() on each side;
    // cells seen by neither side are left out.
    for (int Y = 0; Y < Grid.Size(); ++Y)
        for (int X = 0; X < Grid.Size(); ++X) {
            const TDiffCell& Cell = Grid.At(X, Y);
            if (Cell.Kind == TDiffKind::dkNone)
                continue;
            const TSkyPosition P =
                ByElevation ? ElevationCellPosition(X, Y) : DistanceCellPosition(X, Y);
            const bool Both = Cell.Kind == TDiffKind::dkBoth;
            Text += std::to_string(X) + "," + std::to_string(Y) + "," + FixedText(P.Azimuth, 2) +
                    "," + (ByElevation ? FixedText(P.Elevation, 2) : FixedText(P.DistanceKm, 1)) +
                    "," + (Cell.A > 0 ? std::to_string(Cell.A) : "") + "," +
                    (Cell.B > 0 ? std::to_string(Cell.B) : "") + "," +
                    (Both ? std::to_string(Cell.Difference()) : "") + "," +
                    (Both                              ? "both"
                     : Cell.Kind == TDiffKind::dkOnlyA ? "a"
                                                       : "b") +
                    "\n";
        }
    return Text;
}

std::string DistanceDifferenceCsv(const TDiffCurves& Curves) {
    std::string Text =
        "ground_distance_km,elevation_deg,a_mean_snr_db,b_mean_snr_db,difference_db\n";
    // The elevation curve is walked backwards, so rows come out in the reverse order of
    // ElevationDifferenceCsv.
    for (auto Point = Curves.Elevation.rbegin(); Point != Curves.Elevation.rend(); ++Point)
        Text += FixedText(GroundDistance(Point->Degree), 1) + "," + std::to_string(Point->Degree) +
                "," + PointRow(*Point) + "\n";
    return Text;
}

std::string ElevationDifferenceCsv(const TDiffCurves& Curves) {
    std::string Text = "elevation_deg,a_mean_snr_db,b_mean_snr_db,difference_db\n";
    for (const TDiffPoint& Point : Curves.Elevation)
        Text += std::to_string(Point.Degree) + "," + PointRow(Point) + "\n";
    return Text;
}

std::string AzimuthDifferenceCsv(const TDiffCurves& Curves) {
    std::string Text = "azimuth_deg,a_mean_snr_db,b_mean_snr_db,difference_db\n";
    for (const TDiffPoint& Point : Curves.Azimuth)
        Text += std::to_string(Point.Degree) + "," + PointRow(Point) + "\n";
    return Text;
}

std::string ComparePassesCsv(const TCompareSide& A, const TCompareSide& B) {
    // The shared header gets a leading side column; all of A's rows come before any of B's.
    std::string Text = std::string("side,") + TimedPassesHeader;
    for (const TTimedPass& Pass : A.Passes)
        Text += "A," + TimedPassRow(Pass);
    for (const TTimedPass& Pass : B.Passes)
        Text += "B," + TimedPassRow(Pass);
    return Text;
}

std::string ComparisonSummaryText(const TCompareSide& A, const TCompareSide& B,
                                  const TComparisonSummary& Summary) {
    std::string Text = "Comparison of A with B\n" + SideLine("A", A) + SideLine("B", B) +
                       "\nMedian difference A - B of the best SNR per sky cell, by elevation:\n";
    for (const TBandSummary& Band : Summary.Bands) {
        std::string Line = "  " + std::to_string(Band.Band.Low) + " to " +
                           std::to_string(Band.Band.High) + " degrees: ";
        // Pads the label to 20 columns so values line up: "  0 to 10 degrees: " is 19 characters
        // and gains a space; a longer label would be cut.
        Line.resize(20, ' ');
        Text += Line + (Band.MedianDb ? SignedDb(*Band.MedianDb) : std::string("none")) + " (" +
                std::to_string(Band.Cells) + " cells seen by both)\n";
    }
    Text += "\nSky cells seen by both: " + std::to_string(Summary.Both) +
            "\nSky cells seen only by A: " + std::to_string(Summary.OnlyA) +
            "\nSky cells seen only by B: " + std::to_string(Summary.OnlyB) + "\n";
    return Text;
}

std::vector<std::string> ExportComparison(const TComparedSides& Sides, const std::string& Folder) {
    // The folder is made before any computation, so a bad folder fails before the grids are built.
    MakeExportFolder(Folder);
    const TCompareSide& A = Sides.A;
    const TCompareSide& B = Sides.B;
    // The elevation grid is computed once and reused for the summary, its CSV and its map.
    const TDiffGrid Elevation = ElevationDifference(Sides.RecordA(), Sides.RecordB());
    const TDiffGrid Distance = DistanceDifference(Sides.RecordA(), Sides.RecordB());
    const TDiffCurves Curves = DifferenceCurves(Sides.RecordA(), Sides.RecordB());
    // Held as a std::string so that Prefix + Suffix is a string concatenation rather than an
    // addition of two pointers.
    const std::string Prefix = ComparePrefix;
    // Every file's contents are built before the first write, so a failure while building writes
    // nothing; a failed write leaves the earlier files in place.
    const std::pair<const char*, std::string> Files[] = {
        {CompareSummarySuffix, ComparisonSummaryText(A, B, SummariseDifference(Elevation))},
        {ComparePassesSuffix, ComparePassesCsv(A, B)},
        {CompareDistanceCurveSuffix, DistanceDifferenceCsv(Curves)},
        {CompareElevationCurveSuffix, ElevationDifferenceCsv(Curves)},
        {CompareAzimuthCurveSuffix, AzimuthDifferenceCsv(Curves)},
        {CompareElevationGridSuffix, DifferenceGridCsv(Elevation, true)},
        {CompareDistanceGridSuffix, DifferenceGridCsv(Distance, false)},
        {CompareElevationMapSuffix, EncodePng(DifferenceMapPicture(Elevation))},
        {CompareDistanceMapSuffix, EncodePng(DifferenceMapPicture(Distance))},
    };
    std::vector<std::string> Names;
    for (const auto& [Suffix, Contents] : Files) {
        Names.push_back(Prefix + Suffix);
        WriteFileAtomically(Folder + Names.back(), Contents);
    }
    // The names exclude the folder, in the order of Files.
    return Names;
}

} // namespace vantreo
