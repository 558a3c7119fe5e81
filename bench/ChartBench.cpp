// One repaint of all three charts for ten antennas with full tables: the frame,
// grid, ticks and every curve, plain and smoothed azimuth alike.
#include "data/AntennaData.h"
#include "plots/ChartGeometry.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace {

struct TChartFixture {
    vantreo::TAntennaList Antennas;

    TChartFixture() {
        for (int N = 0; N < 10; ++N) {
            auto A = std::make_unique<vantreo::TAntennaData>();
            A->Name = "Antenna " + std::to_string(N);
            // Every degree filled, so that every curve has its full length.
            for (std::size_t E = 0; E < A->ElevWeight.size(); ++E) {
                A->ElevWeight[E] = 300 + std::int64_t(E) * 7 + N;
                A->ElevSnrSum[E] = A->ElevWeight[E] * (10 + std::int64_t(E) * 40 / 90);
            }
            for (std::size_t Az = 0; Az < A->AzCount.size(); ++Az) {
                A->AzCount[Az] = 50 + std::int64_t((Az * 13 + std::size_t(N)) % 40);
                A->AzSnrSum[Az] = A->AzCount[Az] * (20 + std::int64_t((Az * 7) % 25));
            }
            Antennas.Add(std::move(A));
        }
    }
};

void AllChartsTenAntennas(benchmark::State& State) {
    static const TChartFixture Fixture;
    const bool Smooth = State.range(0) != 0;
    for (auto _ : State) {
        const vantreo::TChartFrame Frame = vantreo::ChartFrame(505, 257, 33, 13);
        auto Distance = vantreo::DistanceChart(Fixture.Antennas, Frame, 0);
        auto Elevation = vantreo::ElevationChart(Fixture.Antennas, Frame, 0);
        auto Azimuth = vantreo::AzimuthChart(Fixture.Antennas, Frame, Smooth, 0);
        benchmark::DoNotOptimize(Distance);
        benchmark::DoNotOptimize(Elevation);
        benchmark::DoNotOptimize(Azimuth);
    }
    State.SetItemsProcessed(State.iterations() * Fixture.Antennas.Count());
}
BENCHMARK(AllChartsTenAntennas)->ArgName("smooth")->Arg(0)->Arg(1);

} // namespace
