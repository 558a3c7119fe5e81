/*
 * Generates simulated satellite-pass recordings: a pair of text files for every antenna and pass,
 * one with look angles and one with telemetry lines. TSky moves each satellite on a circular orbit
 * and turns the ground station with the Earth. FindPasses scans a year for the earliest passes
 * that rise above the horizon and peak high enough. For each antenna and pass, SimulatePass then
 * models a per-line SNR from the gain pattern, the sky mask, distance, fading and multipath, and
 * turns it into frame kinds and telemetry fields. WriteAntennaTree validates the settings, finds
 * the passes once, gives each antenna folder the same passes, and seeds each pass from the seed
 * and its two indices.
 */
#include "Simulator.h"

#include "components/Errors.h"
#include "components/Paths.h"
#include "components/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace vantreo {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double RadPerDeg = Pi / 180.0;
// Earth's gravitational parameter and sidereal rotation rate. The Earth is treated as a sphere of
// EarthRadiusKm, and every orbit as a circle of OrbitRadiusKm.
constexpr double EarthMuKm3PerS2 = 398600.4418;
constexpr double EarthRotationRadPerS = 7.2921159e-5;
// The planes of sun-synchronous orbits turn once a year, with the sun.
constexpr double NodeDriftRadPerS = 2.0 * Pi / (365.2422 * 86400.0);

// Every satellite is sampled each 20 s for at most 366 days, so a pass that both rises and sets
// between two samples goes unseen.
constexpr double ScanStepSeconds = 20.0;
constexpr double ScanLimitSeconds = 366.0 * SecondsPerDay;
// No pass lasts longer than this: a pass rising before the last one chosen
// has surely set once the scan is this far past that rise.
constexpr double LongestPassSeconds = 3600.0;
// Forty halvings shrink a 20 s bracket to about 20/2^40 s, roughly 2e-11 s.
constexpr int RefineSteps = 40;

// The link: SNR straight overhead through an ideal antenna, falling with the
// square of the distance; multipath makes it scatter more near the horizon.
constexpr double ReferenceSnrDb = 42.0;
// A modelled SNR below this makes a frame fkWeak rather than good or dropped.
constexpr double DecodeMinSnrDb = 10.0;
// Slow fading is a first-order random walk with a correlation time of 30 s and a steady deviation
// of 1.5 dB; jitter is fresh on every line.
constexpr double FadingTimeSeconds = 30.0;
constexpr double FadingSigmaDb = 1.5;
constexpr double JitterSigmaDb = 0.7;
// Multipath spread decays as exp(-El/4°): 2.5 dB at the horizon, about 0.02 dB at 20°.
constexpr double MultipathSigmaDb = 2.5;
constexpr double MultipathScaleDeg = 4.0;
constexpr double NoiseFloorSigmaDb = 1.5;
constexpr double AtticLossDb = 8.0;

// Noise figure at 0 dB SNR; a higher SNR lowers it by its amplitude ratio, and it is clamped to
// 1..MaxNoise.
constexpr std::int32_t UnitNoise = 16384;
constexpr std::int32_t MaxNoise = 99999;
// Telemetry fields: the first above 8000 except in the pattern, the third
// above 11000 for a good frame.
constexpr std::int32_t SyncLow = 8000;
constexpr std::int32_t GoodFrameLevel = 11000;
// Highest value a non-sync telemetry field can take.
constexpr std::int32_t FieldTop = 16383;

// Division rounding toward minus infinity: -7/2 gives -4, where C++ division gives -3. Negative
// ticks before the start rely on this.
std::int64_t FloorDiv(std::int64_t A, std::int64_t B) {
    const std::int64_t Q = A / B;
    return (A % B != 0 && (A < 0) != (B < 0)) ? Q - 1 : Q;
}

// Turns a day count into a proleptic Gregorian date. The count is shifted so each era of 146097
// days (400 years) begins on a first of March, which puts leap days at the end of a computed year;
// months 11 and 12 of that year become January and February of the next.
void CivilFromDays(std::int64_t Days, int& Year, int& Month, int& Day) {
    const std::int64_t Z = Days + 719468;
    const std::int64_t Era = FloorDiv(Z, 146097);
    const std::int64_t Doe = Z - Era * 146097;
    const std::int64_t Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
    const std::int64_t Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
    const std::int64_t Mp = (5 * Doy + 2) / 153;
    Day = static_cast<int>(Doy - (153 * Mp + 2) / 5 + 1);
    Month = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
    Year = static_cast<int>(Yoe + Era * 400 + (Month <= 2 ? 1 : 0));
}

// Uniform in [0, 1) from the top 53 bits: exact and the same everywhere.
double Uniform(std::mt19937_64& Random) {
    return static_cast<double>(Random() >> 11) * 0x1.0p-53;
}

// Near-normal with mean 0 and deviation 1: four uniforms summed, which needs
// no library distribution and always costs the same four draws.
double Normal(std::mt19937_64& Random) {
    constexpr double Scale = 1.7320508075688772; // sqrt(3)
    double Sum = 0;
    for (int I = 0; I < 4; ++I)
        Sum += Uniform(Random);
    // Four uniforms have mean 2 and variance 4/12, so centring and scaling by sqrt(3) gives
    // variance 1. Results never exceed ±2·sqrt(3), about ±3.46.
    return (Sum - 2.0) * Scale;
}

// Maps a raw draw to Low..High inclusive with a modulo. For 9000..16383 that is 7384 values.
std::int32_t UniformInt(std::uint64_t Draw, std::int32_t Low, std::int32_t High) {
    return Low + static_cast<std::int32_t>(Draw % static_cast<std::uint64_t>(High - Low + 1));
}

// One SplitMix64 step: add a fixed odd increment to the state, then mix the result with xor-shifts
// and multiplies.
std::uint64_t SplitMix(std::uint64_t& State) {
    State += 0x9E3779B97F4A7C15ULL;
    std::uint64_t Z = State;
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
}

