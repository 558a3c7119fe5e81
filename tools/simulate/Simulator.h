#pragma once

#include "data/AntennaData.h"
#include "data/RecordingTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// A model of polar-orbiting weather satellites passing over a ground station,
// heard by antennas with their own gain pattern and sky mask, written as the
// pass file pairs a receiver leaves behind. Every random choice comes from a
// seed through std::mt19937_64 and our own arithmetic rather than the
// library's distributions, so the same seed gives the same bytes with every
// standard library (given a correctly rounding sin, cos and friends).
namespace vantreo {

constexpr double OrbitInclinationDeg = 98.7;
constexpr int SyncPeriodLines = 120;
constexpr int MaxSamplesPerSecond = 2;

// ---- Calendar -------------------------------------------------------------

// "YYYY-MM-DD" to days since 1970-01-01; raises EConversionFailure.
std::int64_t ParseDate(std::string_view Text);

// ---- Sky ------------------------------------------------------------------

struct TSatellite {
    std::string Name;
    double AscendingNodeDeg = 0; // at the start of the simulation
    double PhaseDeg = 0;         // argument of latitude at the start
};

// A few public weather satellites, spread over different planes.
std::vector<TSatellite> DefaultSatellites();

struct TStation {
    double LatitudeDeg = 52.0;
    double LongitudeDeg = 5.0;
};

struct TLookAngle {
    double Azimuth = 0;   // degrees clockwise from north, 0 to below 360
    double Elevation = 0; // degrees above the horizon
    double RangeKm = 0;   // straight-line distance to the satellite
};

// One pass of a satellite above the station's horizon, in seconds from the
// start of the simulation.
struct TSkyPass {
    std::size_t Satellite = 0;
    double Rise = 0;
    double Set = 0;
    double PeakElevation = 0;
};

// Circular orbits of radius OrbitRadiusKm around a spherical earth of radius
// EarthRadiusKm that turns under them; the orbit planes drift with the sun,
// as those of these satellites do. Time 0 is midnight UTC of StartDay.
class TSky {
public:
    TSky(std::vector<TSatellite> Satellites, TStation Station, std::int64_t StartDay);

    TLookAngle Look(std::size_t Satellite, double Seconds) const;

    // The first Count passes, in order of rise, whose highest elevation is
    // above MinPeakElevation; a pass already up at time 0 is left out. Raises
    // EVantreoError when a year holds too few.
    std::vector<TSkyPass> FindPasses(int Count, double MinPeakElevation) const;

    const std::vector<TSatellite>& Satellites() const { return FSatellites; }
    const TStation& Station() const { return FStation; }
    std::int64_t StartDay() const { return FStartDay; }

private:
    std::vector<TSatellite> FSatellites;
    TStation FStation;
    std::int64_t FStartDay;
    double FEarthAngleAtStart; // sidereal angle of Greenwich at time 0, radians
};

// ---- Antennas -------------------------------------------------------------

enum class TGainPattern { gpQfh, gpTurnstile, gpDipole, gpAttic };

// "qfh", "turnstile", "dipole", "attic"; raises EConversionFailure.
TGainPattern ParseGainPattern(std::string_view Name);
// Gain relative to an ideal antenna in dB toward a satellite at this place.
double PatternGainDb(TGainPattern Pattern, double Azimuth, double Elevation);

// What stands in the way at one whole azimuth degree: below Elevation the
// signal is blocked (no usable frame at all), or when LossDb is above 0 only
// weakened by that many dB.
struct TMaskCell {
    double Elevation = 0;
    double LossDb = 0;
    bool Blocks() const { return LossDb <= 0; }
};

// Cell k covers azimuths from k up to k + 1.
using TSkyMask = std::array<TMaskCell, AzimuthCells>;

// A preset ("open", "balcony", "house", "attic") or "mask=" followed by
// comma-separated sectors FROM-TO:ELEVATION, or FROM-TO:ELEVATION:LOSS for a
// weakening obstacle. FROM and TO are whole degrees 0..360 (TO excluded, a
// FROM above TO wraps through north); later sectors override earlier ones.
// Raises EConversionFailure.
TSkyMask ParseSkyMask(std::string_view Text);
const TMaskCell& MaskAt(const TSkyMask& Mask, double Azimuth);

// The elevation below which each azimuth degree is blocked, 0 where the sky
// is open down to the horizon: the horizon a perfect recovery would find.
std::array<double, AzimuthCells> BlockedElevations(const TSkyMask& Mask);

struct TAntennaModel {
    std::string Name; // also the name of the antenna's folder
    TGainPattern Pattern = TGainPattern::gpQfh;
    // Added to the pattern's gain everywhere: a better or a worse antenna.
    double GainDb = 0;
    TSkyMask Mask{};
    // From this day (days since 1970-01-01) on, MaskWithObstacle stands.
    std::optional<std::int64_t> ObstacleFrom;
    TSkyMask MaskWithObstacle{};

