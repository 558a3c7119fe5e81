#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantreo {

constexpr int AzimuthCells = 360;
constexpr int ElevationDegrees = 91;
constexpr int ElevationGridSize = 360;
// The zenith's cell in both directions, and the horizon ring's radius.
constexpr int ElevationGridRadius = ElevationGridSize / 2;
constexpr int DistanceGridRadius = 200;
constexpr int DistanceGridSize = 2 * DistanceGridRadius + 1;
constexpr int NoHorizon = 100;
constexpr double EarthRadiusKm = 6378.0;
constexpr double OrbitRadiusKm = 7223.0;
constexpr double KmPerDistanceCell = 15.0;

// SNR in whole dB of a telemetry noise value: 58 for 20 and below, 0 from 16384.
std::int32_t SampleSnr(std::int32_t Noise);
// Weight of an SNR in the elevation averages: 1, 2, 3 or 4.
std::int32_t SnrWeight(std::int32_t Snr);
// Ground distance in km to the point below a satellite seen at Elevation degrees.
double GroundDistance(double Elevation);

// Azimuth index: Round(A) clamped to 0..359, without wrap-around.
int AzimuthIndex(double Azimuth);
// Elevation index: Round(E) clamped to 0..90.
int ElevationIndex(double Elevation);

// Where one accepted sample lands in a record and what it brings: everything
// AddSample works out from the sample alone (the trigonometry), so that it can
// be computed away from the record and applied to it later, in order.
struct TSampleEffect {
    std::uint16_t ElevationX = 0;
    std::uint16_t ElevationY = 0;
    // DistanceGrid cell, counted from the grid's corner (-200, -200).
    std::uint16_t DistanceX = 0;
    std::uint16_t DistanceY = 0;
    std::uint16_t AzimuthIndex = 0;
    std::uint8_t ElevationIndex = 0;
    std::uint8_t Snr = 0;
};

TSampleEffect SampleEffect(double Azimuth, double Elevation, std::int32_t Noise);

// SampleEffect for many samples: remembers what each angle seen decides alone
// (its trigonometry, radii and index).
// Recordings write angles with two decimals, so an archive holds at most
// 36,000 azimuths and 9,000 elevations, each of which gets a slot of its own;
// other angles share slots. A remembered result is the very result of the
// same computation: the slot keeps the exact bits of its angle.
class TSampleGeometry {
public:
    // What an azimuth alone decides.
    struct TAzimuthTerms {
        double Sin = 0;
        double Cos = 0;
        std::uint16_t Index = 0;
    };
    // What an elevation alone decides: radii in both grids and its index.
    struct TElevationTerms {
        double ElevationRadius = 0;
        double DistanceRadius = 0;
        std::uint8_t Index = 0;
    };

    TSampleGeometry();
    TSampleEffect Effect(double Azimuth, double Elevation, std::int32_t Noise);

private:
    // Hundredths of a degree from 0 to 360 and to 90.
    static constexpr std::size_t AzimuthSlots = 36001;
    static constexpr std::size_t ElevationSlots = 9001;
    // Key: the bits of the angle.
    struct TAzimuthSlot {
        std::uint64_t Key;
        TAzimuthTerms Terms;
    };
    struct TElevationSlot {
        std::uint64_t Key;
        TElevationTerms Terms;
    };
    std::vector<TAzimuthSlot> FAzimuths;
    std::vector<TElevationSlot> FElevations;
};

// A square table of best SNRs, [x][y], on the heap, so that a record can let
// go of it once its files are written. An SNR (0 to 58 dB) fits a byte.
template <int Size>
class TSnrGrid {
public:
    using TColumn = std::array<std::uint8_t, Size>;

    TSnrGrid() : FCells(std::make_unique<std::array<TColumn, Size>>()) {}

    TColumn& operator[](std::size_t X) { return (*FCells)[X]; }
    const TColumn& operator[](std::size_t X) const { return (*FCells)[X]; }
    auto begin() { return FCells->begin(); }
    auto end() { return FCells->end(); }
    auto begin() const { return FCells->cbegin(); }
    auto end() const { return FCells->cend(); }