// Straight-line distance to a satellite on the orbit seen at this elevation.
double SlantRangeKm(double Elevation) {
    const double E = Elevation * RadPerDeg;
    const double C = EarthRadiusKm * std::cos(E);
    // Law of cosines for a station on the surface. At 90° it gives OrbitRadiusKm - EarthRadiusKm,
    // the altitude; lower elevations give longer ranges.
    return std::sqrt(OrbitRadiusKm * OrbitRadiusKm - C * C) - EarthRadiusKm * std::sin(E);
}

double NoiseFromSnr(double SnrDb) {
    // For example, 20 dB divides by 10 and gives 1638; 0 dB gives 16384. Below about -15.7 dB the
    // result would pass 99999 and is clamped.
    const double Noise = std::round(UnitNoise / std::pow(10.0, SnrDb / 20.0));
    return std::clamp(Noise, 1.0, double(MaxNoise));
}

// ---- text of the files --------------------------------------------------

void AppendInt(std::string& S, std::int64_t Value) {
    // 24 characters hold any int64, including its sign (at most 20).
    std::array<char, 24> Buffer{};
    const auto Result = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Value);
    S.append(Buffer.data(), Result.ptr);
}

void AppendTwoDigits(std::string& S, std::int64_t Value) {
    // Expects 0..99; the callers pass hours, minutes, seconds, months and days.
    S += static_cast<char>('0' + Value / 10);
    S += static_cast<char>('0' + Value % 10);
}

// Hundredths as a decimal with two places: -325 gives "-3.25".
void AppendCenti(std::string& S, std::int32_t Centi) {
    if (Centi < 0) {
        S += '-';
        Centi = -Centi;
    }
    // Whole and fractional parts come from the magnitude, so -5 gives "-0.05" rather than "0.-5".
    AppendInt(S, Centi / 100);
    S += '.';
    AppendTwoDigits(S, Centi % 100);
}

// "HH:MM:SS", with ".0" or ".5" at two samples a second. Always longer than
// four characters, so a data line can never pass for a header.
void AppendTimeOfDay(std::string& S, std::int64_t Tick, int Rate) {
    // FloorDiv keeps negative ticks in the previous day: tick -1 at rate 2 gives Seconds = -1,
    // OfDay = 86399, half 5, so "23:59:59.5". Padding lines can fall before tick 0.
    const std::int64_t Seconds = FloorDiv(Tick, Rate);
    const std::int64_t OfDay = Seconds - FloorDiv(Seconds, 86400) * 86400;
    AppendTwoDigits(S, OfDay / 3600);
    S += ':';
    AppendTwoDigits(S, OfDay / 60 % 60);
    S += ':';
    AppendTwoDigits(S, OfDay % 60);
    if (Rate > 1) {
        S += '.';
        // Tenths of a second within the second: tick 7 at rate 2 is second 3 plus (7 - 6)·10/2 =
        // 5.
        S += static_cast<char>('0' + (Tick - Seconds * Rate) * 10 / Rate);
    }
}

// One pass-file line: time, azimuth and elevation in degrees with two decimals.
void AppendGeo(std::string& S, const TGeoSample& Geo, int Rate) {
    AppendTimeOfDay(S, Geo.Tick, Rate);
    S += ' ';
    AppendCenti(S, Geo.AzimuthCenti);
    S += ' ';
    AppendCenti(S, Geo.ElevationCenti);
    S += '\n';
}

// A separator of 0 gives the compact YYYYMMDD used in file prefixes; '-' gives the header's
// YYYY-MM-DD.
std::string DateText(std::int64_t Day, char Separator) {
    int Year = 0;
    int Month = 0;
    int DayOfMonth = 0;
    CivilFromDays(Day, Year, Month, DayOfMonth);
    std::string S;
    AppendInt(S, Year);
    if (Separator != 0)
        S += Separator;
    AppendTwoDigits(S, Month);
    if (Separator != 0)
        S += Separator;
    AppendTwoDigits(S, DayOfMonth);
    return S;
}

// ---- masks and names ----------------------------------------------------

[[noreturn]] void Fail(const std::string& Cause) {
    throw EConversionFailure(Cause);
}

double ParseNumber(std::string_view Text, std::string_view What, std::string_view Entry) {
    double Value = 0;
    // Blanks around the number are trimmed away, so " 30 " is accepted.
    if (!TryStrToFloat(Trim(Text), Value))
        Fail("mask sector " + QuoteForMessage(Entry) + ": " + std::string(What) + " " +
             QuoteForMessage(Text) + " is not a number");
    return Value;
}

