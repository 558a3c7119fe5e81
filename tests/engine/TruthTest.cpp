// The whole chain against a sky whose truth is known: simulated passes heard
// through known masks and patterns, read by the batch mode, and the files and
// records it leaves compared with that truth.
#include "Simulator.h"
#include "TestSupport.h"
#include "cli/BatchMode.h"
#include "cli/CommandLine.h"
#include "engine/ReloadCycle.h"
#include "components/BmpDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantreo {
namespace {

constexpr int Sectors = 36;
constexpr int SectorWidth = 10;
// A sector counts as covered when the passes crossed it this close above its
// mask; the recovered horizon must then lie within RecoveryToleranceDeg.
constexpr double CoverageMarginDeg = 1.5;
constexpr double RecoveryToleranceDeg = 2.0;
// Enough crossings that a dropped frame or a fade cannot hide the sector.
constexpr int MinCrossings = 3;
// The reader takes nothing at 0.6 degrees and below; stay clear of that edge.
constexpr double LowestUsableElevation = 1.0;
constexpr std::uint32_t GridGrey = 0x808080;

struct TTruthTree {
    test::TTempDir Root;
    TSimSettings Settings;
    std::string OutputFolder;                  // the batch mode's, with its separator
    std::vector<std::vector<TSimPass>> Passes; // per antenna, as written
    std::string BatchOutput;
    int BatchStatus = -1;
    std::unique_ptr<TAntennaList> Antennas; // the records of the same tree
};

// Three antennas whose skies differ: a roof QFH with obstacles of several
// heights, a turnstile on a balcony that sees only the eastern half below
// 60 degrees, and the same QFH in an attic behind 8 dB of roof.
TSimSettings TruthSettings(const std::string& Folder) {
    TSimSettings S;
    S.OutputFolder = Folder;
    S.Antennas = {ParseAntenna("Roof:qfh:mask=30-80:20,120-150:8,200-300:35,300-320:5"),
                  ParseAntenna("Balcony:turnstile:balcony"), ParseAntenna("Attic:attic:attic")};
    S.PassesPerAntenna = 80;
    S.Seed = 20261212;
    return S;
}

class TSilentDriver : public TReloadDriver {
public:
    void SetStatusText(const std::string&) override {}
    void AntennaKept(int, const TAntennaData&, const TAntennaReport&) override {}
};

// Simulated, written and read once for every test here.
const TTruthTree& Tree() {
    static const std::unique_ptr<TTruthTree> Built = [] {
        auto T = std::make_unique<TTruthTree>();
        T->Settings = TruthSettings(T->Root.MakeDir("station"));
        WriteAntennaTree(T->Settings);
        const TSky Sky(DefaultSatellites(), T->Settings.Station, T->Settings.StartDay);
        const auto SkyPasses =
            Sky.FindPasses(T->Settings.PassesPerAntenna, T->Settings.MinPeakElevation);
        for (std::size_t A = 0; A < T->Settings.Antennas.size(); ++A)
            T->Passes.push_back(SimulateAntenna(Sky, SkyPasses, T->Settings, A));

        TCommandLine Line;
        Line.Mode = TRunMode::rmBatch;
        Line.Root = T->Settings.OutputFolder;
        std::ostringstream Out;
        std::ostringstream Err;
        T->OutputFolder = RootFolderOf(Line);
        T->BatchStatus = RunBatch(BatchSettingsOf(Line), Out, Err);
        T->BatchOutput = Out.str() + Err.str();

        // The curves live only in the records: read the same tree once more,
        // writing into a folder of its own.
        TSilentDriver Driver;
        TReloadCycle Cycle(Driver);
        Cycle.Run({T->OutputFolder, T->Root.MakeDir("again"), false}, T->Antennas);
        return T;
    }();
    return *Built;
}

const TAntennaData& Record(const std::string& Name) {
    const TAntennaList& List = *Tree().Antennas;
    for (int I = 0; I < List.Count(); ++I)
        if (List.Items(I).Name == Name)
            return List.Items(I);
    throw std::runtime_error("no antenna " + Name);
}

int WrapDegree(int Degree) {
    return ((Degree % 360) + 360) % 360;
}

// Azimuths that the program rounds into sector s lie from 10s - 4.5 to below
// 10s + 5.5, so they touch the mask's whole degrees 10s - 5 to 10s + 5.
double SectorMask(const std::array<double, AzimuthCells>& Blocked, int Sector) {
    double Lowest = 90;
    for (int D = SectorWidth * Sector - 5; D <= SectorWidth * Sector + 5; ++D)
        Lowest = std::min(Lowest, Blocked[static_cast<std::size_t>(WrapDegree(D))]);
    return Lowest;
}

// The sector an azimuth lies in, or -1 within half a degree of a border,
// where rounding decides.
int SectorOf(double Azimuth) {
    const double Shifted = std::fmod(Azimuth + 4.5 + 360.0, 360.0);
    const double Within = std::fmod(Shifted, SectorWidth);
    if (Within < 0.5 || Within > SectorWidth - 0.5)
        return -1;
    return static_cast<int>(Shifted / SectorWidth) % Sectors;
}

// Per sector, how often the satellites crossed it in open sky less than the
// margin above the sector's mask: where that happened, the antenna heard
// its horizon and the program has to find it.
std::array<int, Sectors> Crossings(const std::vector<TSimPass>& Passes,
                                   const std::array<double, AzimuthCells>& Blocked) {
    std::array<int, Sectors> Count{};
    for (const TSimPass& P : Passes)
        for (const TSimLine& L : P.Lines) {
            const int S = SectorOf(L.Geo.Azimuth());
            const double E = L.Geo.Elevation();
            if (S < 0 || E < LowestUsableElevation)
                continue;
            const double Here =
                Blocked[static_cast<std::size_t>(std::floor(L.Geo.Azimuth())) % 360];
            if (E >= Here && E < SectorMask(Blocked, S) + CoverageMarginDeg)
                ++Count[static_cast<std::size_t>(S)];
        }
    return Count;
}

// The sector lines of a horizon file: azimuth to elevation.
std::map<int, int> HorizonLines(const std::string& Path) {
    const std::string Text = test::ReadWholeFile(Path);
    std::map<int, int> Lines;
    std::istringstream In(Text);
    std::string Line;
    int Number = 0;
    while (std::getline(In, Line)) {
        ++Number;
        EXPECT_TRUE(!Line.empty() && Line.back() == '\r') << Path << " line " << Number;
        if (Number <= 3)
            continue;
        int Azimuth = -1;
        int Elevation = -1;
        std::istringstream(Line) >> Azimuth >> Elevation;
        Lines[Azimuth] = Elevation;
    }
    return Lines;
}

TEST(Truth, TheBatchModeReadsEveryAntenna) {
    const TTruthTree& T = Tree();
    ASSERT_EQ(T.BatchStatus, 0) << T.BatchOutput;
    for (const TAntennaModel& A : T.Settings.Antennas)
        EXPECT_NE(T.BatchOutput.find(": " + A.Name + " - " +
                                     std::to_string(T.Settings.PassesPerAntenna) + " pass pairs"),
                  std::string::npos)
            << T.BatchOutput;
    EXPECT_EQ(T.Antennas->Count(), 3);
}

TEST(Truth, HorizonFilesRecoverTheMasks) {
    const TTruthTree& T = Tree();
    ASSERT_EQ(T.BatchStatus, 0) << T.BatchOutput;
    for (std::size_t A = 0; A < T.Settings.Antennas.size(); ++A) {
        const TAntennaModel& Model = T.Settings.Antennas[A];
        const auto Blocked = BlockedElevations(Model.Mask);
        const auto Crossed = Crossings(T.Passes[A], Blocked);
        const auto Lines = HorizonLines(T.OutputFolder + Model.Name + "-horiz.dat");
        int Covered = 0;
        int CoveredBehindObstacle = 0;
        for (int S = 0; S < Sectors; ++S) {
            const double Mask = SectorMask(Blocked, S);
            const auto Found = Lines.find(SectorWidth * S);
            const std::string Where = Model.Name + " sector " + std::to_string(SectorWidth * S) +
                                      ", mask " + std::to_string(Mask);
            // Nothing is ever heard through an obstacle, covered or not.
            if (Found != Lines.end()) {
                EXPECT_GE(Found->second, Mask) << Where;
            }
            if (Crossed[static_cast<std::size_t>(S)] < MinCrossings)
                continue;
            ++Covered;
            if (Mask > 0)
                ++CoveredBehindObstacle;
            ASSERT_NE(Found, Lines.end()) << Where;
            EXPECT_LE(std::abs(Found->second - Mask), RecoveryToleranceDeg) << Where;
        }
        // The passes must have probed enough of the sky for this to mean something.
        EXPECT_GE(Covered, 15) << Model.Name;
        EXPECT_GE(CoveredBehindObstacle, 4) << Model.Name;
    }
}

TEST(Truth, TheBetterAntennaHasTheHigherElevationCurve) {
    const TAntennaData& Roof = Record("Roof");
    const TAntennaData& Attic = Record("Attic");
    int Compared = 0;
    for (int E = 0; E < ElevationDegrees; ++E) {
        const auto I = static_cast<std::size_t>(E);
        if (Roof.ElevWeight[I] == 0 || Attic.ElevWeight[I] == 0)
            continue;
        ++Compared;
        const double RoofMean =
            static_cast<double>(Roof.ElevSnrSum[I]) / static_cast<double>(Roof.ElevWeight[I]);
        const double AtticMean =
            static_cast<double>(Attic.ElevSnrSum[I]) / static_cast<double>(Attic.ElevWeight[I]);
        EXPECT_GT(RoofMean, AtticMean) << "elevation " << E;
    }
    EXPECT_GE(Compared, 70);
}

// Where a pixel of the elevation image lies in the sky.
struct TSkyPoint {
    double Azimuth;   // degrees, 0 to below 360
    double Elevation; // degrees
    double Radius;    // pixels from the zenith
};

TSkyPoint PixelSky(int X, int Y) {
    constexpr double Centre = 180;
    const double Dx = X - Centre;
    const double Dy = Centre - Y;
    const double Radius = std::hypot(Dx, Dy);
    const double Azimuth = std::fmod(std::atan2(Dx, Dy) * 180 / std::numbers::pi + 360, 360);
    return {Azimuth, 90 * (1 - Radius / Centre), Radius};
}

// True when every sample that could have landed on this pixel was behind the
// mask: a sample lands on the pixel nearest to it, so it lay within 0.75
// pixels of the centre, in elevation and azimuth alike.
bool SurelyBlocked(const TSkyPoint& P, const std::array<double, AzimuthCells>& Blocked) {
    constexpr double Slack = 0.75;
    if (P.Radius < 2 * Slack)
        return false;
    const double AzimuthSlack = std::asin(std::min(1.0, Slack / P.Radius)) * 180 / std::numbers::pi;
    const double HighestPossible = P.Elevation + Slack * 90 / 180;
    for (int D = static_cast<int>(std::floor(P.Azimuth - AzimuthSlack));
         D <= static_cast<int>(std::floor(P.Azimuth + AzimuthSlack)); ++D)
        if (Blocked[static_cast<std::size_t>(WrapDegree(D))] <= HighestPossible)
            return false;
    return true;
}

TEST(Truth, ElevationImagesLeaveTheBlockedSkyEmpty) {
    const TTruthTree& T = Tree();
    ASSERT_EQ(T.BatchStatus, 0) << T.BatchOutput;
    for (const TAntennaModel& Model : T.Settings.Antennas) {
        const auto Blocked = BlockedElevations(Model.Mask);
        const TBitmap32 Image =
            test::DecodeBmp32(test::ReadWholeFile(T.OutputFolder + Model.Name + "-elev.bmp"));
        ASSERT_EQ(Image.Width(), 360);
        ASSERT_EQ(Image.Height(), 360);
        int BlockedPixels = 0;
        int BlockedDataPixels = 0;
        std::string FirstBlockedData;
        int OpenDataPixels = 0;
        for (int Y = 0; Y < Image.Height(); ++Y)
            for (int X = 0; X < Image.Width(); ++X) {
                const TSkyPoint P = PixelSky(X, Y);
                if (P.Radius > 180) // beyond the horizon: the image's corners
                    continue;
                const std::uint32_t V = Image.Pixel(X, Y).Value;
                const bool Data = V != 0 && V != GridGrey;
                if (!SurelyBlocked(P, Blocked)) {
                    OpenDataPixels += Data ? 1 : 0;
                    continue;
                }
                ++BlockedPixels;
                if (Data && BlockedDataPixels++ == 0)
                    FirstBlockedData = std::to_string(X) + "," + std::to_string(Y);
            }
        EXPECT_EQ(BlockedDataPixels, 0)
            << Model.Name << ", the first at pixel " << FirstBlockedData;
        // Both regions must be there for the check to say anything.
        EXPECT_GT(BlockedPixels, 5000) << Model.Name;
        EXPECT_GT(OpenDataPixels, 5000) << Model.Name;
    }
}

} // namespace
} // namespace vantreo
