// Passes as an antenna hears them, line by line with their truth, and the
// pass file pairs written from them.

#include "SimSupport.h"
#include "Simulator.h"

#include "components/Text.h"
#include "data/PassPair.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace vantreo {

using namespace sim;

namespace {

// The link: SNR straight overhead through an ideal antenna, falling with the
// square of the distance; multipath makes it scatter more near the horizon.
constexpr double ReferenceSnrDb = 42.0;
// A line whose SNR falls below this is marked fkWeak, before any drop is drawn.
constexpr double DecodeMinSnrDb = 10.0;
constexpr double FadingTimeSeconds = 30.0;
// The slow fade keeps this deviation at every line, because FadingKick replaces exactly the
// variance that Fading decays away.
constexpr double FadingSigmaDb = 1.5;
constexpr double JitterSigmaDb = 0.7;
constexpr double MultipathSigmaDb = 2.5;
// The spread is 0.7 + 2.5 = 3.2 dB at the horizon and falls to about 0.7 + 2.5/e ≈ 1.62 dB at 4
// degrees.
constexpr double MultipathScaleDeg = 4.0;
constexpr double NoiseFloorSigmaDb = 1.5;

// UnitNoise is the noise value at 0 dB SNR. At 42 dB, NoiseFromSnr gives 16384 / 125.9 ≈ 130.
constexpr std::int32_t UnitNoise = 16384;
constexpr std::int32_t MaxNoise = 99999;
// Telemetry fields: the first above 8000 except in the pattern, the third
// above 11000 for a good frame.
constexpr std::int32_t SyncLow = 8000;
constexpr std::int32_t GoodFrameLevel = 11000;
constexpr std::int32_t FieldTop = 16383;

// Uniform in [0, 1) from the top 53 bits: exact and the same everywhere.
double Uniform(std::mt19937_64& Random) {
    // 0x1.0p-53 is 2^-53, so a 53-bit integer maps onto [0, 1).
    return static_cast<double>(Random() >> 11) * 0x1.0p-53;
}

// Near-normal with mean 0 and deviation 1: four uniforms summed, which needs
// no library distribution and always costs the same four draws.
double Normal(std::mt19937_64& Random) {
    constexpr double Scale = 1.7320508075688772; // sqrt(3)
    double Sum = 0;
    for (int I = 0; I < 4; ++I)
        Sum += Uniform(Random);
    // Four uniforms have mean 2 and variance 4/12 = 1/3, so multiplying by sqrt(3) gives variance
    // 1. The values never go beyond ±2·sqrt(3) ≈ ±3.46.
    return (Sum - 2.0) * Scale;
}

std::int32_t UniformInt(std::uint64_t Draw, std::int32_t Low, std::int32_t High) {
    // Maps a raw draw onto Low..High inclusive by taking the remainder. For example, 500..7500
    // gives 7001 possible values.
    return Low + static_cast<std::int32_t>(Draw % static_cast<std::uint64_t>(High - Low + 1));
}

std::uint64_t SplitMix(std::uint64_t& State) {
    // Each call advances State by a fixed step and returns a mixed value. PassRandom chains these
    // calls to derive per-pass seeds.
    State += 0x9E3779B97F4A7C15ULL;
    std::uint64_t Z = State;
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
}

// Straight-line distance to a satellite on the orbit seen at this elevation.
double SlantRangeKm(double Elevation) {
    // Uses the law of cosines on the triangle from Earth's centre to the station to the satellite.
    // At 90 degrees, C is 0 and the range is OrbitRadiusKm - EarthRadiusKm, so the SNR path term
    // is 0 dB overhead.
    const double E = Elevation * RadPerDeg;
    const double C = EarthRadiusKm * std::cos(E);
    return std::sqrt(OrbitRadiusKm * OrbitRadiusKm - C * C) - EarthRadiusKm * std::sin(E);
}

double NoiseFromSnr(double SnrDb) {
    const double Noise = std::round(UnitNoise / std::pow(10.0, SnrDb / 20.0));
    // A very low SNR is capped: at -20 dB the raw value would be 163840, and it is clamped to
    // 99999. A very high SNR never gives a noise value below 1.
    return std::clamp(Noise, 1.0, double(MaxNoise));
}

// ---- text of the files --------------------------------------------------

void AppendInt(std::string& S, std::int64_t Value) {
    // 24 bytes hold any int64 with its sign, so to_chars cannot run out of room here.
    std::array<char, 24> Buffer{};
    const auto Result = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Value);
    S.append(Buffer.data(), Result.ptr);
}

