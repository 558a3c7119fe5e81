/*
 * Tests the pass simulator from its parts to the whole: date parsing, sky geometry and pass
 * search, sky masks, antenna models and obstacles, the simulated pass and telemetry files, the
 * written folder tree and the command-line program. A shared fixture finds 40 passes once, and
 * most tests draw from it. Simulated passes are written to temporary folders and read back with
 * ReadPassPair. The resulting record is compared with one built directly from the lines the
 * simulator accepts. Random generators use fixed seeds, so each run draws the same values.
 */
#include "Simulator.h"
#include "TestSupport.h"
#include "components/Errors.h"
#include "components/Paths.h"
#include "components/TextFile.h"
#include "data/PassPair.h"
#include "data/PassReader.h"
#include "data/RecordSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace vantreo {
namespace {

using test::ExpectSameRecord;

// Passes over the default station, found once: also low ones, so that some
// are too short to hold the synchronisation pattern on their own.
struct TSkyFixture {
    TSky Sky{DefaultSatellites(), TStation{}, DaysFromCivil(2026, 12, 12)};
    // Asks for 40 passes whose peak exceeds 1 degree. Later tests rely on getting exactly 40 of
    // them, ordered by rise.
    std::vector<TSkyPass> Passes = Sky.FindPasses(40, 1.0);
};
// The function-local static is built on the first call and shared by every test in the process, so
// the pass search runs only once.
const TSkyFixture& SkyFixture() {
    static const TSkyFixture Fixture;
    return Fixture;
}

// Returns the blank-separated field at Index: for "a b c", Index 1 gives "b". The line must hold
// at least Index blanks.
std::string Field(std::string_view Line, int Index) {
    std::size_t Start = 0;
    for (int I = 0; I < Index; ++I)
        Start = Line.find(' ', Start) + 1;
    // For the last field, find returns npos, so substr takes the rest of the line.
    return std::string(Line.substr(Start, Line.find(' ', Start) - Start));
}

std::unique_ptr<TAntennaData> ReadPair(const std::string& Prefix) {
    auto A = std::make_unique<TAntennaData>();
    ReadPassPair(*A, Prefix);
    return A;
}

// The record the reader must build when it pairs every line as the simulator says.
std::unique_ptr<TAntennaData> ExpectedRecord(const std::vector<TSimPass>& Passes) {
    auto A = std::make_unique<TAntennaData>();
    for (const TSimPass& P : Passes)
        for (const TSimLine& L : P.Lines)
            if (IsAcceptedSample(L))
                A->AddSample(L.Geo.Azimuth(), L.Geo.Elevation(), L.Noise);
    return A;
}

// Writes both files of the pass and returns the full prefix that ReadPassPair and the file-name
// helpers take.
std::string WritePass(const test::TTempDir& Dir, const TSimPass& P) {
    Dir.Write(PassFileName(P.Prefix), PassFileText(P));
    Dir.Write(TelemFileName(P.Prefix), TelemFileText(P));
    return Dir.Path() + P.Prefix;
}

// "NOAA19-20261212-1003": satellite without blanks, date, hour and minute.
bool IsPassPrefix(std::string_view Prefix) {
    // The stamp is the last 14 characters. For "NOAA19-20261212-1003", Dash is 6, Satellite is
    // "NOAA19" and Stamp is "-20261212-1003". A shorter prefix leaves Dash at 0, so the satellite
    // part is empty and the check fails.
    const std::size_t Dash = Prefix.size() >= 14 ? Prefix.size() - 14 : 0;
    const std::string_view Satellite = Prefix.substr(0, Dash);
    const std::string_view Stamp = Prefix.substr(Dash);
    const bool KnownSatellite = Satellite == "NOAA15" || Satellite == "NOAA18" ||
                                Satellite == "NOAA19" || Satellite == "METOP-B";
    bool Digits = Stamp.size() == 14 && Stamp[0] == '-' && Stamp[9] == '-';
    // Positions 0 and 9 must be dashes; the loop skips 9 and demands a digit at every other
    // position.
    for (std::size_t I = 1; Digits && I < Stamp.size(); ++I)
        Digits = I == 9 || (Stamp[I] >= '0' && Stamp[I] <= '9');
    return KnownSatellite && Digits;
}

// Maps each regular file's path, relative to Root, to its contents. Because std::map keeps the
// names sorted, two trees can be compared with ==.
std::map<std::string, std::string> ReadTree(const std::string& Root) {
    std::map<std::string, std::string> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(ToFsPath(Root)))
        if (Entry.is_regular_file())
            Files[FromFsPath(std::filesystem::relative(Entry.path(), ToFsPath(Root)))] =
                test::ReadWholeFile(FromFsPath(Entry.path()));
    return Files;
}