void ApplySector(TSkyMask& Mask, std::string_view Entry) {
    const auto Bad = [&](const std::string& Why) {
        Fail("mask sector " + QuoteForMessage(Entry) + ": " + Why);
    };
    // The first dash and the first colon split the entry, which therefore cannot hold a negative
    // azimuth. The text after the colon keeps any second colon, which introduces the loss.
    const std::size_t Dash = Entry.find('-');
    const std::size_t Colon = Entry.find(':');
    if (Dash == std::string_view::npos || Colon == std::string_view::npos || Dash > Colon)
        Bad("expected FROM-TO:ELEVATION or FROM-TO:ELEVATION:LOSS");
    std::int32_t From = 0;
    std::int32_t To = 0;
    if (!TryStrToInt(Trim(Entry.substr(0, Dash)), From) ||
        !TryStrToInt(Trim(Entry.substr(Dash + 1, Colon - Dash - 1)), To))
        Bad("the azimuths must be whole degrees");
    // 0-360 is allowed and means the whole circle; equal ends would be empty, so they are
    // rejected.
    if (From < 0 || From > 360 || To < 0 || To > 360 || From == To)
        Bad("the azimuths must be two different values from 0 to 360");
    std::string_view Rest = Entry.substr(Colon + 1);
    const std::size_t LossColon = Rest.find(':');
    TMaskCell Cell;
    Cell.Elevation = ParseNumber(Rest.substr(0, LossColon), "elevation", Entry);
    // The negated test also rejects NaN, which fails every comparison.
    if (!(Cell.Elevation >= 0 && Cell.Elevation <= 90))
        Bad("the elevation must be 0 to 90 degrees");
    // Without a loss the cell keeps the default LossDb of a fresh TMaskCell.
    if (LossColon != std::string_view::npos) {
        Cell.LossDb = ParseNumber(Rest.substr(LossColon + 1), "loss", Entry);
        if (!(Cell.LossDb > 0 && Cell.LossDb <= 100))
            Bad("the loss must be above 0 and at most 100 dB");
    }
    // The count is taken modulo the cell count, so 350-10 wraps through north instead of running
    // backwards, and 0-360 is 0 and becomes the full circle. The cell at To is never set.
    int Count = ((To - From) % AzimuthCells + AzimuthCells) % AzimuthCells;
    if (Count == 0)
        Count = AzimuthCells; // 0-360: the whole circle
    // Sectors are applied in order, so a later sector overwrites cells it shares with an earlier
    // one.
    for (int I = 0; I < Count; ++I)
        Mask[static_cast<std::size_t>((From + I) % AzimuthCells)] = Cell;
}

void ApplySectors(TSkyMask& Mask, std::string_view Sectors) {
    while (true) {
        // A trailing or doubled comma leaves an empty entry, which fails with the FROM-TO message.
        const std::size_t Comma = Sectors.find(',');
        ApplySector(Mask, Sectors.substr(0, Comma));
        if (Comma == std::string_view::npos)
            break;
        Sectors.remove_prefix(Comma + 1);
    }
}

TSkyMask MaskFromSectors(std::string_view Sectors) {
    TSkyMask Mask{};
    // Blank text is refused here. Otherwise it would fail later with a less direct message about
    // the sector format.
    if (Trim(Sectors).empty())
        Fail("a mask needs at least one sector");
    ApplySectors(Mask, Sectors);
    return Mask;
}

bool IsUsableFolderName(std::string_view Name) {
    // The name becomes a single folder under the output root. Blanks at either end, ".", "..",
    // control characters and characters that cannot appear in file names are rejected.
    if (Name.empty() || Name == "." || Name == ".." || Name != Trim(Name))
        return false;
    constexpr std::string_view Forbidden = "/\\:*?\"<>|";
    return std::none_of(Name.begin(), Name.end(), [&](char C) {
        return static_cast<unsigned char>(C) < 32 || Forbidden.find(C) != std::string_view::npos;
    });
}

bool Equal(std::string_view A, std::string_view B) {
    return CompareTextIgnoringCase(A, B) == 0;
}

} // namespace

// ---- calendar -------------------------------------------------------------

std::int64_t ParseDate(std::string_view Text) {
    const auto Bad = [&] { Fail("date " + QuoteForMessage(Text) + " is not a valid YYYY-MM-DD"); };
    if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-')
        Bad();
    std::int32_t Year = 0;
    std::int32_t Month = 0;
    std::int32_t Day = 0;
    // Four digits and a year from 1900 on. Day has only a lower bound here; the round trip below
    // catches days past the month's end.
    if (!TryStrToInt(Text.substr(0, 4), Year) || !TryStrToInt(Text.substr(5, 2), Month) ||
        !TryStrToInt(Text.substr(8, 2), Day) || Year < 1900 || Month < 1 || Month > 12 || Day < 1)
        Bad();
    const std::int64_t Days = DaysFromCivil(Year, Month, Day);
    int Y = 0;
    int M = 0;
    int D = 0;
    // Converting the day count back must give the same day of month. A date such as the 30th of
    // February comes back as a day in March, so D differs and the date is refused.
    CivilFromDays(Days, Y, M, D);
    if (D != Day) // a day past the end of its month
        Bad();
    return Days;
}

// ---- sky ------------------------------------------------------------------

std::vector<TSatellite> DefaultSatellites() {
    // These names also start the file prefixes (with spaces removed) and the headers.
    return {{"NOAA 15", 35.0, 0.0},
            {"NOAA 18", 110.0, 120.0},
            {"NOAA 19", 150.0, 240.0},
            {"METOP-B", 62.0, 300.0}};
}

TSky::TSky(std::vector<TSatellite> Satellites, TStation Station, std::int64_t StartDay)
    : FSatellites(std::move(Satellites)), FStation(Station), FStartDay(StartDay) {
    // Greenwich sidereal angle at midnight UTC of the first day.
    const double DaysSince2000 = double(StartDay) + 2440587.5 - 2451545.0;
    // For start days before 2000 fmod can return a negative angle. This is harmless because the
    // angle is used only through sine and cosine.
    const double Degrees = std::fmod(280.46061837 + 360.98564736629 * DaysSince2000, 360.0);
    FEarthAngleAtStart = Degrees * RadPerDeg;
}

