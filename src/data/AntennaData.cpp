/*
 * Turns noise samples, each an azimuth, elevation and noise value, into per-antenna statistics.
 * SampleEffect, or the caching TSampleGeometry, computes a TSampleEffect with grid cells, SNR and
 * angle indices. ApplyEffect then folds that into a TAntennaData: both grids keep the highest SNR
 * per cell, and Horizon keeps the lowest elevation index per azimuth cell. Running sums give
 * weighted per-elevation and unweighted per-azimuth mean SNR.
 */
#include "data/AntennaData.h"

#include "components/Text.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace vantreo {

namespace {
constexpr std::int32_t MinNoise = 20;
constexpr std::int32_t UnitNoise = 16384;

// The SNR of every noise value from 0 to 16383, computed once with the very
// formula below, so the table is exact by construction.
struct TSnrTable {
    // Entries 0 to 19 repeat the entry for 20, the largest: 20 log10(16384 / 20) is about 58.3,
    // which rounds to 58.
    std::array<std::int8_t, UnitNoise> Snr{};
    TSnrTable() {
        for (std::int32_t N = 0; N < UnitNoise; ++N) {
            const std::int32_t Clamped = std::max(N, MinNoise);
            const double Value = RoundHalfEven(20.0 * std::log10(double(UnitNoise) / Clamped));
            Snr[static_cast<std::size_t>(N)] = static_cast<std::int8_t>(Value < 0 ? 0 : Value);
        }
    }
};
const TSnrTable SnrTable;
} // namespace

std::int32_t SampleSnr(std::int32_t Noise) {
    if (Noise >= UnitNoise)
        return 0; // 20 log10 of a ratio of at most 1 is never positive
    if (Noise < MinNoise)
        Noise = MinNoise;
    return SnrTable.Snr[static_cast<std::size_t>(Noise)];
}

std::int32_t SnrWeight(std::int32_t Snr) {
    if (Snr >= 40)
        return 4;
    if (Snr >= 30)
        return 3;
    if (Snr >= 20)
        return 2;
    return 1;
}

double GroundDistance(double Elevation) {
    // T is the angle at the observer between the line to the Earth's centre and the line of sight.
    // The law of sines gives B, the angle where that line meets the sphere of OrbitRadiusKm. G,
    // the remaining central angle, times EarthRadiusKm is the arc; 90 degrees gives about 0.
    const double E = Elevation * 2 * std::numbers::pi / 360;
    const double T = E + std::numbers::pi / 2;
    const double B = std::asin(std::sin(T) * EarthRadiusKm / OrbitRadiusKm);
    const double G = std::numbers::pi - (T + B);
    return EarthRadiusKm * G;
}

int AzimuthIndex(double Azimuth) {
    return RoundClamped(Azimuth, 0, AzimuthCells - 1);
}

int ElevationIndex(double Elevation) {
    return RoundClamped(Elevation, 0, ElevationDegrees - 1);
}

namespace {
std::optional<double> Mean(std::int64_t Sum, std::int64_t Count) {
    // No samples gives no mean rather than a division by zero.
    if (Count <= 0)
        return std::nullopt;
    return static_cast<double>(Sum) / static_cast<double>(Count);
}
} // namespace

TAntennaData::TAntennaData() {
    Reset();
}

std::optional<double> TAntennaData::ElevationMean(int Elevation) const {
    const auto I = static_cast<std::size_t>(Elevation);
    return Mean(ElevSnrSum.at(I), ElevWeight.at(I));
}

std::optional<double> TAntennaData::AzimuthMean(int Azimuth) const {
    const auto I = static_cast<std::size_t>(Azimuth);
    return Mean(AzSnrSum.at(I), AzCount.at(I));
}

void TAntennaData::Reset() {
    SampleCount = 0;
    // Horizon only ever decreases from NoHorizon in ApplyEffect.
    Horizon.fill(NoHorizon);
    ElevationGrid.Clear();
    DistanceGrid.Clear();
    ElevSnrSum.fill(0);
    ElevWeight.fill(0);
    AzSnrSum.fill(0);
    AzCount.fill(0);
    AzSampleCount.fill(0);
}