// Writes only values 0..99 correctly; every caller passes hours, minutes, seconds, months or days.
void AppendTwoDigits(std::string& S, std::int64_t Value) {
    S += static_cast<char>('0' + Value / 10);
    S += static_cast<char>('0' + Value % 10);
}

// Hundredths as a decimal with two places: -325 gives "-3.25".
void AppendCenti(std::string& S, std::int32_t Centi) {
    // Negation comes first so that the division and remainder work on a positive value. For
    // example, -5 gives "-0.05".
    if (Centi < 0) {
        S += '-';
        Centi = -Centi;
    }
    AppendInt(S, Centi / 100);
    S += '.';
    AppendTwoDigits(S, Centi % 100);
}

// "HH:MM:SS", with ".0" or ".5" at two samples a second. Always longer than
// four characters, so a data line can never pass for a header.
void AppendTimeOfDay(std::string& S, std::int64_t Tick, int Rate) {
    // FloorDiv wraps ticks before the start into the previous day. At Rate 2, tick -1 gives
    // Seconds -1 and OfDay 86399, so the result is "23:59:59.5".
    const std::int64_t Seconds = FloorDiv(Tick, Rate);
    const std::int64_t OfDay = Seconds - FloorDiv(Seconds, SecondsPerDay) * SecondsPerDay;
    AppendTwoDigits(S, OfDay / 3600);
    S += ':';
    AppendTwoDigits(S, OfDay / 60 % 60);
    S += ':';
    AppendTwoDigits(S, OfDay % 60);
    if (Rate > 1) {
        S += '.';
        // The tick's remainder within the second is scaled to tenths, which at Rate 2 is always 0
        // or 5.
        S += static_cast<char>('0' + (Tick - Seconds * Rate) * 10 / Rate);
    }
}

void AppendGeo(std::string& S, const TGeoSample& Geo, int Rate) {
    AppendTimeOfDay(S, Geo.Tick, Rate);
    S += ' ';
    AppendCenti(S, Geo.AzimuthCenti);
    S += ' ';
    AppendCenti(S, Geo.ElevationCenti);
    S += '\n';
}

// A Separator of 0 gives the compact form used in file prefixes. '-' gives the header form.
std::string DateText(std::int64_t Day, char Separator) {
    const TCivilDate Date = CivilFromDays(Day);
    std::string S;
    AppendInt(S, Date.Year);
    if (Separator != 0)
        S += Separator;
    AppendTwoDigits(S, Date.Month);
    if (Separator != 0)
        S += Separator;
    AppendTwoDigits(S, Date.Day);
    return S;
}

} // namespace

// Called by both SimulateAntenna and WriteAntennaTree. Names are compared pairwise with Equal,
// because each name becomes a folder. The negated range tests also reject NaN.
void CheckSettings(const TSimSettings& Settings) {
    if (Settings.OutputFolder.empty())
        Fail("the output folder is empty");
    if (Settings.Antennas.empty())
        Fail("no antenna to simulate");
    for (std::size_t I = 0; I < Settings.Antennas.size(); ++I)
        for (std::size_t J = 0; J < I; ++J)
            if (Equal(Settings.Antennas[I].Name, Settings.Antennas[J].Name))
                Fail("two antennas share the folder name " +
                     QuoteForMessage(Settings.Antennas[I].Name));
    if (Settings.PassesPerAntenna < 1 || Settings.PassesPerAntenna > 100000)
        Fail("the number of passes must be 1 to 100000");
    if (Settings.SamplesPerSecond < 1 || Settings.SamplesPerSecond > MaxSamplesPerSecond)
        Fail("the samples per second must be 1 or 2");
    if (!(std::abs(Settings.Station.LatitudeDeg) <= 90.0))
        Fail("the latitude must be -90 to 90 degrees");
    if (!(std::abs(Settings.Station.LongitudeDeg) <= 180.0))
        Fail("the longitude must be -180 to 180 degrees");
    if (!(Settings.HeaderlessShare >= 0 && Settings.HeaderlessShare <= 1))
        Fail("the share of passes without a header must be 0 to 100 %");
    if (!(Settings.BadFrameShare >= 0 && Settings.BadFrameShare <= 1))
        Fail("the share of bad frames must be 0 to 100 %");
    if (!(Settings.MinPeakElevation >= 1 && Settings.MinPeakElevation <= 85))
        Fail("the minimum peak elevation must be 1 to 85 degrees");
}

// 60 centidegrees is 0.6 degrees. A line is accepted only if its third field lies in the
// good-frame range.
bool IsAcceptedSample(const TSimLine& Line) {
    // Pass lines at 0.6 degrees and below are rejected by the reader.
    return Line.Geo.ElevationCenti > 60 && Line.Third > GoodFrameLevel;
}