TLookAngle TSky::Look(std::size_t Satellite, double Seconds) const {
    // Angular rate of a circular orbit, sqrt(mu / r^3). The value depends only on constants, so it
    // is computed once.
    static const double MeanMotion =
        std::sqrt(EarthMuKm3PerS2 / (OrbitRadiusKm * OrbitRadiusKm * OrbitRadiusKm));
    const TSatellite& Sat = FSatellites.at(Satellite);
    // The node turns once a year, with the sun. U is the angle along the orbit from the ascending
    // node and grows at the mean motion.
    const double Node = Sat.AscendingNodeDeg * RadPerDeg + NodeDriftRadPerS * Seconds;
    const double U = Sat.PhaseDeg * RadPerDeg + MeanMotion * Seconds;
    const double Incl = OrbitInclinationDeg * RadPerDeg;
    const double CosU = std::cos(U);
    const double SinU = std::sin(U);
    // Satellite position in an inertial frame: the orbit plane is tilted by the inclination and
    // turned to the node.
    const double SatX =
        OrbitRadiusKm * (std::cos(Node) * CosU - std::sin(Node) * SinU * std::cos(Incl));
    const double SatY =
        OrbitRadiusKm * (std::sin(Node) * CosU + std::cos(Node) * SinU * std::cos(Incl));
    const double SatZ = OrbitRadiusKm * SinU * std::sin(Incl);

    const double Lat = FStation.LatitudeDeg * RadPerDeg;
    // The station is turned with the Earth rather than the satellite against it; both are then in
    // the same frame. The station sits on the sphere's surface.
    const double Lon =
        FStation.LongitudeDeg * RadPerDeg + FEarthAngleAtStart + EarthRotationRadPerS * Seconds;
    const double CosLat = std::cos(Lat);
    const double SinLat = std::sin(Lat);
    const double CosLon = std::cos(Lon);
    const double SinLon = std::sin(Lon);
    const double Dx = SatX - EarthRadiusKm * CosLat * CosLon;
    const double Dy = SatY - EarthRadiusKm * CosLat * SinLon;
    const double Dz = SatZ - EarthRadiusKm * SinLat;

    // Rotates the station-to-satellite vector into local east, north and up.
    const double East = -SinLon * Dx + CosLon * Dy;
    const double North = -SinLat * CosLon * Dx - SinLat * SinLon * Dy + CosLat * Dz;
    const double Up = CosLat * CosLon * Dx + CosLat * SinLon * Dy + SinLat * Dz;
    TLookAngle Look;
    Look.RangeKm = std::sqrt(Dx * Dx + Dy * Dy + Dz * Dz);
    Look.Elevation = std::atan2(Up, std::hypot(East, North)) / RadPerDeg;
    // Azimuth runs clockwise from north toward east.
    Look.Azimuth = std::atan2(East, North) / RadPerDeg;
    if (Look.Azimuth < 0)
        Look.Azimuth += 360.0;
    // Adding 360 to a tiny negative angle can round to exactly 360.0; that value is mapped to 0 to
    // keep azimuths in [0, 360).
    if (Look.Azimuth >= 360.0)
        Look.Azimuth = 0.0;
    return Look;
}

// Needs Count of at least 1; CheckSettings guarantees this on the WriteAntennaTree path. Tracks
// each satellite's previous elevation so a sign change between two scan steps marks a rise or a
// set, each located by bisection.
std::vector<TSkyPass> TSky::FindPasses(int Count, double MinPeakElevation) const {
    const std::size_t N = FSatellites.size();
    std::vector<double> Previous(N);
    std::vector<double> RiseAt(N);
    // A pass already up at time 0 has no rise: it is not taken.
    std::vector<bool> Rising(N, false);
    for (std::size_t S = 0; S < N; ++S)
        Previous[S] = Look(S, 0).Elevation;
    // Bisection keeps Low on the same side of the horizon as the original Low, so the crossing
    // stays bracketed in [Low, High].
    const auto Crossing = [&](std::size_t S, double Low, double High) {
        const bool LowUp = Look(S, Low).Elevation > 0;
        for (int I = 0; I < RefineSteps; ++I) {
            const double Mid = 0.5 * (Low + High);
            if ((Look(S, Mid).Elevation > 0) == LowUp)
                Low = Mid;
            else
                High = Mid;
        }
        return 0.5 * (Low + High);
    };
    std::vector<TSkyPass> Found;
    // Ties on the rise time fall back to the satellite index, so the order is the same on every
    // run.
    const auto ByRise = [](const TSkyPass& A, const TSkyPass& B) {
        return A.Rise != B.Rise ? A.Rise < B.Rise : A.Satellite < B.Satellite;
    };
    for (std::int64_t Step = 1; double(Step) * ScanStepSeconds <= ScanLimitSeconds; ++Step) {
        const double T = double(Step) * ScanStepSeconds;
        for (std::size_t S = 0; S < N; ++S) {
            const double El = Look(S, T).Elevation;
            // A new rise replaces any earlier rise time for this satellite.
            if (Previous[S] <= 0 && El > 0) {
                Rising[S] = true;
                RiseAt[S] = Crossing(S, T - ScanStepSeconds, T);
            } else if (Previous[S] > 0 && El <= 0 && Rising[S]) {
                // A set only completes a pass whose rise was seen, so a satellite already up at
                // time 0 never yields a pass.
                Rising[S] = false;
                TSkyPass Pass;
                Pass.Satellite = S;
                Pass.Rise = RiseAt[S];
                Pass.Set = Crossing(S, T - ScanStepSeconds, T);
                // Samples the pass once a second, so the peak can sit slightly below the true
                // maximum between samples.
                for (double P = Pass.Rise; P <= Pass.Set; P += 1.0)
                    Pass.PeakElevation = std::max(Pass.PeakElevation, Look(S, P).Elevation);
                if (Pass.PeakElevation > MinPeakElevation)
                    Found.push_back(Pass);
            }
            Previous[S] = El;
        }
        // Once Count passes are known, sorting puts the Count earliest rises first. A pass still
        // above the horizon could rise earlier than the Count-th. Waiting until the scan is
        // LongestPassSeconds past that rise means any such pass has set and been counted.
        if (std::ssize(Found) >= Count) {
            std::sort(Found.begin(), Found.end(), ByRise);
            if (T > Found[static_cast<std::size_t>(Count - 1)].Rise + LongestPassSeconds) {
                Found.resize(static_cast<std::size_t>(Count));
                return Found;
            }
        }
    }
    // Reached only when the year-long scan ends before the stop condition holds.
    throw EVantreoError("", 0,
                        "a year holds only " + std::to_string(Found.size()) +
                            " passes above the minimum peak elevation, fewer than the " +
                            std::to_string(Count) + " asked for");
}

