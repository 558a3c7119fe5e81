// Painting the three charts with ten well-filled antennas, as the window does.
#include "window/ChartPainter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace {

// Builds the ten antennas on the first call and keeps them in a function-local static for the rest
// of the run, so no benchmark times the filling. Each antenna gets 360 azimuths times 30
// elevations (1.4, 4.4 up to 88.4), which is 10800 samples. Azimuths are shifted by 0.3 degree per
// antenna so the ten curves differ, and the third value stays between 100 and 1599.
const vantreo::TAntennaList& TenAntennas() {
    static const auto List = [] {
        auto Antennas = std::make_unique<vantreo::TAntennaList>();
        for (int N = 0; N < 10; ++N) {
            // The record is filled through the reference that Add returns, after the list has
            // taken ownership of it.
            auto& A = Antennas->Add(std::make_unique<vantreo::TAntennaData>());
            A.Name = "Antenna " + std::to_string(N);
            for (int Az = 0; Az < 360; ++Az)
                for (int El = 1; El <= 90; El += 3)
                    A.AddSample(Az + 0.3 * N, El + 0.4, 100 + (Az * 7 + El * 13 + N) % 1500);
        }
        return Antennas;
    }();
    return *List;
}

// One 505 by 257 image is reused by every iteration. Each iteration refills it with light grey so
// that every paint starts from the same background. It also opens a fresh QPainter, which ends
// with the iteration's scope, so setting up and ending the painter are part of the timing.
template <typename TPaint>
void PaintRepeatedly(benchmark::State& State, TPaint Paint) {
    const auto& Antennas = TenAntennas();
    QImage Image(505, 257, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        Image.fill(Qt::lightGray);
        QPainter Canvas(&Image);
        Paint(Canvas, Antennas);
    }
    // One chart is painted per iteration.
    State.SetItemsProcessed(State.iterations());
}

void PaintDistance(benchmark::State& State) {
    PaintRepeatedly(State, [](QPainter& C, const auto& A) {
        vantreo::PaintChart(C, vantreo::TChartKind::ckDistance, A, 0, 60, false);
    });
}
BENCHMARK(PaintDistance)->Unit(benchmark::kMillisecond);

void PaintElevation(benchmark::State& State) {
    PaintRepeatedly(State, [](QPainter& C, const auto& A) {
        vantreo::PaintChart(C, vantreo::TChartKind::ckElevation, A, 0, 60, false);
    });
}
BENCHMARK(PaintElevation)->Unit(benchmark::kMillisecond);

void PaintAzimuthSmoothed(benchmark::State& State) {
    // Differs from the two benchmarks above only in the chart kind and in the last argument, which
    // is true here.
    PaintRepeatedly(State, [](QPainter& C, const auto& A) {
        vantreo::PaintChart(C, vantreo::TChartKind::ckAzimuth, A, 0, 60, true);
    });
}
BENCHMARK(PaintAzimuthSmoothed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Fonts need an application; no display is needed for painting an image.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application exists before any benchmark runs, since painting text needs it.
    // benchmark::Initialize then reads its own flags from the same arguments.
    QApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
