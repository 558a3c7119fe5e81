// The sky: the calendar, circular orbits over a turning earth, and the
// passes they make over the station.

#include "SimSupport.h"
#include "Simulator.h"

#include "components/Text.h"

#include <algorithm>
#include <cmath>

namespace vantreo {

using namespace sim;

namespace {

// Together with OrbitRadiusKm this gives Look its mean motion, sqrt(mu / r^3), in radians per
// second.
constexpr double EarthMuKm3PerS2 = 398600.4418;
// Added to the station's longitude in Look, so the station turns under orbit planes that stay
// fixed apart from their slow drift.
constexpr double EarthRotationRadPerS = 7.2921159e-5;
// The planes of sun-synchronous orbits turn once a year, with the sun.
constexpr double NodeDriftRadPerS = 2.0 * Pi / (365.2422 * 86400.0);

// FindPasses samples every satellite's elevation this often. A pass that both rises and sets
// between two samples is never seen.
constexpr double ScanStepSeconds = 20.0;
// After 366 days of scanning without enough passes, FindPasses gives up and throws.
constexpr double ScanLimitSeconds = 366.0 * SecondsPerDay;
// No pass lasts longer than this: a pass rising before the last one chosen
// has surely set once the scan is this far past that rise.
constexpr double LongestPassSeconds = 3600.0;
// Each bisection step halves the 20 s bracket, so 40 steps leave about 20 / 2^40 s, some 2e-11 s.
constexpr int RefineSteps = 40;

} // namespace

// Checks the shape, parses the three numbers, then converts to days and back. Day has no upper
// bound check here: the round trip catches it. For 2026-02-30 the days fall in March, the civil
// day is not 30, and the date is refused.
std::int64_t ParseDate(std::string_view Text) {
    const auto Bad = [&] { Fail("date " + QuoteForMessage(Text) + " is not a valid YYYY-MM-DD"); };
    if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-')
        Bad();
    std::int32_t Year = 0;
    std::int32_t Month = 0;
    std::int32_t Day = 0;
    if (!TryStrToInt(Text.substr(0, 4), Year) || !TryStrToInt(Text.substr(5, 2), Month) ||
        !TryStrToInt(Text.substr(8, 2), Day) || Year < 1900 || Month < 1 || Month > 12 || Day < 1)
        Bad();
    const std::int64_t Days = DaysFromCivil(Year, Month, Day);
    if (CivilFromDays(Days).Day != Day) // a day past the end of its month
        Bad();
    return Days;
}

std::vector<TSatellite> DefaultSatellites() {
    return {{"NOAA 15", 35.0, 0.0},
            {"NOAA 18", 110.0, 120.0},
            {"NOAA 19", 150.0, 240.0},
            {"METOP-B", 62.0, 300.0}};
}

TSky::TSky(std::vector<TSatellite> Satellites, TStation Station, std::int64_t StartDay)
    : FSatellites(std::move(Satellites)), FStation(Station), FStartDay(StartDay) {
    // Greenwich sidereal angle at midnight UTC of the first day.
    const double DaysSince2000 = double(StartDay) + 2440587.5 - 2451545.0;
    // fmod keeps the sign, so for start days well before 2000 the angle is negative. That does no
    // harm, since it only enters cos and sin.
    const double Degrees = std::fmod(280.46061837 + 360.98564736629 * DaysSince2000, 360.0);
    FEarthAngleAtStart = Degrees * RadPerDeg;
}

// Places the satellite on its circle in a frame that does not turn, places the station on the
// sphere turned by the earth angle, and projects the line between them onto local east, north and
// up.
TLookAngle TSky::Look(std::size_t Satellite, double Seconds) const {
    // A static local, computed once on the first call and shared by every TSky.
    static const double MeanMotion =
        std::sqrt(EarthMuKm3PerS2 / (OrbitRadiusKm * OrbitRadiusKm * OrbitRadiusKm));
    const TSatellite& Sat = FSatellites.at(Satellite);
    const double Node = Sat.AscendingNodeDeg * RadPerDeg + NodeDriftRadPerS * Seconds;
    const double U = Sat.PhaseDeg * RadPerDeg + MeanMotion * Seconds;
    const double Incl = OrbitInclinationDeg * RadPerDeg;
    const double CosU = std::cos(U);
    const double SinU = std::sin(U);
    // The point U along a circle tilted by Incl about the node line. At U = 0 the satellite sits
    // on the ascending node, with SatZ = 0.
    const double SatX =
        OrbitRadiusKm * (std::cos(Node) * CosU - std::sin(Node) * SinU * std::cos(Incl));
    const double SatY =
        OrbitRadiusKm * (std::sin(Node) * CosU + std::cos(Node) * SinU * std::cos(Incl));
    const double SatZ = OrbitRadiusKm * SinU * std::sin(Incl);

    const double Lat = FStation.LatitudeDeg * RadPerDeg;
    const double Lon =
        FStation.LongitudeDeg * RadPerDeg + FEarthAngleAtStart + EarthRotationRadPerS * Seconds;
    const double CosLat = std::cos(Lat);
    const double SinLat = std::sin(Lat);
    const double CosLon = std::cos(Lon);
    const double SinLon = std::sin(Lon);
    // D is the line of sight from the station on the sphere's surface to the satellite.
    const double Dx = SatX - EarthRadiusKm * CosLat * CosLon;
    const double Dy = SatY - EarthRadiusKm * CosLat * SinLon;
    const double Dz = SatZ - EarthRadiusKm * SinLat;

    const double East = -SinLon * Dx + CosLon * Dy;
    const double North = -SinLat * CosLon * Dx - SinLat * SinLon * Dy + CosLat * Dz;
    const double Up = CosLat * CosLon * Dx + CosLat * SinLon * Dy + SinLat * Dz;
    TLookAngle Look;
    Look.RangeKm = std::sqrt(Dx * Dx + Dy * Dy + Dz * Dz);
    // The elevation is negative when the satellite is below the horizon. FindPasses relies on its
    // sign.
    Look.Elevation = std::atan2(Up, std::hypot(East, North)) / RadPerDeg;
    Look.Azimuth = std::atan2(East, North) / RadPerDeg;
    if (Look.Azimuth < 0)
        Look.Azimuth += 360.0;
    // Adding 360 to a tiny negative azimuth such as -1e-15 can round to exactly 360.0. Resetting
    // it keeps the range 0 to below 360.
    if (Look.Azimuth >= 360.0)
        Look.Azimuth = 0.0;
    return Look;
}

// Scans every satellite in fixed steps, watching the sign of the elevation. A rise or set is
// refined by bisection within its step, and a pass is recorded when it sets.
std::vector<TSkyPass> TSky::FindPasses(int Count, double MinPeakElevation) const {
    const std::size_t N = FSatellites.size();
    // Each satellite's elevation at the previous scan step.
    std::vector<double> Previous(N);
    std::vector<double> RiseAt(N);
    // A pass already up at time 0 has no rise: it is not taken.
    std::vector<bool> Rising(N, false);
    for (std::size_t S = 0; S < N; ++S)
        Previous[S] = Look(S, 0).Elevation;
    // Bisects for the moment the elevation changes sign. Low stays on the side with Low's state,
    // so the same code finds both rises and sets.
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
    // Ties in rise time are broken by satellite index, so the order never depends on the scan.
    const auto ByRise = [](const TSkyPass& A, const TSkyPass& B) {
        return A.Rise != B.Rise ? A.Rise < B.Rise : A.Satellite < B.Satellite;
    };
    // Starts at step 1 because time 0 was already sampled into Previous.
    for (std::int64_t Step = 1; double(Step) * ScanStepSeconds <= ScanLimitSeconds; ++Step) {
        const double T = double(Step) * ScanStepSeconds;
        for (std::size_t S = 0; S < N; ++S) {
            const double El = Look(S, T).Elevation;
            if (Previous[S] <= 0 && El > 0) {
                Rising[S] = true;
                RiseAt[S] = Crossing(S, T - ScanStepSeconds, T);
            } else if (Previous[S] > 0 && El <= 0 && Rising[S]) {
                Rising[S] = false;
                TSkyPass Pass;
                Pass.Satellite = S;
                Pass.Rise = RiseAt[S];
                Pass.Set = Crossing(S, T - ScanStepSeconds, T);
                // The peak is sampled once a second, so it can fall a little short of the true
                // one. A peak equal to MinPeakElevation is not taken.
                for (double P = Pass.Rise; P <= Pass.Set; P += 1.0)
                    Pass.PeakElevation = std::max(Pass.PeakElevation, Look(S, P).Elevation);
                if (Pass.PeakElevation > MinPeakElevation)
                    Found.push_back(Pass);
            }
            Previous[S] = El;
        }
        // Passes are appended when they set, so a long pass that rose earlier can arrive after a
        // short one. The scan runs on until no unseen pass can rise before the Count-th: with that
        // rise at 50000 s, it stops once T passes 53600.
        if (std::ssize(Found) >= Count) {
            std::sort(Found.begin(), Found.end(), ByRise);
            if (T > Found[static_cast<std::size_t>(Count - 1)].Rise + LongestPassSeconds) {
                Found.resize(static_cast<std::size_t>(Count));
                return Found;
            }
        }
    }
    // Reached only after the whole 366 days were scanned.
    throw EVantreoError("", 0,
                        "a year holds only " + std::to_string(Found.size()) +
                            " passes above the minimum peak elevation, fewer than the " +
                            std::to_string(Count) + " asked for");
}

} // namespace vantreo