// ---- antennas -------------------------------------------------------------

TGainPattern ParseGainPattern(std::string_view Name) {
    constexpr std::array<std::pair<std::string_view, TGainPattern>, 4> Patterns{{
        {"qfh", TGainPattern::gpQfh},
        {"turnstile", TGainPattern::gpTurnstile},
        {"dipole", TGainPattern::gpDipole},
        {"attic", TGainPattern::gpAttic},
    }};
    // Names match without regard to letter case, so "QFH" and "qfh" are the same pattern.
    for (const auto& [Text, Pattern] : Patterns)
        if (Equal(Name, Text))
            return Pattern;
    Fail("unknown gain pattern " + QuoteForMessage(Name) + " (qfh, turnstile, dipole or attic)");
}

double PatternGainDb(TGainPattern Pattern, double Azimuth, double Elevation) {
    // Elevations outside 0..90 are clamped. Low runs linearly from 1 at the horizon to 0 overhead.
    const double El = std::clamp(Elevation, 0.0, 90.0);
    const double Low = 1.0 - El / 90.0; // 1 at the horizon, 0 overhead
    const double Az = Azimuth * RadPerDeg;
    switch (Pattern) {
    case TGainPattern::gpQfh:
        // Quadratic fall-off: 2 dB overhead, 0 dB at 45°, -6 dB at the horizon.
        return 2.0 - 8.0 * Low * Low;
    case TGainPattern::gpTurnstile:
        // The crossed dipoles are not quite in quadrature: a ripple by azimuth near the horizon.
        return 3.0 - 13.0 * Low * std::sqrt(Low) + 1.5 * std::cos(2.0 * Az) * Low;
    case TGainPattern::gpDipole: {
        // Strongest around 40 degrees, a null from 80 degrees up to the
        // zenith, and weak along the wire's axis (30 and 210 degrees) low down.
        const double ByElevation = 0.1 + 0.9 * std::sin(Pi * std::min(El, 80.0) / 80.0);
        // At 40° the elevation factor is 0.1 + 0.9·sin(pi/2) = 1. From 80° up it stays at 0.1,
        // giving 2.15 - 20 = -17.85 dB before the axis term.
        const double AlongAxis = std::cos(El * RadPerDeg) * std::cos(Az - 30.0 * RadPerDeg);
        const double Amplitude = ByElevation * (1.0 - 0.7 * AlongAxis * AlongAxis);
        // Converts the field amplitude to dB relative to the dipole's 2.15 dB peak. The 0.01 floor
        // keeps log10 finite.
        return 2.15 + 20.0 * std::log10(std::max(Amplitude, 0.01));
    }
    case TGainPattern::gpAttic:
        // The QFH pattern AtticLossDb lower, at every angle.
        return PatternGainDb(TGainPattern::gpQfh, Azimuth, Elevation) - AtticLossDb;
    }
    // Reached only for a value outside the listed enumerators.
    return 0.0;
}

TSkyMask ParseSkyMask(std::string_view Text) {
    constexpr std::string_view Prefix = "mask=";
    // The "mask=" prefix must be in lower case, while the preset names ignore letter case.
    if (Text.substr(0, Prefix.size()) == Prefix)
        return MaskFromSectors(Text.substr(Prefix.size()));
    if (Equal(Text, "open"))
        return TSkyMask{};
    if (Equal(Text, "balcony"))
        return MaskFromSectors("180-360:60");
    if (Equal(Text, "house"))
        return MaskFromSectors("200-290:30,290-340:15:10"); // the house, then trees
    if (Equal(Text, "attic"))
        return MaskFromSectors("0-360:10");
    Fail("unknown mask " + QuoteForMessage(Text) +
         " (open, balcony, house, attic or mask=FROM-TO:ELEVATION[:LOSS],...)");
}

const TMaskCell& MaskAt(const TSkyMask& Mask, double Azimuth) {
    // Reduces any azimuth to [0, 360) and takes its whole degree: 725.3 gives cell 5. A tiny
    // negative azimuth can reduce to exactly 360.0, which the clamp sends to the last cell.
    const double Reduced = Azimuth - 360.0 * std::floor(Azimuth / 360.0);
    const int Degree = std::clamp(static_cast<int>(Reduced), 0, AzimuthCells - 1);
    return Mask[static_cast<std::size_t>(Degree)];
}

std::array<double, AzimuthCells> BlockedElevations(const TSkyMask& Mask) {
    // Gives each cell's elevation only where the cell blocks. Cells that merely attenuate, and
    // open cells, read 0.
    std::array<double, AzimuthCells> Result{};
    for (std::size_t K = 0; K < Result.size(); ++K)
        Result[K] = Mask[K].Blocks() ? Mask[K].Elevation : 0.0;
    return Result;
}

TAntennaModel ParseAntenna(std::string_view Text) {
    const std::size_t First = Text.find(':');
    // Only the first two colons split the text, so the mask part can be "mask=" with colons of its
    // own.
    const std::size_t Second = First == std::string_view::npos ? First : Text.find(':', First + 1);
    if (Second == std::string_view::npos)
        Fail("antenna " + QuoteForMessage(Text) + " is not NAME:PATTERN:MASK");
    TAntennaModel Antenna;
    Antenna.Name = std::string(Text.substr(0, First));
    if (!IsUsableFolderName(Antenna.Name))
        Fail("antenna name " + QuoteForMessage(Antenna.Name) + " cannot name a folder");
    std::string_view Pattern = Text.substr(First + 1, Second - First - 1);
    // A gain of its own after the pattern's name: "qfh-6", "turnstile+2.5".
    if (const std::size_t Sign = Pattern.find_first_of("+-"); Sign != std::string_view::npos) {
        // The gain runs from the first sign to the end of the pattern field: "qfh-6" gives the
        // pattern "qfh" and a gain of -6.
        const std::string_view Gain = Pattern.substr(Sign);
        // abs <= 60 also rejects NaN. The gain is added to the pattern's gain in SimulatePass.
        if (!TryStrToFloat(Gain, Antenna.GainDb) || !(std::abs(Antenna.GainDb) <= 60.0))
            Fail("antenna " + QuoteForMessage(Text) + ": the gain " + QuoteForMessage(Gain) +
                 " is not a number of dB from -60 to 60");
        Pattern = Pattern.substr(0, Sign);
    }
    Antenna.Pattern = ParseGainPattern(Pattern);
    Antenna.Mask = ParseSkyMask(Text.substr(Second + 1));
    return Antenna;
}