int PaddingLines(int SyncPhase) {
    // The reader finds the pattern SyncPhase lines after its first look at
    // line 121 and then skips 121 - SyncPhase pass lines after the header.
    return SyncPeriodLines + 1 - SyncPhase;
}

int MinSynchronisedLines(int SyncPhase) {
    // Enough lines to reach SyncPhase, run one whole period past it, and add four more.
    return SyncPeriodLines + SyncPhase + 4;
}

TPassLayout DrawLayout(std::mt19937_64& Random, double HeaderlessShare) {
    TPassLayout Layout;
    // The draw order is fixed: one uniform, then one raw value. It must run before SimulatePass on
    // the same generator. A share of 0 always gives a header, and a share of 1 never does.
    Layout.HasHeader = !(Uniform(Random) < HeaderlessShare);
    Layout.SyncPhase = static_cast<int>(Random() % SyncPeriodLines);
    return Layout;
}

TSimPass SimulatePass(const TSky& Sky, const TSkyPass& Pass, const TAntennaModel& Antenna,
                      const TSimSettings& Settings, TPassLayout Layout, std::mt19937_64& Random) {
    const int Rate = Settings.SamplesPerSecond;
    // Checked again because SimulatePass can be called without going through CheckSettings.
    if (Rate < 1 || Rate > MaxSamplesPerSecond)
        Fail("the samples per second must be 1 or 2");
    const auto Geo = [&](std::int64_t Tick) {
        const TLookAngle Look = Sky.Look(Pass.Satellite, double(Tick) / Rate);
        TGeoSample G;
        G.Tick = Tick;
        // Rounding to centidegrees can give 36000, and the remainder turns that into 0.
        G.AzimuthCenti = static_cast<std::int32_t>(std::llround(Look.Azimuth * 100.0) % 36000);
        G.ElevationCenti = static_cast<std::int32_t>(std::llround(Look.Elevation * 100.0));
        return G;
    };
    const auto Up = [&](std::int64_t Tick) {
        return Sky.Look(Pass.Satellite, double(Tick) / Rate).Elevation > 0;
    };

    TSimPass Sim;
    // at() throws std::out_of_range if the pass names a satellite index that is not in the list.
    Sim.Satellite = Sky.Satellites().at(Pass.Satellite).Name;
    Sim.SamplesPerSecond = Rate;
    Sim.Layout = Layout;

    // The samples while the satellite is above the horizon; none for a pass
    // that never rises between its given rise and set.
    const auto LastTick = static_cast<std::int64_t>(std::ceil(Pass.Set * Rate));
    // The floor and ceiling bracket rise and set. The scan stops at the first tick below the
    // horizon, so a dip ends the pass. If no tick is up, FirstTick ends at LastTick + 1 and there
    // are 0 lines.
    std::int64_t FirstTick = static_cast<std::int64_t>(std::floor(Pass.Rise * Rate));
    while (FirstTick <= LastTick && !Up(FirstTick))
        ++FirstTick;
    std::int64_t EndTick = FirstTick;
    while (EndTick <= LastTick && Up(EndTick))
        ++EndTick;
    std::int64_t Lines = EndTick - FirstTick;
    // The receiver records on past the set until the pattern can be found.
    if (Layout.HasHeader)
        Lines = std::max<std::int64_t>(Lines, MinSynchronisedLines(Layout.SyncPhase));

    const std::int64_t Seconds = FloorDiv(FirstTick, Rate);
    // The pass's day and time come from its first tick, counted from the sky's start day.
    const std::int64_t Day = Sky.StartDay() + FloorDiv(Seconds, SecondsPerDay);
    const std::int64_t OfDay = Seconds - FloorDiv(Seconds, SecondsPerDay) * SecondsPerDay;
    std::string Clock;
    AppendTwoDigits(Clock, OfDay / 3600);
    AppendTwoDigits(Clock, OfDay / 60 % 60);
    // The prefix is the satellite name without blanks, then the compact date, then HHMM.
    Sim.Prefix.reserve(32);
    for (const char C : Sim.Satellite)
        if (C != ' ')
            Sim.Prefix += C;
    Sim.Prefix += '-';
    Sim.Prefix += DateText(Day, 0);
    Sim.Prefix += '-';
    Sim.Prefix += Clock;
    if (Layout.HasHeader) {
        // The reader knows a header by a blank as its fifth character.
        const bool NameWorks = Sim.Satellite.size() >= 5 && Sim.Satellite[4] == ' ';
        Sim.Header = NameWorks ? "" : "SAT: ";
        Sim.Header += Sim.Satellite;
        Sim.Header += ' ';
        Sim.Header += DateText(Day, '-');
        Sim.Header += ' ';
        // Rate 1 here gives whole seconds with no fraction, because Seconds is already in seconds.
        AppendTimeOfDay(Sim.Header, Seconds, 1);
        Sim.Header += " UTC";
        const int Padding = PaddingLines(Layout.SyncPhase);
        Sim.Padding.reserve(static_cast<std::size_t>(Padding));
        // The padding ticks come before FirstTick, so they carry elevations from before the rise.
        for (std::int64_t Tick = FirstTick - Padding; Tick < FirstTick; ++Tick)
            Sim.Padding.push_back(Geo(Tick));
    }

    // An obstacle that appeared on a day stands in every pass from that day on.
    const TSkyMask& Mask = Antenna.MaskOn(Day);
    const double Fading = std::exp(-1.0 / (FadingTimeSeconds * Rate));
    const double FadingKick = FadingSigmaDb * std::sqrt(1.0 - Fading * Fading);
    // Slow starts from the fade's steady distribution rather than from 0. At Rate 1, Fading is
    // about 0.967 and FadingKick about 0.381.
    double Slow = FadingSigmaDb * Normal(Random);
    Sim.Lines.reserve(static_cast<std::size_t>(Lines));
    for (std::int64_t I = 0; I < Lines; ++I) {
        TSimLine L;
        L.Geo = Geo(FirstTick + I);
        // The same draws for every line, so one choice never shifts the next.
        Slow = Fading * Slow + FadingKick * Normal(Random);
        const double Fast = Normal(Random);
        const double Drop = Uniform(Random);
        const std::uint64_t FirstDraw = Random();
        const std::uint64_t ThirdDraw = Random();

        const double El = L.Geo.Elevation();
        const double Az = L.Geo.Azimuth();
        const TMaskCell& Cell = MaskAt(Mask, Az);
        const bool BelowMask = El < Cell.Elevation;
        // A line at or below the horizon has no signal. A line under a blocking cell is fkBlocked.
        // Either way its SNR is only noise-floor scatter around 0 dB.
        if (El <= 0 || (BelowMask && Cell.Blocks())) {
            L.Kind = El <= 0 ? TFrameKind::fkNoSignal : TFrameKind::fkBlocked;
            L.SnrDb = NoiseFloorSigmaDb * Fast;
        } else {
            const double Spread =
                JitterSigmaDb + MultipathSigmaDb * std::exp(-El / MultipathScaleDeg);
            // For example, qfh overhead with no extra gain, no fade and no scatter gives 42 + 2 -
            // 0 = 44 dB. A cell that does not block subtracts its LossDb below its elevation.
            L.SnrDb = ReferenceSnrDb + PatternGainDb(Antenna.Pattern, Az, El) + Antenna.GainDb -
                      20.0 * std::log10(SlantRangeKm(El) / (OrbitRadiusKm - EarthRadiusKm)) -
                      (BelowMask ? Cell.LossDb : 0.0) + Slow + Spread * Fast;
            if (L.SnrDb < DecodeMinSnrDb)
                L.Kind = TFrameKind::fkWeak;
            else if (Drop < Settings.BadFrameShare)
                L.Kind = TFrameKind::fkDropped;
            else
                L.Kind = TFrameKind::fkGood;
        }
        // The double modulo keeps Phase non-negative when I < SyncPhase. Lines I = SyncPhase and
        // SyncPhase + 1 (mod period) become fkSync whatever their signal.
        const std::int64_t Phase =
            ((I - Layout.SyncPhase) % SyncPeriodLines + SyncPeriodLines) % SyncPeriodLines;
        if (Phase <= 1)
            L.Kind = TFrameKind::fkSync;
        L.Noise = static_cast<std::int32_t>(NoiseFromSnr(L.SnrDb));
        if (L.Kind == TFrameKind::fkSync) {
            // Sync lines keep both fields below SyncLow. Other lines keep First above 9000, and
            // only fkGood gets Third above GoodFrameLevel.
            L.First = UniformInt(FirstDraw, 500, SyncLow - 500);
            L.Third = UniformInt(ThirdDraw, 200, SyncLow - 200);
        } else {
            L.First = UniformInt(FirstDraw, 9000, FieldTop);
            L.Third = L.Kind == TFrameKind::fkGood
                          ? UniformInt(ThirdDraw, GoodFrameLevel + 1, FieldTop)
                          : UniformInt(ThirdDraw, SyncLow + 1, GoodFrameLevel);
        }
        Sim.Lines.push_back(L);
    }
    return Sim;
}

