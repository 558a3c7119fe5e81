/*
 * Builds, merges and encodes the sparse result of one pass and the total of a whole record.
 * TPassAccumulator takes sample effects into dense scratch tables and remembers which cells were
 * touched. Take emits only those cells and the non-zero sums, and resets exactly those entries, so
 * the next pass starts clean. MergePassResult folds a result into TAntennaData by maximum, minimum
 * and sums; RecordTotal and MergeRecordTotal capture a record as whole grids plus sums and add it
 * back. The encoders write varint byte forms, and the decoders reject out-of-range, unordered,
 * truncated or trailing data, so that only in-bounds indexes reach a merge.
 */
#include "data/PassResult.h"

#include "components/ByteCodec.h"

#include <algorithm>
#include <type_traits>

namespace vantreo {

namespace {
// The grids are flat here, and a cell's index is column * size + row.
constexpr std::uint32_t ElevationCellCount = ElevationGridSize * ElevationGridSize;
constexpr std::uint32_t DistanceCellCount = DistanceGridSize * DistanceGridSize;
} // namespace

TPassAccumulator::TPassAccumulator()
    : FElevationGrid(ElevationCellCount, Untouched), FDistanceGrid(DistanceCellCount, Untouched) {
    // The indexes are set once and never reset, so Take can copy each entry out with its own
    // index.
    for (std::size_t E = 0; E < FElevations.size(); ++E)
        FElevations[E].Index = static_cast<std::uint8_t>(E);
    for (std::size_t K = 0; K < FAzimuths.size(); ++K) {
        FAzimuths[K].Index = static_cast<std::uint16_t>(K);
        // NoHorizon is the starting value, so the first sample's minimum replaces it.
        FAzimuths[K].Horizon = NoHorizon;
    }
}

void TPassAccumulator::Add(const TSampleEffect& Effect) {
    ++FSamples;
    const auto Snr = static_cast<std::int16_t>(Effect.Snr);
    // A cell remembered as touched the first time, so that Take visits only those.
    const auto Raise = [Snr](std::vector<std::int16_t>& Grid, std::vector<std::uint32_t>& Touched,
                             std::uint32_t Cell) {
        std::int16_t& Value = Grid[Cell];
        if (Value == Untouched)
            Touched.push_back(Cell);
        // A cell keeps the highest SNR of the pass.
        Value = std::max(Value, Snr);
    };
    Raise(FElevationGrid, FElevationTouched,
          std::uint32_t(Effect.ElevationX) * ElevationGridSize + Effect.ElevationY);
    Raise(FDistanceGrid, FDistanceTouched,
          std::uint32_t(Effect.DistanceX) * DistanceGridSize + Effect.DistanceY);

    const int E = Effect.ElevationIndex;
    TPassResult::TAzimuth& Az = FAzimuths[Effect.AzimuthIndex];
    // The horizon is the lowest elevation index seen at this azimuth.
    Az.Horizon = static_cast<std::uint8_t>(std::min<int>(Az.Horizon, E));
    ++Az.Samples;
    const std::int32_t W = SnrWeight(Effect.Snr);
    FElevations[static_cast<std::size_t>(E)].Weight += W;
    // W is widened before multiplying, so the product is formed in 64 bits.
    FElevations[static_cast<std::size_t>(E)].SnrSum += std::int64_t{W} * Effect.Snr;
    // Only elevation indexes 5 to 20 inclusive count toward the azimuth's Count and SnrSum.
    if (E >= 5 && E <= 20) {
        ++Az.Count;
        Az.SnrSum += Effect.Snr;
    }
}

TPassResult TPassAccumulator::Take() {
    TPassResult Result;
    Result.SampleCount = FSamples;
    FSamples = 0;
    const auto TakeCells = [](std::vector<std::uint32_t>& Touched, std::vector<std::int16_t>& Grid,
                              std::vector<TPassResult::TCell>& Into) {
        // Sorting gives the ascending order that TPassResult requires and that EncodeCells' gaps
        // depend on.
        std::sort(Touched.begin(), Touched.end());
        Into.reserve(Touched.size());
        for (const std::uint32_t Cell : Touched) {
            Into.push_back({Cell, static_cast<std::uint8_t>(Grid[Cell])});
            // Only the visited cells are reset, so clearing costs as much as the pass touched, not
            // the size of the table.
            Grid[Cell] = Untouched;
        }
        Touched.clear();
    };
    TakeCells(FElevationTouched, FElevationGrid, Result.ElevationCells);
    TakeCells(FDistanceTouched, FDistanceGrid, Result.DistanceCells);
    for (TPassResult::TElevation& E : FElevations) {
        // An entry is emitted only when its weight is non-zero; its index is kept for the next
        // pass.
        if (E.Weight != 0) {
            Result.Elevations.push_back(E);
            E.Weight = 0;
            E.SnrSum = 0;
        }
    }
    for (TPassResult::TAzimuth& A : FAzimuths) {
        // An azimuth with any sample is emitted and then restored to its starting state.
        if (A.Samples != 0) {
            Result.Azimuths.push_back(A);
            A.Horizon = NoHorizon;
            A.Samples = 0;
            A.Count = 0;
            A.SnrSum = 0;
        }
    }
    return Result;
}

void MergePassResult(const TPassResult& Result, TAntennaData& Antenna) {
    Antenna.SampleCount += Result.SampleCount;
    for (const TPassResult::TCell& Cell : Result.ElevationCells) {
        // The flat index splits back into column and row: index 725 in a grid of size 360 goes to
        // column 2, row 5.
        auto& Value =
            Antenna.ElevationGrid[Cell.Index / ElevationGridSize][Cell.Index % ElevationGridSize];
        Value = std::max(Value, static_cast<std::remove_reference_t<decltype(Value)>>(Cell.Snr));
    }
    for (const TPassResult::TCell& Cell : Result.DistanceCells) {
        auto& Value =
            Antenna.DistanceGrid[Cell.Index / DistanceGridSize][Cell.Index % DistanceGridSize];
        Value = std::max(Value, static_cast<std::remove_reference_t<decltype(Value)>>(Cell.Snr));
    }
    for (const TPassResult::TElevation& E : Result.Elevations) {
        Antenna.ElevWeight[E.Index] += E.Weight;
        Antenna.ElevSnrSum[E.Index] += E.SnrSum;
    }
    for (const TPassResult::TAzimuth& A : Result.Azimuths) {
        // The record's horizon takes the lower of its own value and the pass's value.
        Antenna.Horizon[A.Index] = std::min<std::int32_t>(Antenna.Horizon[A.Index], A.Horizon);
        Antenna.AzSampleCount[A.Index] += A.Samples;
        Antenna.AzCount[A.Index] += A.Count;
        Antenna.AzSnrSum[A.Index] += A.SnrSum;
    }
}

namespace {
template <typename TGrid>
std::vector<std::uint8_t> GridBytes(const TGrid& Grid) {
    std::vector<std::uint8_t> Bytes;
    // The buffer is reserved for the larger grid, so that one size fits either grid.
    Bytes.reserve(ElevationCellCount > DistanceCellCount ? ElevationCellCount : DistanceCellCount);
    // The grid is flattened column after column, the same order MergeGrid reads back and the flat
    // cell index uses.
    for (const auto& Column : Grid)
        Bytes.insert(Bytes.end(), Column.begin(), Column.end());
    return Bytes;
}

template <typename TGrid>
void MergeGrid(const std::vector<std::uint8_t>& Bytes, TGrid& Grid) {
    std::size_t At = 0;
    for (auto& Column : Grid)
        for (auto& Cell : Column)
            Cell = std::max(Cell, Bytes[At++]);
}
} // namespace

TRecordTotal RecordTotal(const TAntennaData& Antenna) {
    TRecordTotal Total;
    Total.ElevationGrid = GridBytes(Antenna.ElevationGrid);
    Total.DistanceGrid = GridBytes(Antenna.DistanceGrid);
    TPassResult& Sums = Total.Sums;
    Sums.SampleCount = Antenna.SampleCount;
    // Only non-zero entries are kept, as Take does, and in ascending index order, which
    // DecodePassResult requires.
    for (std::size_t E = 0; E < ElevationDegrees; ++E)
        if (Antenna.ElevWeight[E] != 0)
            Sums.Elevations.push_back(
                {static_cast<std::uint8_t>(E), Antenna.ElevWeight[E], Antenna.ElevSnrSum[E]});
    for (std::size_t K = 0; K < AzimuthCells; ++K)
        if (Antenna.AzSampleCount[K] != 0)
            Sums.Azimuths.push_back(
                {static_cast<std::uint16_t>(K), static_cast<std::uint8_t>(Antenna.Horizon[K]),
                 Antenna.AzSampleCount[K], Antenna.AzCount[K], Antenna.AzSnrSum[K]});
    return Total;
}

void MergeRecordTotal(const TRecordTotal& Total, TAntennaData& Antenna) {
    MergeGrid(Total.ElevationGrid, Antenna.ElevationGrid);
    MergeGrid(Total.DistanceGrid, Antenna.DistanceGrid);
    // Sums carries no cells, so this merge adds only the counts, sums and horizons.
    MergePassResult(Total.Sums, Antenna);
}

namespace {
void EncodeCells(TByteWriter& Out, const std::vector<TPassResult::TCell>& Cells) {
    // The count comes first, then each cell's gap from the one before; the first gap is the index
    // itself. Indexes 3, 7 and 8 are written as gaps 3, 4 and 1.
    Out.Var(Cells.size());
    std::uint32_t Previous = 0;
    for (const TPassResult::TCell& Cell : Cells) {
        Out.Var(Cell.Index - Previous);
        Out.U8(Cell.Snr);
        Previous = Cell.Index;
    }
}

// Cells in strictly ascending order below Limit, each SNR a possible one.
bool DecodeCells(TByteReader& In, std::uint32_t Limit, std::vector<TPassResult::TCell>& Cells) {
    const std::uint64_t Count = In.Var();
    // Each cell takes two bytes at least: a count beyond that is damage.
    if (In.Failed() || Count > In.Remaining() / 2 || Count > Limit)
        return false;
    Cells.resize(static_cast<std::size_t>(Count));
    std::uint64_t Index = 0;
    for (std::size_t I = 0; I < Cells.size(); ++I) {
        const std::uint64_t Gap = In.Var();
        // A zero gap after the first cell would repeat an index, and indexes must rise strictly.
        if (I > 0 && Gap == 0)
            return false;
        Index += Gap;
        const std::uint8_t Snr = In.U8();
        // SampleSnr(0) is used as the highest SNR a cell may hold.
        if (In.Failed() || Index >= Limit || Snr > SampleSnr(0))
            return false;
        Cells[I] = {static_cast<std::uint32_t>(Index), Snr};
    }
    return true;
}

// Sums fit 62 bits with room: the varint of a damaged one may not.
constexpr std::uint64_t SumLimit = std::uint64_t{1} << 62;
} // namespace

std::string EncodePassResult(const TPassResult& Result) {
    TByteWriter Out;
    Out.Var(static_cast<std::uint64_t>(Result.SampleCount));
    EncodeCells(Out, Result.ElevationCells);
    EncodeCells(Out, Result.DistanceCells);
    Out.Var(Result.Elevations.size());
    for (const TPassResult::TElevation& E : Result.Elevations) {
        Out.U8(E.Index);
        Out.Var(static_cast<std::uint64_t>(E.Weight));
        Out.Var(static_cast<std::uint64_t>(E.SnrSum));
    }
    Out.Var(Result.Azimuths.size());
    for (const TPassResult::TAzimuth& A : Result.Azimuths) {
        Out.Var(A.Index);
        Out.U8(A.Horizon);
        Out.Var(static_cast<std::uint64_t>(A.Samples));
        Out.Var(static_cast<std::uint64_t>(A.Count));
        Out.Var(static_cast<std::uint64_t>(A.SnrSum));
    }
    // The writer's buffer is moved out rather than copied.
    return std::move(Out.Data());
}

std::optional<TPassResult> DecodePassResult(std::string_view Data) {
    TByteReader In(Data);
    TPassResult Result;
    // A failed read inside this lambda is not checked here; the In.Failed() test before returning
    // rejects it.
    const auto Sum = [&In](std::int64_t& Into) {
        const std::uint64_t Value = In.Var();
        Into = static_cast<std::int64_t>(Value);
        return Value < SumLimit;
    };
    if (!Sum(Result.SampleCount) || !DecodeCells(In, ElevationCellCount, Result.ElevationCells) ||
        !DecodeCells(In, DistanceCellCount, Result.DistanceCells))
        return std::nullopt;

    const std::uint64_t Elevations = In.Var();
    // An entry count above the table size cannot come from a valid encoding.
    if (In.Failed() || Elevations > ElevationDegrees)
        return std::nullopt;
    int Previous = -1;
    for (std::uint64_t I = 0; I < Elevations; ++I) {
        TPassResult::TElevation E;
        E.Index = In.U8();
        // Previous holds the last index, so each index must be strictly above it.
        if (E.Index >= ElevationDegrees || E.Index <= Previous || !Sum(E.Weight) || !Sum(E.SnrSum))
            return std::nullopt;
        Previous = E.Index;
        Result.Elevations.push_back(E);
    }

    const std::uint64_t Azimuths = In.Var();
    if (In.Failed() || Azimuths > AzimuthCells)
        return std::nullopt;
    Previous = -1;
    for (std::uint64_t I = 0; I < Azimuths; ++I) {
        TPassResult::TAzimuth A;
        const std::uint64_t Index = In.Var();
        A.Horizon = In.U8();
        // The index is range-checked first, and short-circuiting means int(Index) is taken only
        // below AzimuthCells. The horizon must be a valid elevation index.
        if (Index >= AzimuthCells || int(Index) <= Previous || A.Horizon >= ElevationDegrees ||
            !Sum(A.Samples) || !Sum(A.Count) || !Sum(A.SnrSum))
            return std::nullopt;
        A.Index = static_cast<std::uint16_t>(Index);
        Previous = A.Index;
        Result.Azimuths.push_back(A);
    }
    // Both a read past the end and leftover bytes make the data invalid.
    if (In.Failed() || !In.AtEnd())
        return std::nullopt;
    return Result;
}

namespace {
// How a total keeps its grids: whole, or as lists of the cells raised while
// those are the shorter (a folder of a few passes covers little of the sky).
constexpr char WholeGrids = 'W';
constexpr char CellLists = 'C';
constexpr std::size_t GridCells = ElevationCellCount + DistanceCellCount;
// A listed cell takes a gap and an SNR: three bytes at most, mostly two.
constexpr std::size_t ListedCellBytes = 3;

void ListCells(const std::vector<std::uint8_t>& Grid, std::vector<TPassResult::TCell>& Cells) {
    for (std::size_t I = 0; I < Grid.size(); ++I)
        if (Grid[I] != 0)
            Cells.push_back({static_cast<std::uint32_t>(I), Grid[I]});
}

std::vector<std::uint8_t> GridOf(const std::vector<TPassResult::TCell>& Cells, std::size_t Size) {
    std::vector<std::uint8_t> Grid(Size, 0);
    for (const TPassResult::TCell& Cell : Cells)
        Grid[Cell.Index] = Cell.Snr;
    return Grid;
}
} // namespace

std::string EncodeRecordTotal(const TRecordTotal& Total) {
    const auto Raised = [](const std::vector<std::uint8_t>& Grid) {
        return static_cast<std::size_t>(
            std::count_if(Grid.begin(), Grid.end(), [](std::uint8_t Snr) { return Snr != 0; }));
    };
    // The list form is chosen when its upper-bound size, three bytes per raised cell, is below the
    // whole form's one byte per cell of both grids.
    if ((Raised(Total.ElevationGrid) + Raised(Total.DistanceGrid)) * ListedCellBytes < GridCells) {
        TPassResult Listed = Total.Sums;
        ListCells(Total.ElevationGrid, Listed.ElevationCells);
        ListCells(Total.DistanceGrid, Listed.DistanceCells);
        // The output is the tag byte followed by a pass result whose cell lists carry the grids.
        return CellLists + EncodePassResult(Listed);
    }
    std::string Data(1, WholeGrids);
    Data.append(Total.ElevationGrid.begin(), Total.ElevationGrid.end());
    Data.append(Total.DistanceGrid.begin(), Total.DistanceGrid.end());
    // The output is the tag byte, the raw bytes of both grids, then the sums encoded without
    // cells.
    return Data + EncodePassResult(Total.Sums);
}

std::optional<TRecordTotal> DecodeRecordTotal(std::string_view Data) {
    if (Data.empty())
        return std::nullopt;
    const char Form = Data.front();
    Data.remove_prefix(1);
    TRecordTotal Total;
    if (Form == CellLists) {
        std::optional<TPassResult> Listed = DecodePassResult(Data);
        if (!Listed)
            return std::nullopt;
        Total.ElevationGrid = GridOf(Listed->ElevationCells, ElevationCellCount);
        Total.DistanceGrid = GridOf(Listed->DistanceCells, DistanceCellCount);
        // The cells now live in the grids, and Sums must hold none.
        Listed->ElevationCells.clear();
        Listed->DistanceCells.clear();
        Total.Sums = std::move(*Listed);
        return Total;
    }
    // The whole form needs at least one byte for each cell of both grids.
    if (Form != WholeGrids || Data.size() < GridCells)
        return std::nullopt;
    const auto Cells = Data.substr(0, GridCells);
    // Every cell an SNR a sample can have.
    const auto Highest = static_cast<std::uint8_t>(SampleSnr(0));
    if (std::any_of(Cells.begin(), Cells.end(),
                    [Highest](char C) { return static_cast<std::uint8_t>(C) > Highest; }))
        return std::nullopt;
    std::optional<TPassResult> Sums = DecodePassResult(Data.substr(GridCells));
    // In the whole form the grids travel as raw bytes, so encoded cells here mean damage.
    if (!Sums || !Sums->ElevationCells.empty() || !Sums->DistanceCells.empty())
        return std::nullopt;
    Total.ElevationGrid.assign(Cells.begin(), Cells.begin() + ElevationCellCount);
    Total.DistanceGrid.assign(Cells.begin() + ElevationCellCount, Cells.end());
    Total.Sums = std::move(*Sums);
    return Total;
}

} // namespace vantreo