const TSkyMask& TAntennaModel::MaskOn(std::int64_t Day) const {
    // From the obstacle's day on, the mask with the obstacle replaces the base mask.
    return ObstacleFrom && Day >= *ObstacleFrom ? MaskWithObstacle : Mask;
}

void AddObstacle(std::vector<TAntennaModel>& Antennas, std::string_view Text) {
    const std::size_t First = Text.find(':');
    const std::size_t Second = First == std::string_view::npos ? First : Text.find(':', First + 1);
    if (Second == std::string_view::npos)
        Fail("obstacle " + QuoteForMessage(Text) + " is not NAME:YYYY-MM-DD:SECTORS");
    // The antenna is matched with the same case-insensitive rule as the folder names, so it must
    // be added before its obstacle.
    const std::string_view Name = Text.substr(0, First);
    const auto Found = std::find_if(Antennas.begin(), Antennas.end(),
                                    [&](const TAntennaModel& A) { return Equal(A.Name, Name); });
    if (Found == Antennas.end())
        Fail("obstacle " + QuoteForMessage(Text) + ": no antenna named " + QuoteForMessage(Name));
    // Each antenna can take only one obstacle; MaskOn switches between exactly two masks.
    if (Found->ObstacleFrom)
        Fail("obstacle " + QuoteForMessage(Text) + ": the antenna has one already");
    const std::int64_t Day = ParseDate(Text.substr(First + 1, Second - First - 1));
    // The obstacle's sectors go on top of a copy of the base mask, so the sky blocked before that
    // day stays blocked.
    TSkyMask Later = Found->Mask;
    const std::string_view Sectors = Text.substr(Second + 1);
    if (Trim(Sectors).empty())
        Fail("obstacle " + QuoteForMessage(Text) + " needs at least one sector");
    ApplySectors(Later, Sectors);
    // Both fields change only after the date and sectors have parsed, so a refused obstacle leaves
    // the antenna as it was.
    Found->ObstacleFrom = Day;
    Found->MaskWithObstacle = Later;
}

std::vector<TAntennaModel> DefaultAntennas() {
    // Built through ParseAntenna, so the defaults pass the same name and mask checks as antennas
    // given by the user.
    return {ParseAntenna("Roof QFH:qfh:open"), ParseAntenna("Balcony turnstile:turnstile:balcony"),
            ParseAntenna("Garden dipole:dipole:house"), ParseAntenna("Attic:attic:attic")};
}

// ---- passes ---------------------------------------------------------------