namespace {
TSampleGeometry::TAzimuthTerms AzimuthTerms(double Azimuth) {
    const double A = Azimuth * 2 * std::numbers::pi / 360;
    return {std::sin(A), std::cos(A), static_cast<std::uint16_t>(AzimuthIndex(Azimuth))};
}

TSampleGeometry::TElevationTerms ElevationTerms(double Elevation) {
    // Elevation 90 maps to radius 0, the grid centre, and 0 maps to ElevationGridRadius; 45 gives
    // half of it.
    return {(1 - Elevation / 90) * ElevationGridRadius,
            GroundDistance(Elevation) / KmPerDistanceCell,
            static_cast<std::uint8_t>(ElevationIndex(Elevation))};
}

TSampleEffect EffectOf(const TSampleGeometry::TAzimuthTerms& A,
                       const TSampleGeometry::TElevationTerms& E, std::int32_t Noise) {
    TSampleEffect Effect;
    // Elevations above 90 degrees land beyond the zenith; their cell is clamped
    // so that nothing is ever written outside the grid.
    const double R = E.ElevationRadius;
    // x grows with the sine and y shrinks with the cosine, so azimuth 0 gives the smallest y on
    // the centre column.
    Effect.ElevationX = static_cast<std::uint16_t>(
        ClampWhole(ElevationGridRadius + RoundHalfEven(R * A.Sin), 0, ElevationGridSize - 1));
    Effect.ElevationY = static_cast<std::uint16_t>(
        ClampWhole(ElevationGridRadius - RoundHalfEven(R * A.Cos), 0, ElevationGridSize - 1));
    Effect.Snr = static_cast<std::uint8_t>(SampleSnr(Noise));

    const double Rd = E.DistanceRadius;
    const int Dx = RoundClamped(Rd * A.Sin, -DistanceGridRadius, DistanceGridRadius);
    const int Dy = ClampWhole(-RoundHalfEven(Rd * A.Cos), -DistanceGridRadius, DistanceGridRadius);
    // Offsets within ±DistanceGridRadius shift into indices 0 to twice that radius.
    Effect.DistanceX = static_cast<std::uint16_t>(Dx + DistanceGridRadius);
    Effect.DistanceY = static_cast<std::uint16_t>(Dy + DistanceGridRadius);

    Effect.ElevationIndex = E.Index;
    Effect.AzimuthIndex = A.Index;
    return Effect;
}

// Table slot of an angle: its nearest hundredth of a degree, so that the
// angles a recording writes never share one, and neighbouring samples use
// neighbouring slots. Any other angle hashes its bits.
std::size_t SlotOf(double Angle, std::size_t Size) {
    // Example: 45.5 degrees gives 4550.5, slot 4550 when the table is larger. Negative, too large
    // and NaN angles fail this test and are hashed from the upper bits of their product.
    const double Hundredths = Angle * 100 + 0.5;
    if (Hundredths >= 0 && Hundredths < double(Size))
        return static_cast<std::size_t>(Hundredths);
    const auto Bits = std::bit_cast<std::uint64_t>(Angle);
    return static_cast<std::size_t>((Bits * 0x9E3779B97F4A7C15ULL) >> 40) % Size;
}

// No parsed number has these bits (a NaN), so an empty slot never matches.
constexpr std::uint64_t NoAngle = 0x7FF8DEADBEEF0000ULL;
} // namespace

TSampleEffect SampleEffect(double Azimuth, double Elevation, std::int32_t Noise) {
    return EffectOf(AzimuthTerms(Azimuth), ElevationTerms(Elevation), Noise);
}

TSampleGeometry::TSampleGeometry()
    : FAzimuths(AzimuthSlots, {NoAngle, {}}), FElevations(ElevationSlots, {NoAngle, {}}) {}