    // Every cell 0, the table made anew when it was let go.
    void Clear() {
        if (!FCells)
            FCells = std::make_unique<std::array<TColumn, Size>>();
        for (TColumn& Column : *FCells)
            Column.fill(0);
    }
    bool Held() const { return FCells != nullptr; }
    void Release() { FCells.reset(); }
    // A table of its own with the same cells, or none when this holds none.
    TSnrGrid Copy() const {
        TSnrGrid Same;
        if (FCells)
            *Same.FCells = *FCells;
        else
            Same.Release();
        return Same;
    }

    friend bool operator==(const TSnrGrid& A, const TSnrGrid& B) { return *A.FCells == *B.FCells; }

private:
    std::unique_ptr<std::array<TColumn, Size>> FCells;
};

// The statistics of one antenna, accumulated sample by sample. Every table is
// fixed in size: accumulating allocates nothing.
class TAntennaData {
public:
    TAntennaData();
    virtual ~TAntennaData() = default;
    TAntennaData(const TAntennaData&) = delete;
    TAntennaData& operator=(const TAntennaData&) = delete;

    void Reset();
    void AddSample(double Azimuth, double Elevation, std::int32_t Noise);
    // Accumulates a sample from its effect: integer work only.
    void ApplyEffect(const TSampleEffect& Effect);

    // The weighted mean SNR at elevation degree 0..90 and the mean SNR at
    // azimuth degree 0..359 (elevations 5 to 20); none where nothing counted.
    std::optional<double> ElevationMean(int Elevation) const;
    std::optional<double> AzimuthMean(int Azimuth) const;

    // DistanceGrid is indexed from -200; these read and write it by signed cell.
    std::uint8_t& DistanceCell(int X, int Y) {
        return DistanceGrid[static_cast<std::size_t>(X + DistanceGridRadius)]
                           [static_cast<std::size_t>(Y + DistanceGridRadius)];
    }
    std::int32_t DistanceCell(int X, int Y) const {
        return DistanceGrid[static_cast<std::size_t>(X + DistanceGridRadius)]
                           [static_cast<std::size_t>(Y + DistanceGridRadius)];
    }

    // Lets go of the two grids, which hold nearly all of a record's memory,
    // once whatever needs them has been written: what remains (name,
    // horizon, curves) is all the charts and the summaries read. Reset makes
    // them anew.
    void ReleaseGrids();
    bool HoldsGrids() const { return ElevationGrid.Held(); }

    // A record of its own with every field of this one (grids when held):
    // what another thread may read while this one goes on. A new field of
    // the record is copied here too.
    std::unique_ptr<TAntennaData> Copy() const;

    std::string Name;
    // Picks the colour of the antenna's curves: its folder's place among the
    // folders of the walk that hold pass files, so that the colour stays when
    // a folder before it yields no sample. -1 leaves it to the antenna number.
    int ColourNumber = -1;
    std::array<std::int32_t, AzimuthCells> Horizon;
    // [x][y]: x grows east, y grows south; [180][180] is the zenith.
    TSnrGrid<ElevationGridSize> ElevationGrid;
    // [x + 200][y + 200]: one cell per 15 km, the antenna at the centre.
    TSnrGrid<DistanceGridSize> DistanceGrid;
    // Sums and counts are 64-bit: years of recordings would overflow 32 bits.
    std::array<std::int64_t, ElevationDegrees> ElevSnrSum;
    std::array<std::int64_t, ElevationDegrees> ElevWeight;
    std::array<std::int64_t, AzimuthCells> AzSnrSum;
    std::array<std::int64_t, AzimuthCells> AzCount;
    // Accepted samples per azimuth index at any elevation: tells a measured
    // horizon from sky that no pass crossed.
    std::array<std::int64_t, AzimuthCells> AzSampleCount;
    std::int64_t SampleCount = 0;
};

// The antennas of one reload in antenna-number order; owns its records.
class TAntennaList {
public:
    TAntennaList() = default;
    ~TAntennaList();
    TAntennaList(const TAntennaList&) = delete;
    TAntennaList& operator=(const TAntennaList&) = delete;

    TAntennaData& Add(std::unique_ptr<TAntennaData> Item);
    int Count() const { return static_cast<int>(FItems.size()); }
    TAntennaData& Items(int Index) { return *FItems.at(static_cast<std::size_t>(Index)); }
    const TAntennaData& Items(int Index) const {
        return *FItems.at(static_cast<std::size_t>(Index));
    }
    TAntennaData& Last() { return *FItems.back(); }
    void Delete(int Index);

private:
    std::vector<std::unique_ptr<TAntennaData>> FItems;
};

} // namespace vantreo