void CheckSettings(const TSimSettings& Settings) {
    // Comparisons are written negated so that NaN fails them as well.
    if (Settings.OutputFolder.empty())
        Fail("the output folder is empty");
    if (Settings.Antennas.empty())
        Fail("no antenna to simulate");
    // Names differing only in letter case are refused; on a file system that ignores case they
    // would share one folder.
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

// Elevation is in hundredths of a degree, so 60 is 0.6°. Only fkGood lines get a Third above
// GoodFrameLevel.
bool IsAcceptedSample(const TSimLine& Line) {
    // Pass lines at 0.6 degrees and below are rejected by the reader.
    return Line.Geo.ElevationCenti > 60 && Line.Third > GoodFrameLevel;
}

// DrawLayout draws SyncPhase in [0, SyncPeriodLines), so there are between 2 and SyncPeriodLines +
// 1 padding lines.
int PaddingLines(int SyncPhase) {
    // The reader finds the pattern SyncPhase lines after its first look at
    // line 121 and then skips 121 - SyncPhase pass lines after the header.
    return SyncPeriodLines + 1 - SyncPhase;
}

// Sync lines fall at indices phase, phase+1, phase+SyncPeriodLines and phase+SyncPeriodLines+1.
// This length keeps that second pair inside the pass, with two lines after it.
int MinSynchronisedLines(int SyncPhase) {
    return SyncPeriodLines + SyncPhase + 4;
}

TPassLayout DrawLayout(std::mt19937_64& Random, double HeaderlessShare) {
    TPassLayout Layout;
    // The header choice uses one uniform draw and the phase one raw draw. The same engine then
    // feeds SimulatePass, so reordering these draws changes every later value.
    Layout.HasHeader = !(Uniform(Random) < HeaderlessShare);
    Layout.SyncPhase = static_cast<int>(Random() % SyncPeriodLines);
    return Layout;
}

TSimPass SimulatePass(const TSky& Sky, const TSkyPass& Pass, const TAntennaModel& Antenna,
                      const TSimSettings& Settings, TPassLayout Layout, std::mt19937_64& Random) {
    const int Rate = Settings.SamplesPerSecond;
    // Every tick is divided by Rate, so the range is checked here as well.
    if (Rate < 1 || Rate > MaxSamplesPerSecond)
        Fail("the samples per second must be 1 or 2");
    const auto Geo = [&](std::int64_t Tick) {
        const TLookAngle Look = Sky.Look(Pass.Satellite, double(Tick) / Rate);
        TGeoSample G;
        G.Tick = Tick;
        // Azimuth is rounded to hundredths and wrapped so 360.00 becomes 0. Elevation is not
        // wrapped and can be negative.
        G.AzimuthCenti = static_cast<std::int32_t>(std::llround(Look.Azimuth * 100.0) % 36000);
        G.ElevationCenti = static_cast<std::int32_t>(std::llround(Look.Elevation * 100.0));
        return G;
    };
    const auto Up = [&](std::int64_t Tick) {
        return Sky.Look(Pass.Satellite, double(Tick) / Rate).Elevation > 0;
    };

    TSimPass Sim;
    Sim.Satellite = Sky.Satellites().at(Pass.Satellite).Name;
    Sim.SamplesPerSecond = Rate;
    Sim.Layout = Layout;

    // The samples while the satellite is above the horizon; none for a pass
    // that never rises between its given rise and set.
    const auto LastTick = static_cast<std::int64_t>(std::ceil(Pass.Set * Rate));
    // Ticks are sample indices, seconds·Rate. The window runs from the tick just before the rise
    // to the tick just after the set, then skips ticks still below the horizon.
    std::int64_t FirstTick = static_cast<std::int64_t>(std::floor(Pass.Rise * Rate));
    while (FirstTick <= LastTick && !Up(FirstTick))
        ++FirstTick;
    // EndTick stops at the first tick below the horizon, so Lines counts one run of consecutive
    // ticks above it.
    std::int64_t EndTick = FirstTick;
    while (EndTick <= LastTick && Up(EndTick))
        ++EndTick;
    // Header passes can run past the set. Those extra lines are below the horizon and become
    // fkNoSignal unless they fall on a sync line.
    std::int64_t Lines = EndTick - FirstTick;
    // The receiver records on past the set until the pattern can be found.
    if (Layout.HasHeader)
        Lines = std::max<std::int64_t>(Lines, MinSynchronisedLines(Layout.SyncPhase));

    // The date and time come from the first sample, so a pass that starts before midnight carries
    // that day's date.
    const std::int64_t Seconds = FloorDiv(FirstTick, Rate);
    const std::int64_t Day = Sky.StartDay() + FloorDiv(Seconds, 86400);
    const std::int64_t OfDay = Seconds - FloorDiv(Seconds, 86400) * 86400;
    std::string Clock;
    AppendTwoDigits(Clock, OfDay / 3600);
    AppendTwoDigits(Clock, OfDay / 60 % 60);
    Sim.Prefix.reserve(32);
    // Prefix: satellite name without spaces, '-', YYYYMMDD, '-', HHMM of the first sample.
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
        // "SAT: " has its blank fifth, so a name without one still yields a header the reader
        // recognises.
        Sim.Header = NameWorks ? "" : "SAT: ";
        Sim.Header += Sim.Satellite;
        Sim.Header += ' ';
        Sim.Header += DateText(Day, '-');
        Sim.Header += ' ';
        // The header carries whole seconds of the first sample, whatever the sample rate.
        AppendTimeOfDay(Sim.Header, Seconds, 1);
        Sim.Header += " UTC";
        const int Padding = PaddingLines(Layout.SyncPhase);
        Sim.Padding.reserve(static_cast<std::size_t>(Padding));
        // Padding lines are real look angles for the ticks just before the first sample, so the
        // times run on without a gap.
        for (std::int64_t Tick = FirstTick - Padding; Tick < FirstTick; ++Tick)
            Sim.Padding.push_back(Geo(Tick));
    }

    // An obstacle that appeared on a day stands in every pass from that day on.
    const TSkyMask& Mask = Antenna.MaskOn(Day);
    // Per-line correlation exp(-1/(30·Rate)). The kick of sigma·sqrt(1 - a²) keeps the walk's
    // deviation at 1.5 dB: at rate 1, a ≈ 0.967 and the kick ≈ 0.38 dB.
    const double Fading = std::exp(-1.0 / (FadingTimeSeconds * Rate));
    const double FadingKick = FadingSigmaDb * std::sqrt(1.0 - Fading * Fading);
    // The walk starts from its steady distribution, so the first lines fade as much as the later
    // ones.
    double Slow = FadingSigmaDb * Normal(Random);
    Sim.Lines.reserve(static_cast<std::size_t>(Lines));
    for (std::int64_t I = 0; I < Lines; ++I) {
        TSimLine L;
        L.Geo = Geo(FirstTick + I);
        // The same draws for every line, so one choice never shifts the next.
        Slow = Fading * Slow + FadingKick * Normal(Random);
        // Each line takes 11 engine calls: four for each Normal, one for the uniform and two raw
        // draws. This holds whatever the line becomes.
        const double Fast = Normal(Random);
        const double Drop = Uniform(Random);
        const std::uint64_t FirstDraw = Random();
        const std::uint64_t ThirdDraw = Random();

        const double El = L.Geo.Elevation();
        const double Az = L.Geo.Azimuth();
        const TMaskCell& Cell = MaskAt(Mask, Az);
        const bool BelowMask = El < Cell.Elevation;
        // Below the horizon, or below a blocking mask cell, only a noise-floor SNR around 0 dB
        // remains.
        if (El <= 0 || (BelowMask && Cell.Blocks())) {
            L.Kind = El <= 0 ? TFrameKind::fkNoSignal : TFrameKind::fkBlocked;
            L.SnrDb = NoiseFloorSigmaDb * Fast;
        } else {
            // Spread is 3.2 dB at the horizon and about 0.72 dB at 20°.
            const double Spread =
                JitterSigmaDb + MultipathSigmaDb * std::exp(-El / MultipathScaleDeg);
            // The distance term is 0 overhead and grows with the slant range. A mask cell that
            // does not block subtracts its loss while the satellite is below the cell's elevation.
            L.SnrDb = ReferenceSnrDb + PatternGainDb(Antenna.Pattern, Az, El) + Antenna.GainDb -
                      20.0 * std::log10(SlantRangeKm(El) / (OrbitRadiusKm - EarthRadiusKm)) -
                      (BelowMask ? Cell.LossDb : 0.0) + Slow + Spread * Fast;
            // Weak beats dropped: a low-SNR frame is never drawn as a bad frame.
            if (L.SnrDb < DecodeMinSnrDb)
                L.Kind = TFrameKind::fkWeak;
            else if (Drop < Settings.BadFrameShare)
                L.Kind = TFrameKind::fkDropped;
            else
                L.Kind = TFrameKind::fkGood;
        }
        // The two lines at phase 0 and 1 of each period are sync lines even while a good signal is
        // present. The double modulo keeps the phase non-negative.
        const std::int64_t Phase =
            ((I - Layout.SyncPhase) % SyncPeriodLines + SyncPeriodLines) % SyncPeriodLines;
        if (Phase <= 1)
            L.Kind = TFrameKind::fkSync;
        // Noise follows the SNR for every kind, sync lines included.
        L.Noise = static_cast<std::int32_t>(NoiseFromSnr(L.SnrDb));
        if (L.Kind == TFrameKind::fkSync) {
            // Both sync fields stay below SyncLow, which tells the pattern apart from data lines.
            L.First = UniformInt(FirstDraw, 500, SyncLow - 500);
            L.Third = UniformInt(ThirdDraw, 200, SyncLow - 200);
        } else {
            // First stays above SyncLow on every non-sync line. Third is above GoodFrameLevel only
            // for fkGood, which IsAcceptedSample relies on.
            L.First = UniformInt(FirstDraw, 9000, FieldTop);
            L.Third = L.Kind == TFrameKind::fkGood
                          ? UniformInt(ThirdDraw, GoodFrameLevel + 1, FieldTop)
                          : UniformInt(ThirdDraw, SyncLow + 1, GoodFrameLevel);
        }
        Sim.Lines.push_back(L);
    }
    return Sim;
}