// The generator depends only on the seed, the antenna index and the pass index, so SimulateAntenna
// and WriteAntennaTree produce identical passes. Adding 1 keeps index 0 from zeroing its
// multiplier.
std::mt19937_64 PassRandom(std::uint64_t Seed, std::size_t Antenna, std::size_t Pass) {
    std::uint64_t State = Seed;
    State = SplitMix(State) ^ (0xA0761D6478BD642FULL * (Antenna + 1));
    State = SplitMix(State) ^ (0xE7037ED1A0B428DBULL * (Pass + 1));
    return std::mt19937_64(SplitMix(State));
}

std::vector<TSimPass> SimulateAntenna(const TSky& Sky, const std::vector<TSkyPass>& Passes,
                                      const TSimSettings& Settings, std::size_t Antenna) {
    // Uses the same per-pass generator and the same call order as WriteAntennaTree.
    CheckSettings(Settings);
    std::vector<TSimPass> Result;
    Result.reserve(Passes.size());
    for (std::size_t P = 0; P < Passes.size(); ++P) {
        std::mt19937_64 Random = PassRandom(Settings.Seed, Antenna, P);
        const TPassLayout Layout = DrawLayout(Random, Settings.HeaderlessShare);
        Result.push_back(
            SimulatePass(Sky, Passes[P], Settings.Antennas.at(Antenna), Settings, Layout, Random));
    }
    return Result;
}