TEST(SimulatorCalendar, DaysAndDates) {
    // Day 0 is 1970-01-01 and earlier days are negative. The bad list covers impossible dates,
    // wrong widths or separators, an empty text and a year outside the accepted range.
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
    EXPECT_EQ(DaysFromCivil(1969, 12, 31), -1);
    const std::pair<std::string, std::int64_t> Good[] = {
        {"2026-12-12", DaysFromCivil(2026, 12, 12)}, {"2024-02-29", DaysFromCivil(2024, 2, 29)}};
    for (const auto& [Text, Days] : Good)
        EXPECT_EQ(ParseDate(Text), Days) << Text;
    for (const char* Bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "26-12-12",
                            "2026/12/12", "2026-12-1x", "", "1800-01-01"})
        EXPECT_THROW(ParseDate(Bad), EConversionFailure) << Bad;
}

TEST(SimulatorSky, GeometryIsTheSphericalEarthAndCircularOrbitOfTheRecord) {
    const TSky& Sky = SkyFixture().Sky;
    int Seen = 0;
    // Samples every satellite every 37 s over one day. Seen above 100 makes sure enough points
    // above the horizon were checked.
    for (double T = 0; T < 86400; T += 37) {
        for (std::size_t S = 0; S < Sky.Satellites().size(); ++S) {
            const TLookAngle L = Sky.Look(S, T);
            ASSERT_GE(L.Azimuth, 0.0);
            ASSERT_LT(L.Azimuth, 360.0);
            if (L.Elevation <= 0)
                continue;
            // Law of cosines with the earth-centre angle the record derives from the elevation.
            const double G = GroundDistance(L.Elevation) / EarthRadiusKm;
            // Range follows from the earth and orbit radii and the earth-centre angle, to within
            // one part in a million.
            const double Range =
                std::sqrt(EarthRadiusKm * EarthRadiusKm + OrbitRadiusKm * OrbitRadiusKm -
                          2 * EarthRadiusKm * OrbitRadiusKm * std::cos(G));
            EXPECT_NEAR(L.RangeKm, Range, 1e-6 * Range) << S << " " << T;
            ++Seen;
        }
    }
    EXPECT_GT(Seen, 100);
}

TEST(SimulatorSky, FindsEveryPassInOrderAboveTheMinimumPeak) {
    const TSkyFixture& F = SkyFixture();
    ASSERT_EQ(F.Passes.size(), 40u);
    std::vector<bool> SatelliteSeen(F.Sky.Satellites().size(), false);
    for (std::size_t I = 0; I < F.Passes.size(); ++I) {
        const TSkyPass& P = F.Passes[I];
        if (I > 0) {
            // Passes come ordered by rise, across all satellites.
            EXPECT_LE(F.Passes[I - 1].Rise, P.Rise);
        }
        EXPECT_GT(P.PeakElevation, 1.0);
        EXPECT_LT(P.Set - P.Rise, 20 * 60.0);
        EXPECT_GT(P.Rise, 0.0);
        // Rise and set lie within 0.001 degree of the horizon, and 5 s before rise the satellite
        // is still below it.
        EXPECT_NEAR(F.Sky.Look(P.Satellite, P.Rise).Elevation, 0.0, 1e-3);
        EXPECT_NEAR(F.Sky.Look(P.Satellite, P.Set).Elevation, 0.0, 1e-3);
        EXPECT_LT(F.Sky.Look(P.Satellite, P.Rise - 5).Elevation, 0.0);
        EXPECT_GT(F.Sky.Look(P.Satellite, 0.5 * (P.Rise + P.Set)).Elevation, 0.0);
        SatelliteSeen[P.Satellite] = true;
    }
    EXPECT_TRUE(std::all_of(SatelliteSeen.begin(), SatelliteSeen.end(), [](bool B) { return B; }));

    // A plain scan at 5 s over the same time finds the same passes.
    int Rises = 0;
    for (std::size_t S = 0; S < F.Sky.Satellites().size(); ++S) {
        bool Up = F.Sky.Look(S, 0).Elevation > 0;
        bool Counting = false;
        double Peak = 0;
        // Scans to an hour past the last rise, so that pass can set.
        for (double T = 5; T <= F.Passes.back().Rise + 3600; T += 5) {
            const double El = F.Sky.Look(S, T).Elevation;
            if (!Up && El > 0) {
                // Counting starts only on a rise seen during the scan and no later than 5 s after
                // the fixture's last rise. This leaves out passes beyond the 40, and any satellite
                // already up at time 0.
                Counting = T <= F.Passes.back().Rise + 5;
                Peak = El;
            }
            Peak = std::max(Peak, El);
            // Counts a completed pass whose scanned peak exceeds 1.2 degrees. The same 1.2 bar is
            // applied to the found passes below.
            if (Up && El <= 0 && Counting && Peak > 1.2)
                ++Rises;
            Up = El > 0;
        }
    }
    const auto Clear = std::count_if(F.Passes.begin(), F.Passes.end(),
                                     [](const TSkyPass& P) { return P.PeakElevation > 1.2; });
    EXPECT_EQ(Rises, Clear);
}

