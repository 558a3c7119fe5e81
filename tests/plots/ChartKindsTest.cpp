#include "plots/ChartKinds.h"

#include "plots/Readout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vantreo {
namespace {

// The window's box as laid out: a 505 x 257 box, 13-pixel text.
const TChartFrame Window = ChartFrame(505, 257, 33, 13);
// A frame where an SNR of whole dB lies on a whole row: y = 60 - SNR.
const TChartFrame Rows{0, 360, 0, 60, 13, 400, 70};

TEST(ChartKinds, EveryKindHasOneRowInExportOrder) {
    // The base names are the exported pictures' file names, the titles the
    // read-outs' first words: both are seen outside the program.
    const struct {
        TChartKind Kind;
        std::string Title, BaseName;
    } Expected[] = {
        {TChartKind::ckDistance, "Distance", "distance-chart"},
        {TChartKind::ckElevation, "Elevation", "elevation-chart"},
        {TChartKind::ckAzimuth, "Azimuth", "azimuth-chart"},
    };
    ASSERT_EQ(ChartKinds().size(), std::size(Expected));
    std::set<std::string> Titles, BaseNames;
    for (std::size_t I = 0; I < std::size(Expected); ++I) {
        const TChartKindInfo& Row = ChartKinds()[I];
        EXPECT_EQ(Row.Kind, Expected[I].Kind) << I;
        EXPECT_EQ(&ChartKindInfo(Row.Kind), &Row) << I;
        EXPECT_EQ(Row.Title, Expected[I].Title);
        EXPECT_EQ(Row.BaseName, Expected[I].BaseName);
        Titles.insert(Row.Title);
        BaseNames.insert(Row.BaseName);
    }
    EXPECT_EQ(Titles.size(), std::size(Expected));
    EXPECT_EQ(BaseNames.size(), std::size(Expected));
}

TEST(ChartKinds, AbscissaSpansThePlotAndReadsBack) {
    for (const TChartKindInfo& Row : ChartKinds()) {
        const int First = Row.Ticks.First;
        const int Last = Row.Ticks.First + Row.Ticks.Step * (Row.Ticks.Count - 1);
        // The first and last ticks stand on the plot's edges.
        EXPECT_EQ(Row.ToX(Window.Left, Window.Right, First), Window.Left) << Row.Title;
        EXPECT_EQ(Row.ToX(Window.Left, Window.Right, Last), Window.Right) << Row.Title;
        EXPECT_DOUBLE_EQ(Row.FromX(Window.Left, Window.Right, Window.Left), First) << Row.Title;
        EXPECT_DOUBLE_EQ(Row.FromX(Window.Left, Window.Right, Window.Right), Last) << Row.Title;
        // The read-outs' inverse lands on the column it came from.
        for (int X = Window.Left; X <= Window.Right; ++X)
            ASSERT_EQ(Row.ToX(Window.Left, Window.Right, Row.FromX(Window.Left, Window.Right, X)),
                      X)
                << Row.Title;
        // The layout tries the steps from the densest; the widest still
        // labels both ends of the axis.
        EXPECT_EQ(Row.LabelMultiples.front(), 1) << Row.Title;
        EXPECT_EQ(std::adjacent_find(Row.LabelMultiples.begin(), Row.LabelMultiples.end(),
                                     std::greater_equal<>()),
                  Row.LabelMultiples.end())
            << Row.Title;
        const int Widest = std::abs(Row.Ticks.Step) * Row.LabelMultiples.back();
        EXPECT_EQ(First % Widest, 0) << Row.Title;
        EXPECT_EQ(Last % Widest, 0) << Row.Title;
    }
}

// Sharp steps between neighbouring degrees, so that smoothing moves every
// inner point by many rows.
std::unique_ptr<TAntennaData> JaggedAntenna() {
    auto A = std::make_unique<TAntennaData>();
    for (std::size_t E = 0; E < A->ElevWeight.size(); E += 3) {
        A->ElevWeight[E] = 2;
        A->ElevSnrSum[E] = E % 2 == 0 ? 20 : 100; // means of 10 and 50 dB
    }
    for (std::size_t Az = 0; Az < A->AzCount.size(); Az += 7) {
        A->AzCount[Az] = 1;
        A->AzSnrSum[Az] = (Az % 2 == 0 ? 12 : 47);
    }
    return A;
}

TEST(ChartKinds, DrawnCurveRunsThroughTheReadOutValues) {
    // What the pointer reads is what is drawn: the row's curve and the
    // values of CurveValues agree point by point, plain and smoothed.
    const std::unique_ptr<TAntennaData> Jagged = JaggedAntenna();
    const TAntennaData& A = *Jagged;
    const auto ByX = [](const TPoint& P, const TPoint& Q) { return P.X < Q.X; };
    for (const TChartKindInfo& Row : ChartKinds()) {
        for (const bool Smooth : {false, true}) {
            TPolyline Drawn = Row.Curve(A, Rows, Smooth, 0, TopOfDbAxis);
            TPolyline Read;
            for (const TCurvePoint& Value : CurveValues(A, Row.Kind, Smooth))
                Read.push_back({Row.ToX(Rows.Left, Rows.Right, Value.Abscissa),
                                DbToY(Rows.Bottom, Rows.Top, Value.Snr, 0)});
            ASSERT_FALSE(Read.empty()) << Row.Title;
            std::stable_sort(Drawn.begin(), Drawn.end(), ByX);
            std::stable_sort(Read.begin(), Read.end(), ByX);
            // A curve may rise from the bottom line at its left edge: drawing, not data.
            if (Drawn.size() == Read.size() + 1 && Drawn.front() == TPoint{Rows.Left, Rows.Bottom})
                Drawn.erase(Drawn.begin());
            ASSERT_EQ(Drawn.size(), Read.size()) << Row.Title << " smooth " << Smooth;
            for (std::size_t I = 0; I < Read.size(); ++I) {
                EXPECT_EQ(Drawn[I].X, Read[I].X) << Row.Title << " smooth " << Smooth << " #" << I;
                // The curve smooths whole rows, the values dB: a row apart at most.
                EXPECT_LE(std::abs(Drawn[I].Y - Read[I].Y), 1)
                    << Row.Title << " smooth " << Smooth << " at x " << Read[I].X;
            }
        }
    }
}

} // namespace
} // namespace vantreo