// Writes the header line if there is one, then the padding, then one line per sample. The reserve
// is only an estimate of about 32 bytes a line.
std::string PassFileText(const TSimPass& Pass) {
    std::string S;
    S.reserve(32 * (Pass.Padding.size() + Pass.Lines.size() + 1));
    if (!Pass.Header.empty()) {
        S += Pass.Header;
        S += '\n';
    }
    for (const TGeoSample& G : Pass.Padding)
        AppendGeo(S, G, Pass.SamplesPerSecond);
    for (const TSimLine& L : Pass.Lines)
        AppendGeo(S, L.Geo, Pass.SamplesPerSecond);
    return S;
}

// Writes one line per simulated sample as "First time Third Noise", with no header and no padding.
std::string TelemFileText(const TSimPass& Pass) {
    std::string S;
    S.reserve(40 * Pass.Lines.size());
    for (const TSimLine& L : Pass.Lines) {
        AppendInt(S, L.First);
        S += ' ';
        AppendTimeOfDay(S, L.Geo.Tick, Pass.SamplesPerSecond);
        S += ' ';
        AppendInt(S, L.Third);
        S += ' ';
        AppendInt(S, L.Noise);
        S += '\n';
    }
    return S;
}

TSimSummary WriteAntennaTree(const TSimSettings& Settings) {
    CheckSettings(Settings);
    // The passes are found once and shared by every antenna, so all antennas hear the same
    // satellites at the same times.
    const TSky Sky(DefaultSatellites(), Settings.Station, Settings.StartDay);
    const std::vector<TSkyPass> Passes =
        Sky.FindPasses(Settings.PassesPerAntenna, Settings.MinPeakElevation);
    const std::string Root = WithTrailingDelim(Settings.OutputFolder);
    TSimSummary Summary;
    for (std::size_t A = 0; A < Settings.Antennas.size(); ++A) {
        const std::string Folder = Root + Settings.Antennas[A].Name + PathDelim;
        std::error_code Ec;
        std::filesystem::create_directories(ToFsPath(Folder), Ec);
        // A folder that cannot be made stops the run with EInOutError, and no later antenna is
        // written.
        if (Ec)
            throw EInOutError(Folder, 0, "cannot make the folder: " + Ec.message());
        for (std::size_t P = 0; P < Passes.size(); ++P) {
            std::mt19937_64 Random = PassRandom(Settings.Seed, A, P);
            const TPassLayout Layout = DrawLayout(Random, Settings.HeaderlessShare);
            const TSimPass Sim =
                SimulatePass(Sky, Passes[P], Settings.Antennas[A], Settings, Layout, Random);
            const std::string PassText = PassFileText(Sim);
            const std::string TelemText = TelemFileText(Sim);
            // Each pass is written as a pair of files, pass and telemetry, named from the same
            // prefix.
            WriteFileAtomically(PassFileName(Folder + Sim.Prefix), PassText);
            WriteFileAtomically(TelemFileName(Folder + Sim.Prefix), TelemText);
            ++Summary.Passes;
            Summary.Lines += std::ssize(Sim.Lines);
            Summary.Bytes += std::ssize(PassText) + std::ssize(TelemText);
        }
        ++Summary.Antennas;
    }
    return Summary;
}

} // namespace vantreo