TEST(SimulatorMasks, PresetsAndSectors) {
    const struct {
        std::string Text;
        std::vector<std::pair<double, TMaskCell>> Probes; // azimuth, expected cell
    } Cases[] = {
        {"open", {{0, {0, 0}}, {359.9, {0, 0}}}},
        {"balcony", {{179.99, {0, 0}}, {180, {60, 0}}, {359.99, {60, 0}}, {0, {0, 0}}}},
        {"house", {{199.5, {0, 0}}, {250, {30, 0}}, {300, {15, 10}}, {340, {0, 0}}}},
        {"attic", {{0, {10, 0}}, {123.4, {10, 0}}}},
        {"mask=350-10:5",
         {{349.9, {0, 0}}, {350, {5, 0}}, {0, {5, 0}}, {9.9, {5, 0}}, {10, {0, 0}}}},
        {"mask=0-360:20", {{0, {20, 0}}, {359.9, {20, 0}}, {360, {20, 0}}, {-0.5, {20, 0}}}},
        {"mask=0-90:20,45-90:10:12.5", {{44, {20, 0}}, {45, {10, 12.5}}, {90, {0, 0}}}},
        {"mask= 0 - 90 : 20 ", {{10, {20, 0}}}},
    };
    // Each probe reads the cell's blocking elevation and its loss in dB. The sector end is
    // exclusive (10 and 90 give an open cell); 350-10 wraps through north; in the full circle, 360
    // and -0.5 fold into range; a later sector overrides an earlier one over 45-90; blanks are
    // tolerated.
    for (const auto& C : Cases) {
        const TSkyMask Mask = ParseSkyMask(C.Text);
        for (const auto& [Az, Cell] : C.Probes) {
            EXPECT_EQ(MaskAt(Mask, Az).Elevation, Cell.Elevation) << C.Text << " at " << Az;
            EXPECT_EQ(MaskAt(Mask, Az).LossDb, Cell.LossDb) << C.Text << " at " << Az;
        }
    }
    // Rejected texts: an empty or incomplete sector, an elevation above 90 or below 0, an empty
    // span, an end past 360, a zero loss, non-numbers, a trailing comma, a fractional azimuth,
    // NaN, an unknown preset and an empty text.
    for (const char* Bad : {"mask=", "mask=0-90", "mask=0-90:95", "mask=0-90:-1", "mask=90-90:5",
                            "mask=0-400:5", "mask=0-90:5:0", "mask=a-b:5", "mask=0-90:5,",
                            "mask=0.5-90:5", "mask=0-90:nan", "moon", ""})
        EXPECT_THROW(ParseSkyMask(Bad), EConversionFailure) << Bad;

    // Weakening obstacles are no horizon: only blocking ones are.
    const auto Blocked = BlockedElevations(ParseSkyMask("house"));
    // In "house" the sector at 300 carries a 10 dB loss, so it adds nothing to the blocked
    // elevations, while 250 blocks up to 30.
    EXPECT_EQ(Blocked[199], 0.0);
    EXPECT_EQ(Blocked[250], 30.0);
    EXPECT_EQ(Blocked[300], 0.0);
}

TEST(SimulatorAntennas, NamePatternAndMask) {
    const TAntennaModel Roof = ParseAntenna("Roof QFH:qfh:open");
    EXPECT_EQ(Roof.Name, "Roof QFH");
    EXPECT_EQ(Roof.Pattern, TGainPattern::gpQfh);
    // The pattern name is matched without regard to case. The mask part keeps its own colons and
    // commas after the second colon.
    const TAntennaModel Garden = ParseAntenna("Garden dipole:Dipole:mask=0-90:20,90-180:5:6");
    EXPECT_EQ(Garden.Name, "Garden dipole");
    EXPECT_EQ(Garden.Pattern, TGainPattern::gpDipole);
    EXPECT_EQ(MaskAt(Garden.Mask, 100).LossDb, 6.0);
    // Names that are empty, start with a blank, or contain a slash, a backslash or ".." are
    // rejected, as are an unknown pattern or mask and a missing part.
    for (const char* Bad : {"Roof", "Roof:qfh", ":qfh:open", "a/b:qfh:open", "a\\b:qfh:open",
                            "..:qfh:open", " Roof:qfh:open", "x:yagi:open", "x:qfh:moon", "x:qfh:"})
        EXPECT_THROW(ParseAntenna(Bad), EConversionFailure) << Bad;

    const auto Defaults = DefaultAntennas();
    ASSERT_EQ(Defaults.size(), 4u);
    TSimSettings Twice;
    Twice.Antennas = {Roof, ParseAntenna("roof qfh:attic:attic")};
    EXPECT_THROW(CheckSettings(Twice), EConversionFailure); // one folder on a case-blind disk
}