TSampleEffect TSampleGeometry::Effect(double Azimuth, double Elevation, std::int32_t Noise) {
    // Each slot caches one angle's terms, keyed by its exact bits. Another angle in the same slot
    // replaces them, so the result always equals SampleEffect's.
    TAzimuthSlot& A = FAzimuths[SlotOf(Azimuth, AzimuthSlots)];
    if (A.Key != std::bit_cast<std::uint64_t>(Azimuth))
        A = {std::bit_cast<std::uint64_t>(Azimuth), AzimuthTerms(Azimuth)};
    TElevationSlot& E = FElevations[SlotOf(Elevation, ElevationSlots)];
    if (E.Key != std::bit_cast<std::uint64_t>(Elevation))
        E = {std::bit_cast<std::uint64_t>(Elevation), ElevationTerms(Elevation)};
    return EffectOf(A.Terms, E.Terms, Noise);
}

void TAntennaData::AddSample(double Azimuth, double Elevation, std::int32_t Noise) {
    ApplyEffect(SampleEffect(Azimuth, Elevation, Noise));
}

void TAntennaData::ApplyEffect(const TSampleEffect& Effect) {
    ++SampleCount;
    const std::int32_t Snr = Effect.Snr;
    std::uint8_t& ElevCell = ElevationGrid[Effect.ElevationX][Effect.ElevationY];
    if (ElevCell < Effect.Snr)
        ElevCell = Effect.Snr;
    std::uint8_t& DistCell = DistanceGrid[Effect.DistanceX][Effect.DistanceY];
    if (DistCell < Effect.Snr)
        DistCell = Effect.Snr;

    const int E = Effect.ElevationIndex;
    const std::size_t K = Effect.AzimuthIndex;
    // Every accepted sample counts for the horizon, whatever its SNR.
    if (E < Horizon[K])
        Horizon[K] = E;
    ++AzSampleCount[K];

    // Example: SNR 35 weighs 3, adding 105 to ElevSnrSum and 3 to ElevWeight.
    const std::int32_t W = SnrWeight(Snr);
    ElevWeight[static_cast<std::size_t>(E)] += W;
    ElevSnrSum[static_cast<std::size_t>(E)] += std::int64_t{W} * Snr;

    // The azimuth mean uses only elevations 5 to 20, unweighted, while AzSampleCount counts every
    // sample.
    if (E >= 5 && E <= 20) {
        ++AzCount[K];
        AzSnrSum[K] += Snr;
    }
}

void TAntennaData::ReleaseGrids() {
    ElevationGrid.Release();
    DistanceGrid.Release();
}

std::unique_ptr<TAntennaData> TAntennaData::Copy() const {
    auto Same = std::make_unique<TAntennaData>();
    Same->Name = Name;
    Same->ColourNumber = ColourNumber;
    Same->Horizon = Horizon;
    Same->ElevationGrid = ElevationGrid.Copy();
    Same->DistanceGrid = DistanceGrid.Copy();
    Same->ElevSnrSum = ElevSnrSum;
    Same->ElevWeight = ElevWeight;
    Same->AzSnrSum = AzSnrSum;
    Same->AzCount = AzCount;
    Same->AzSampleCount = AzSampleCount;
    Same->SampleCount = SampleCount;
    return Same;
}

TAntennaList::~TAntennaList() {
    // Popping from the back destroys the antennas in reverse order of addition.
    while (!FItems.empty())
        FItems.pop_back();
}

TAntennaData& TAntennaList::Add(std::unique_ptr<TAntennaData> Item) {
    FItems.push_back(std::move(Item));
    // The reference stays valid while the item is listed: the antenna has its own allocation, and
    // only the pointer moves when the list grows.
    return *FItems.back();
}

void TAntennaList::Delete(int Index) {
    // Destroys the antenna at Index; later ones move down by one.
    FItems.erase(FItems.begin() + Index);
}

} // namespace vantreo