    // The sky as it was on Day.
    const TSkyMask& MaskOn(std::int64_t Day) const;
};

// "NAME:PATTERN:MASK", the mask as ParseSkyMask takes it; PATTERN may carry a
// gain in dB of its own ("qfh-6"). The name must be usable as a folder name.
// Raises EConversionFailure.
TAntennaModel ParseAntenna(std::string_view Text);
// "NAME:YYYY-MM-DD:SECTORS": from that day on, the sectors (as a mask= takes
// them) stand in the sky of the antenna named NAME, over its own mask. Raises
// EConversionFailure.
void AddObstacle(std::vector<TAntennaModel>& Antennas, std::string_view Text);
// A roof QFH, a balcony turnstile, a garden dipole behind a house and an
// antenna in the attic.
std::vector<TAntennaModel> DefaultAntennas();

// ---- Passes and files -----------------------------------------------------

struct TSimSettings {
    std::string OutputFolder = "simulated";
    std::vector<TAntennaModel> Antennas = DefaultAntennas();
    int PassesPerAntenna = 20;
    std::uint64_t Seed = 1;
    TStation Station;
    int SamplesPerSecond = 1;
    std::int64_t StartDay = DaysFromCivil(2026, 12, 12);
    double HeaderlessShare = 0.2; // of the passes
    double BadFrameShare = 0.03;  // of the frames that could be decoded
    double MinPeakElevation = 5.0;
};

// Raises EConversionFailure naming the first setting out of range.
void CheckSettings(const TSimSettings& Settings);

// Why a telemetry line holds, or does not hold, a good frame.
enum class TFrameKind {
    fkGood,
    fkNoSignal, // satellite below the horizon
    fkBlocked,  // behind an obstacle of the mask
    fkWeak,     // too little SNR to decode
    fkDropped,  // lost at random, as real receivers lose a few
    fkSync      // a line of the synchronisation pattern
};

// The satellite's place at one sample, as written (hundredths of a degree).
struct TGeoSample {
    std::int64_t Tick = 0; // samples since time 0
    std::int32_t AzimuthCenti = 0;
    std::int32_t ElevationCenti = 0;
    double Azimuth() const { return AzimuthCenti / 100.0; }
    double Elevation() const { return ElevationCenti / 100.0; }
};

// One pass data line and the telemetry line the reader pairs with it.
struct TSimLine {
    TGeoSample Geo;
    double SnrDb = 0; // before rounding into the noise value
    std::int32_t Noise = 0;
    std::int32_t First = 0;
    std::int32_t Third = 0;
    TFrameKind Kind = TFrameKind::fkNoSignal;
};

// Whether the reader will hand this line's sample to the antenna record.
bool IsAcceptedSample(const TSimLine& Line);

// Header and synchronisation phase of one pass pair.
struct TPassLayout {
    bool HasHeader = true;
    // 0-based telemetry line of the first pattern line, modulo 120.
    int SyncPhase = 0;
};

struct TSimPass {
    std::string Satellite;
    std::string Prefix; // file name prefix, e.g. "NOAA19-20261212-1003"
    std::string Header; // empty without a header
    int SamplesPerSecond = 1;
    TPassLayout Layout;
    // Pass data lines between the header and the first line the reader pairs:
    // the recording before acquisition, which synchronisation skips.
    std::vector<TGeoSample> Padding;
    // Line i pairs with telemetry line i + 1, pass data line i + 1 after the padding.
    std::vector<TSimLine> Lines;
};

// Number of padding lines that bring pass data into step for this phase.
int PaddingLines(int SyncPhase);
// Telemetry lines the reader needs to find the pattern of this phase.
int MinSynchronisedLines(int SyncPhase);

// Draws the layout of a pass: a header or not, and the pattern's phase.
TPassLayout DrawLayout(std::mt19937_64& Random, double HeaderlessShare);

// The pass as one antenna heard it, every line with its truth. Raises
// EConversionFailure for a sample rate other than 1 or 2.
TSimPass SimulatePass(const TSky& Sky, const TSkyPass& Pass, const TAntennaModel& Antenna,
                      const TSimSettings& Settings, TPassLayout Layout, std::mt19937_64& Random);

// The random stream of one antenna's pass: the same for a seed, different for
// every antenna and pass.
std::mt19937_64 PassRandom(std::uint64_t Seed, std::size_t Antenna, std::size_t Pass);

// Every pass of one antenna, with layout and lines drawn from the seed, as
// WriteAntennaTree writes them. Raises EConversionFailure for bad settings.
std::vector<TSimPass> SimulateAntenna(const TSky& Sky, const std::vector<TSkyPass>& Passes,
                                      const TSimSettings& Settings, std::size_t Antenna);

std::string PassFileText(const TSimPass& Pass);
std::string TelemFileText(const TSimPass& Pass);

struct TSimSummary {
    int Antennas = 0;
    int Passes = 0;
    std::int64_t Lines = 0;
    std::int64_t Bytes = 0;
};

// Writes OutputFolder/<antenna name>/<prefix>pass.dat and ...telem.dat for
// every antenna and pass, making the folders. Raises EInOutError.
TSimSummary WriteAntennaTree(const TSimSettings& Settings);

} // namespace vantreo