TEST(SimulatorAntennas, OwnGainAndALaterObstacle) {
    struct TCase {
        const char* Text;
        double GainDb;
    };
    // A pattern may carry a signed gain in dB; 60 in size is accepted, and 61 is not.
    for (const TCase& C : {TCase{"Old:qfh-6:open", -6.0}, TCase{"New:turnstile+2.5:open", 2.5},
                           TCase{"Same:qfh:open", 0.0}, TCase{"Limit:dipole-60:house", -60.0}})
        EXPECT_EQ(ParseAntenna(C.Text).GainDb, C.GainDb) << C.Text;
    for (const char* Bad :
         {"x:qfh-:open", "x:qfh-six:open", "x:qfh+61:open", "x:-6:open", "x:qfh-6dB:open"})
        EXPECT_THROW(ParseAntenna(Bad), EConversionFailure) << Bad;

    std::vector<TAntennaModel> Antennas = {ParseAntenna("Roof:qfh:mask=0-90:20"),
                                           ParseAntenna("Attic:attic:open")};
    // The obstacle's antenna name matches without regard to case ("roof" finds "Roof"). Its
    // sectors use mask syntax, and a sector without a loss blocks.
    AddObstacle(Antennas, "roof:2026-12-20:80-100:40:15,300-310:10");
    const TAntennaModel& Roof = Antennas[0];
    const std::int64_t From = DaysFromCivil(2026, 12, 20);
    ASSERT_EQ(Roof.ObstacleFrom, From);
    // Before the day the sky as it was; from it on, the obstacle over it.
    EXPECT_EQ(MaskAt(Roof.MaskOn(From - 1), 85).Elevation, 20.0);
    EXPECT_EQ(MaskAt(Roof.MaskOn(From - 1), 95).Elevation, 0.0);
    EXPECT_EQ(MaskAt(Roof.MaskOn(From), 50).Elevation, 20.0);
    EXPECT_EQ(MaskAt(Roof.MaskOn(From), 85).LossDb, 15.0);
    EXPECT_EQ(MaskAt(Roof.MaskOn(From + 400), 95).Elevation, 40.0);
    EXPECT_TRUE(MaskAt(Roof.MaskOn(From), 305).Blocks());
    // An antenna without an obstacle has an empty ObstacleFrom.
    EXPECT_FALSE(Antennas[1].ObstacleFrom);
    // Rejected: an unknown antenna, a second obstacle for Roof (which now has one), an invalid
    // date, missing or empty sectors, and an elevation above 90.
    for (const char* Bad :
         {"Cellar:2026-12-20:0-10:5", "Roof:2026-12-20:0-10:5", "Attic:2026-02-30:0-10:5",
          "Attic:2026-12-20:", "Attic:2026-12-20", "Attic:2026-12-20:0-10:95"})
        EXPECT_THROW(AddObstacle(Antennas, Bad), EConversionFailure) << Bad;
}

// The same draws through antennas that differ by a gain differ by exactly
// that gain in every line's SNR; an obstacle acts only from its day on.
TEST(SimulatedPass, OwnGainShiftsEverySnrAndAnObstacleWaitsForItsDay) {
    const TSkyFixture& F = SkyFixture();
    const TSimSettings Settings;
    const TSkyPass& Pass = F.Passes.front();
    const auto Run = [&](const TAntennaModel& Antenna) {
        // Every run restarts the generator with seed 11, so all antennas see the same draws and
        // differ only through their gain or mask.
        std::mt19937_64 Random(11);
        return SimulatePass(F.Sky, Pass, Antenna, Settings, {true, 5}, Random);
    };
    const TSimPass Plain = Run(ParseAntenna("A:qfh:open"));
    const TSimPass Weaker = Run(ParseAntenna("B:qfh-6:open"));
    ASSERT_EQ(Plain.Lines.size(), Weaker.Lines.size());
    std::size_t Heard = 0;
    for (std::size_t I = 0; I < Plain.Lines.size(); ++I) {
        if (Plain.Lines[I].Geo.Elevation() <= 0)
            continue;
        ++Heard;
        EXPECT_NEAR(Plain.Lines[I].SnrDb - Weaker.Lines[I].SnrDb, 6.0, 1e-9) << I;
    }
    EXPECT_GT(Heard, 100u);

    // The pass's day is the sky's start day plus the whole days before rise.
    const std::int64_t PassDay = F.Sky.StartDay() + static_cast<std::int64_t>(Pass.Rise / 86400);
    for (const std::int64_t From : {PassDay, PassDay + 1}) {
        std::vector<TAntennaModel> Antennas = {ParseAntenna("A:qfh:open")};
        // A loss of 10 dB over every azimuth up to 90 degrees. Dated on the pass's day, it lowers
        // every heard line by exactly 10 dB; dated a day later, by nothing.
        AddObstacle(Antennas, "A:" + IsoDateText(From) + ":0-360:90:10");
        const TSimPass Later = Run(Antennas[0]);
        for (std::size_t I = 0; I < Plain.Lines.size(); ++I) {
            if (Plain.Lines[I].Geo.Elevation() > 0) {
                EXPECT_NEAR(Plain.Lines[I].SnrDb - Later.Lines[I].SnrDb,
                            From == PassDay ? 10.0 : 0.0, 1e-9)
                    << I;
            }
        }
    }
}