std::mt19937_64 PassRandom(std::uint64_t Seed, std::size_t Antenna, std::size_t Pass) {
    // Each stream depends only on the seed and the two indices. A pass's noise therefore does not
    // depend on how many passes or antennas come before it.
    std::uint64_t State = Seed;
    State = SplitMix(State) ^ (0xA0761D6478BD642FULL * (Antenna + 1));
    State = SplitMix(State) ^ (0xE7037ED1A0B428DBULL * (Pass + 1));
    return std::mt19937_64(SplitMix(State));
}

std::vector<TSimPass> SimulateAntenna(const TSky& Sky, const std::vector<TSkyPass>& Passes,
                                      const TSimSettings& Settings, std::size_t Antenna) {
    // Same steps as one antenna's loop in WriteAntennaTree, with the same seeds, so both give
    // identical passes. Unlike WriteAntennaTree, the caller supplies the sky and the passes.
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

std::string PassFileText(const TSimPass& Pass) {
    std::string S;
    // The reserve is only an estimate of about 32 bytes a line.
    S.reserve(32 * (Pass.Padding.size() + Pass.Lines.size() + 1));
    // Headerless passes start straight with the padding-free sample lines.
    if (!Pass.Header.empty()) {
        S += Pass.Header;
        S += '\n';
    }
    for (const TGeoSample& G : Pass.Padding)
        AppendGeo(S, G, Pass.SamplesPerSecond);
    // The pass file holds padding then samples; the telemetry file below holds samples only.
    for (const TSimLine& L : Pass.Lines)
        AppendGeo(S, L.Geo, Pass.SamplesPerSecond);
    return S;
}

std::string TelemFileText(const TSimPass& Pass) {
    std::string S;
    S.reserve(40 * Pass.Lines.size());
    // Each line: First, time, Third, Noise.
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
    // The sky and its passes are computed once and shared by all antennas. Each antenna gets its
    // own noise stream per pass.
    CheckSettings(Settings);
    const TSky Sky(DefaultSatellites(), Settings.Station, Settings.StartDay);
    const std::vector<TSkyPass> Passes =
        Sky.FindPasses(Settings.PassesPerAntenna, Settings.MinPeakElevation);
    std::string Root = Settings.OutputFolder;
    // CheckSettings has refused an empty folder, so back() has a character to read.
    if (Root.back() != PathDelim)
        Root += PathDelim;
    TSimSummary Summary;
    for (std::size_t A = 0; A < Settings.Antennas.size(); ++A) {
        const std::string Folder = Root + Settings.Antennas[A].Name + PathDelim;
        std::error_code Ec;
        // Errors come back through the error code rather than an exception, and are rethrown here
        // with the folder's name.
        std::filesystem::create_directories(ToFsPath(Folder), Ec);
        if (Ec)
            throw EInOutError(Folder, 0, "cannot make the folder: " + Ec.message());
        for (std::size_t P = 0; P < Passes.size(); ++P) {
            std::mt19937_64 Random = PassRandom(Settings.Seed, A, P);
            const TPassLayout Layout = DrawLayout(Random, Settings.HeaderlessShare);
            const TSimPass Sim =
                SimulatePass(Sky, Passes[P], Settings.Antennas[A], Settings, Layout, Random);
            const std::string PassText = PassFileText(Sim);
            const std::string TelemText = TelemFileText(Sim);
            // The prefix is followed directly by "pass.dat" and "telem.dat", so the two files of
            // one pass sort together.
            WriteFileAtomically(Folder + Sim.Prefix + "pass.dat", PassText);
            WriteFileAtomically(Folder + Sim.Prefix + "telem.dat", TelemText);
            ++Summary.Passes;
            // Lines counts the sample lines, not padding or headers; Bytes counts both files.
            Summary.Lines += std::ssize(Sim.Lines);
            Summary.Bytes += std::ssize(PassText) + std::ssize(TelemText);
        }
        ++Summary.Antennas;
    }
    return Summary;
}

} // namespace vantreo