TEST(SimulatorAntennas, GainPatternsHaveTheirShapes) {
    const auto Gain = [](TGainPattern P, double Az, double El) { return PatternGainDb(P, Az, El); };
    for (const TGainPattern P : {TGainPattern::gpQfh, TGainPattern::gpTurnstile})
        EXPECT_GT(Gain(P, 0, 90), Gain(P, 0, 2) + 5);
    // The dipole peaks at middle elevations, and at low elevation it is stronger at azimuth 120
    // than at azimuth 30.
    EXPECT_GT(Gain(TGainPattern::gpDipole, 120, 45), Gain(TGainPattern::gpDipole, 120, 90) + 10);
    EXPECT_GT(Gain(TGainPattern::gpDipole, 120, 45), Gain(TGainPattern::gpDipole, 120, 2) + 10);
    EXPECT_GT(Gain(TGainPattern::gpDipole, 120, 5),
              Gain(TGainPattern::gpDipole, 30, 5) + 6); // along the wire
    for (double El : {1.0, 30.0, 90.0})
        EXPECT_DOUBLE_EQ(Gain(TGainPattern::gpAttic, 0, El), Gain(TGainPattern::gpQfh, 0, El) - 8);
}

// The reader's own synchronisation must pair every telemetry line with the
// pass line of the same sample, whatever the phase of the pattern, also for
// passes too short to hold the pattern and at two samples a second.
TEST(SimulatedPass, SynchronisedPairingIsExact) {
    const TSkyFixture& F = SkyFixture();
    const auto ByLength = [](const TSkyPass& A, const TSkyPass& B) {
        return A.Set - A.Rise < B.Set - B.Rise;
    };
    const TSkyPass Long = *std::max_element(F.Passes.begin(), F.Passes.end(), ByLength);
    // The last 200 s of a pass: too short to hold the pattern at a late phase
    // unless the recording runs on past the set.
    TSkyPass Short = Long;
    // Short keeps Long's set time and starts 200 s before it.
    Short.Rise = Long.Set - 200;
    // The cases cover sync phases 0 to 119, rates of 1 and 2, files without a header, and the
    // short pass.
    ASSERT_LT(Short.Set - Short.Rise, MinSynchronisedLines(119));
    const struct {
        TSkyPass Pass;
        int Rate;
        TPassLayout Layout;
    } Cases[] = {
        {Long, 1, {true, 0}},    {Long, 1, {true, 1}},   {Long, 1, {true, 59}},
        {Long, 1, {true, 118}},  {Long, 1, {true, 119}}, {Long, 2, {true, 0}},
        {Long, 2, {true, 119}},  {Long, 1, {false, 37}}, {Short, 1, {true, 0}},
        {Short, 1, {true, 119}}, {Short, 2, {true, 64}}, {Short, 1, {false, 119}},
    };
    TSimSettings Settings;
    // Five percent bad frames make the reader pair across frames it cannot decode.
    Settings.BadFrameShare = 0.05;
    for (const auto& C : Cases) {
        const std::string What = "rate " + std::to_string(C.Rate) + ", header " +
                                 std::to_string(C.Layout.HasHeader) + ", phase " +
                                 std::to_string(C.Layout.SyncPhase) + ", " +
                                 std::to_string(C.Pass.Set - C.Pass.Rise) + " s";
        Settings.SamplesPerSecond = C.Rate;
        std::mt19937_64 Random(7);
        const TSimPass Sim =
            SimulatePass(F.Sky, C.Pass, ParseAntenna("A:qfh:open"), Settings, C.Layout, Random);
        // With a header, the padding length follows PaddingLines of the phase; without one, there
        // is no padding.
        ASSERT_EQ(Sim.Padding.size(),
                  C.Layout.HasHeader ? std::size_t(PaddingLines(C.Layout.SyncPhase)) : 0u)
            << What;
        test::TTempDir Dir;
        const std::string Prefix = WritePass(Dir, Sim);

        // Every pair the reader forms holds one sample: its two time fields agree.
        TTextFile Pass(PassFileName(Prefix));
        // Replays the reader's start: read the pass header line, then let SynchroniseFiles align
        // the two files. Without a header, the pass file is rewound so that both start at their
        // first line.
        Pass.Reset();
        Pass.ReadLn();
        TTextFile Telem(TelemFileName(Prefix));
        Telem.Reset();
        if (C.Layout.HasHeader)
            SynchroniseFiles(Pass, Telem);
        else
            Pass.Reset();
        std::size_t Pairs = 0;
        while (!Pass.Eof() && !Telem.Eof()) {
            const std::string P(Pass.ReadLn());
            const std::string T(Telem.ReadLn());
            // Field 0 of a pass line and field 1 of a telemetry line hold the sample's time, so
            // equal fields mean one sample.
            ASSERT_EQ(Field(P, 0), Field(T, 1)) << What << ", pair " << Pairs + 1;
            ++Pairs;
        }
        // The pairs must cover every simulated line, and both files must end together.
        EXPECT_EQ(Pairs, Sim.Lines.size()) << What;
        EXPECT_TRUE(Pass.Eof() && Telem.Eof()) << What;

        // And the record holds exactly the samples the simulator accepts.
        const auto Expected = ExpectedRecord({Sim});
        // More than 50 samples keeps the record comparison from being trivially empty.
        EXPECT_GT(Expected->SampleCount, 50) << What;
        ExpectSameRecord(*ReadPair(Prefix), *Expected, What);
    }
}

TEST(SimulatedPass, FilesParseLineByLine) {
    const TSkyFixture& F = SkyFixture();
    for (const int Rate : {1, 2}) {
        TSimSettings Settings;
        Settings.SamplesPerSecond = Rate;
        // Half the passes lack a header, so 12 passes should give both kinds, as the checks after
        // the loop require.
        Settings.HeaderlessShare = 0.5;
        Settings.Antennas = {ParseAntenna("Garden dipole:dipole:house")};
        const std::vector<TSkyPass> Passes(F.Passes.begin(), F.Passes.begin() + 12);
        int Headers = 0;
        for (const TSimPass& P : SimulateAntenna(F.Sky, Passes, Settings, 0)) {
            EXPECT_TRUE(IsPassPrefix(P.Prefix)) << P.Prefix;
            // The fixture's sky starts on 2026-12-12, so every prefix carries a December 2026
            // date.
            EXPECT_TRUE(P.Prefix.find("-202612") != std::string::npos) << P.Prefix;
            const std::string PassText = PassFileText(P);
            const std::string TelemText = TelemFileText(P);
            std::vector<std::string_view> PassLines;
            std::vector<std::string_view> TelemLines;
            for (auto [Text, Lines] : {std::pair{std::string_view(PassText), &PassLines},
                                       std::pair{std::string_view(TelemText), &TelemLines}}) {
                ASSERT_EQ(Text.back(), '\n');
                // Splits on newlines. The required final newline ends the last line, so no empty
                // piece follows it.
                for (std::size_t Start = 0; Start < Text.size();) {
                    const std::size_t End = Text.find('\n', Start);
                    Lines->push_back(Text.substr(Start, End - Start));
                    Start = End + 1;
                }
            }
            // The reader's header test: a blank as the fifth character.
            ASSERT_GE(PassLines.front().size(), 5u);
            EXPECT_EQ(PassLines.front()[4] == ' ', P.Layout.HasHeader) << PassLines.front();
            Headers += P.Layout.HasHeader ? 1 : 0;
            // The header line and the padding come before the pass lines; the telemetry file has
            // neither.
            const std::size_t Skip = (P.Layout.HasHeader ? 1 : 0) + P.Padding.size();
            ASSERT_EQ(PassLines.size(), Skip + P.Lines.size());
            ASSERT_EQ(TelemLines.size(), P.Lines.size());
            for (std::size_t I = 0; I < P.Lines.size(); ++I) {
                const TSimLine& L = P.Lines[I];
                double Az = -1;
                double El = -1;
                // A pass line parses only when its elevation exceeds 60 hundredths of a degree.
                ASSERT_EQ(ParsePassLine(PassLines[Skip + I], Az, El), L.Geo.ElevationCenti > 60)
                    << PassLines[Skip + I];
                if (L.Geo.ElevationCenti > 60) {
                    EXPECT_EQ(Az, L.Geo.Azimuth());
                    EXPECT_EQ(El, L.Geo.Elevation());
                }
                std::int32_t Noise = -1;
                // A telemetry line parses only when its third field exceeds 11000.
                ASSERT_EQ(ParseTelemLine(TelemLines[I], Noise), L.Third > 11000) << TelemLines[I];
                if (L.Third > 11000) {
                    EXPECT_EQ(Noise, L.Noise);
                }
                // Outside the pattern the first field stays clear of it.
                EXPECT_EQ(std::stoi(Field(TelemLines[I], 0)) < 8000, L.Kind == TFrameKind::fkSync);
                EXPECT_EQ(std::stoi(Field(TelemLines[I], 2)) < 8000, L.Kind == TFrameKind::fkSync);
            }
        }
        EXPECT_GT(Headers, 0);
        EXPECT_LT(Headers, 12);
    }
}

TEST(SimulatedAntenna, NoGoodFrameBelowABlockingMask) {
    const TSkyFixture& F = SkyFixture();
    const struct {
        std::string Antenna;
        int FromAzimuthIndex, ToAzimuthIndex, MinHorizon;
    } Cases[] = {
        {"Wall:qfh:mask=0-360:30", 0, 359, 30},
        {"Balcony:turnstile:balcony", 181, 359, 60}, // index 180 also holds azimuths just below 180
        {"Garden:dipole:house", 201, 289, 30},
    };
    for (const auto& C : Cases) {
        TSimSettings Settings;
        Settings.Antennas = {ParseAntenna(C.Antenna)};
        // With no bad frames, only the mask can stop a line from being decoded.
        Settings.BadFrameShare = 0;
        const auto Passes = SimulateAntenna(F.Sky, F.Passes, Settings, 0);
        int BlockedLines = 0;
        for (const TSimPass& P : Passes)
            for (const TSimLine& L : P.Lines) {
                const TMaskCell& Cell = MaskAt(Settings.Antennas[0].Mask, L.Geo.Azimuth());
                // Lines that are above 0.6 degrees but below a blocking cell must all have a third
                // field of at most 11000, so the reader drops them.
                if (L.Geo.ElevationCenti > 60 && L.Geo.Elevation() < Cell.Elevation &&
                    Cell.Blocks()) {
                    ++BlockedLines;
                    EXPECT_LE(L.Third, 11000) << C.Antenna;
                }
            }
        EXPECT_GT(BlockedLines, 1000) << C.Antenna;

        test::TTempDir Dir;
        auto Read = std::make_unique<TAntennaData>();
        for (const TSimPass& P : Passes)
            ReadPassPair(*Read, WritePass(Dir, P));
        EXPECT_GT(Read->SampleCount, 1000) << C.Antenna;
        // The horizon index K covers whole degree K, and across the blocked span it must reach the
        // mask's elevation.
        for (int K = C.FromAzimuthIndex; K <= C.ToAzimuthIndex; ++K)
            EXPECT_GE(Read->Horizon[static_cast<std::size_t>(K)], C.MinHorizon)
                << C.Antenna << " at " << K;
        ExpectSameRecord(*Read, *ExpectedRecord(Passes), C.Antenna);
    }
}

TEST(SimulatedAntenna, HeaderAndBadFrameSharesFollowTheSettings) {
    const TSkyFixture& F = SkyFixture();
    // 300 passes with peaks above 5 degrees give enough samples for tight shares.
    const std::vector<TSkyPass> Passes = F.Sky.FindPasses(300, 5.0);
    const struct { double Headerless, BadFrames; } Cases[] = {{0.0, 0.0}, {0.2, 0.1}, {1.0, 0.03}};
    for (const auto& C : Cases) {
        TSimSettings Settings;
        Settings.Antennas = {ParseAntenna("Roof:qfh:open")};
        Settings.HeaderlessShare = C.Headerless;
        Settings.BadFrameShare = C.BadFrames;
        int Headerless = 0;
        double Dropped = 0;
        double Decodable = 0;
        for (const TSimPass& P : SimulateAntenna(F.Sky, Passes, Settings, 0)) {
            Headerless += P.Header.empty() ? 1 : 0;
            for (const TSimLine& L : P.Lines) {
                Dropped += L.Kind == TFrameKind::fkDropped ? 1 : 0;
                // Dropped and good frames together form the decodable frames, so sync frames do
                // not dilute the bad-frame share.
                Decodable +=
                    L.Kind == TFrameKind::fkDropped || L.Kind == TFrameKind::fkGood ? 1 : 0;
            }
        }
        // Tolerances are 0.07 for the headerless share and 0.005 for the bad-frame share.
        EXPECT_NEAR(Headerless / 300.0, C.Headerless, 0.07) << C.Headerless;
        EXPECT_GT(Decodable, 100000);
        EXPECT_NEAR(Dropped / Decodable, C.BadFrames, 0.005) << C.BadFrames;
    }
}

// Mean SNR the reader finds for elevations From..To.
double MeanSnr(const TAntennaData& A, int From, int To) {
    // Sums the weighted SNR and the weights per elevation degree from From to To, and gives -1
    // when no weight was recorded.
    std::int64_t Sum = 0;
    std::int64_t Weight = 0;
    for (int E = From; E <= To; ++E) {
        Sum += A.ElevSnrSum[static_cast<std::size_t>(E)];
        Weight += A.ElevWeight[static_cast<std::size_t>(E)];
    }
    return Weight > 0 ? double(Sum) / double(Weight) : -1;
}

TEST(SimulatedAntenna, SnrFollowsGeometryAndAntenna) {
    const TSkyFixture& F = SkyFixture();
    TSimSettings Settings;
    Settings.Antennas = {ParseAntenna("Roof:qfh:open"), ParseAntenna("Attic:attic:open"),
                         ParseAntenna("Dipole:dipole:open")};
    std::vector<std::unique_ptr<TAntennaData>> Read;
    for (std::size_t A = 0; A < Settings.Antennas.size(); ++A)
        Read.push_back(ExpectedRecord(SimulateAntenna(F.Sky, F.Passes, Settings, A)));
    const TAntennaData& Roof = *Read[0];
    const TAntennaData& Attic = *Read[1];
    const TAntennaData& Dipole = *Read[2];
    EXPECT_GT(MeanSnr(Roof, 50, 90), MeanSnr(Roof, 1, 10) + 10);
    // Overhead the attic loses its 8 dB; low down it also loses the frames
    // that become too weak to decode, which lifts its mean.
    EXPECT_NEAR(MeanSnr(Roof, 50, 90) - MeanSnr(Attic, 50, 90), 8.0, 1.5);
    // The dipole is stronger at 30 to 50 degrees than overhead or near the horizon.
    EXPECT_GT(MeanSnr(Dipole, 30, 50), MeanSnr(Dipole, 70, 90) + 4);
    EXPECT_GT(MeanSnr(Dipole, 35, 50), MeanSnr(Dipole, 1, 5) + 10);
}

TEST(WriteAntennaTree, SameSeedSameBytesOtherSeedOtherBytes) {
    TSimSettings Settings;
    Settings.Antennas = {ParseAntenna("Roof QFH:qfh:open"),
                         ParseAntenna("Garden dipole:dipole:house")};
    Settings.PassesPerAntenna = 6;
    Settings.SamplesPerSecond = 2;
    // Each call writes into a fresh temporary folder. Settings is captured by reference, so the
    // seed and folder change per call.
    const auto Write = [&](std::uint64_t Seed) {
        test::TTempDir Dir;
        Settings.OutputFolder = Dir.Path() + "out";
        Settings.Seed = Seed;
        const TSimSummary Summary = WriteAntennaTree(Settings);
        EXPECT_EQ(Summary.Antennas, 2);
        EXPECT_EQ(Summary.Passes, 12);
        auto Files = ReadTree(Settings.OutputFolder);
        std::int64_t Bytes = 0;
        for (const auto& [Name, Text] : Files)
            Bytes += std::ssize(Text);
        // Summary.Bytes must equal the total size of the files written.
        EXPECT_EQ(Bytes, Summary.Bytes);
        return Files;
    };
    const auto First = Write(42);
    // Two antennas, six passes each, and two files per pass give 24 files.
    ASSERT_EQ(First.size(), 24u);
    for (const auto& [Name, Text] : First) {
        // Names are the antenna folder, a slash, then the pass prefix plus the pass or telemetry
        // ending.
        const std::size_t Slash = Name.find('/');
        const std::string Folder = Name.substr(0, Slash);
        std::string Prefix = Name.substr(Slash + 1);
        const bool Pass = Prefix.ends_with(PassFileEnding);
        EXPECT_TRUE(Pass || Prefix.ends_with(TelemFileEnding)) << Name;
        Prefix.resize(Prefix.size() - (Pass ? PassFileEnding : TelemFileEnding).size());
        EXPECT_TRUE(Folder == "Roof QFH" || Folder == "Garden dipole") << Name;
        EXPECT_TRUE(IsPassPrefix(Prefix)) << Name;
    }
    EXPECT_TRUE(First == Write(42));
    const auto Other = Write(43);
    // Names depend only on the sky, so both seeds give the same names. At least 20 of the 24 files
    // must differ in content.
    ASSERT_EQ(Other.size(), First.size()); // the same sky, so the same names
    int Differing = 0;
    for (const auto& [Name, Text] : First)
        Differing += Other.count(Name) == 1 && Other.at(Name) != Text ? 1 : 0;
    EXPECT_GE(Differing, 20);
}

TEST(WriteAntennaTree, AnUnwritableFolderIsAnInOutError) {
    test::TTempDir Dir;
    TSimSettings Settings;
    // The output path lies under a regular file, so the folder cannot be created.
    Settings.OutputFolder = Dir.Write("file", "x") + "/sub";
    Settings.PassesPerAntenna = 1;
    EXPECT_THROW(WriteAntennaTree(Settings), EInOutError);
}

// Returns the simulator's exit status; outside Windows, a run that does not exit normally gives
// -1.
int RunSimulator(const std::string& Arguments) {
#ifdef _WIN32
    // A path from the build may lack its drive; the command interpreter drops
    // the outer quotes of a command that has more than one pair.
    const std::string Program =
        FromFsPath(std::filesystem::absolute(ToFsPath(VANTREO_SIMULATE_PATH)));
    const std::string Command = "\"\"" + Program + "\" " + Arguments + " >NUL 2>&1\"";
    return std::system(Command.c_str());
#else
    // A cross build runs the simulator under the same emulator as the tests.
    const std::string Command = std::string(VANTREO_EMULATOR) + " \"" + VANTREO_SIMULATE_PATH +
                                "\" " + Arguments + " >/dev/null 2>&1";
    const int Status = std::system(Command.c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
#endif
}

TEST(SimulatorProgram, ExitStatusAndOutput) {
    test::TTempDir Dir;
    const std::string Out = "\"" + Dir.Path() + "out\"";
    const std::string Blocked = "\"" + Dir.Write("file", "x") + "/sub\"";
    // Help gives 0, a usage error 2, and an unwritable folder 1; the last case uses every option.
    const std::pair<std::string, int> Cases[] = {
        {"--help", 0},
        {"-h", 0},
        {"--frobnicate", 2},
        {"-o", 2},
        {"--rate 3", 2},
        {"--passes many", 2},
        {"--seed -1", 2},
        {"--lat 95", 2},
        {"--start 2026-02-30", 2},
        {"--antenna Roof", 2},
        {"--antenna \"Roof:qfh:mask=0-90:99\"", 2},
        {"-o " + Blocked + " -n 1", 1},
        {"-o " + Out +
             " -n 2 --seed=9 --rate 2 --lat 60 --lon -10 --start 2027-01-01 --headerless 50 "
             "--bad-frames 5 --min-peak 10 -a \"Roof QFH:qfh:open\" -a "
             "\"Shed:dipole:mask=0-180:20\"",
         0},
    };
    for (const auto& [Arguments, Status] : Cases)
        EXPECT_EQ(RunSimulator(Arguments), Status) << Arguments;
    const auto Files = ReadTree(Dir.Path() + "out");
    // Two antennas with two passes each write eight files, four of them under "Shed".
    EXPECT_EQ(Files.size(), 8u);
    EXPECT_EQ(std::count_if(Files.begin(), Files.end(),
                            [](const auto& F) { return F.first.starts_with("Shed/"); }),
              4);
}

} // namespace
} // namespace vantreo
