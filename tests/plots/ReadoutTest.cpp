/*
 * Tests the read-outs: turning polar image pixels into sky positions, the text shown under the
 * pointer on either polar image at any view size, the chart's x-axis mappings, interpolation along
 * a curve, curve extraction with smoothing, and the chart read-outs that pick the nearest curve or
 * list every curve at one abscissa. Antennas are filled through AddSample(azimuth, elevation,
 * noise); the inline comments give the resulting SNR, for example 350 for 33 dB and 20 for 58 dB.
 */
#include "plots/Readout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantreo {
namespace {

constexpr double Tolerance = 1e-9;

// Azimuth is measured clockwise from up. On the elevation image, elevation is 90 − r / 2 for r
// pixels from (180, 180), so (359, 180) at r = 179 gives 0.5°. On the distance image, each pixel
// from (200, 200) is 15 km.
TEST(PolarCellPosition, ElevationAndDistanceImages) {
    struct TCase {
        bool ByElevation;
        int X, Y;
        double Azimuth, Second; // elevation or km
    };
    const TCase Cases[] = {
        {true, 180, 180, 0, 90},
        {true, 270, 180, 90, 45},
        {true, 180, 270, 180, 45},
        {true, 90, 180, 270, 45},
        {true, 180, 0, 0, 0},
        {true, 0, 180, 270, 0},
        {true, 359, 180, 90, 0.5},
        {true, 0, 0, 315, 90 * (1 - std::sqrt(2.0))}, // beyond the horizon ring
        {false, 200, 200, 0, 0},
        {false, 200, 100, 0, 1500},
        {false, 300, 200, 90, 1500},
        {false, 200, 400, 180, 3000},
        {false, 100, 100, 315, 100 * std::sqrt(2.0) * 15},
    };
    for (const TCase& C : Cases) {
        const TSkyPosition P =
            C.ByElevation ? ElevationCellPosition(C.X, C.Y) : DistanceCellPosition(C.X, C.Y);
        EXPECT_NEAR(P.Azimuth, C.Azimuth, Tolerance) << C.X << "," << C.Y;
        // Elevation gets a looser tolerance because it comes from a square root.
        EXPECT_NEAR(C.ByElevation ? P.Elevation : P.DistanceKm, C.Second, 1e-6)
            << C.X << "," << C.Y;
    }
}

TEST(PolarCellPosition, InvertsWhereTheRecordPutsASample) {
    for (const double Az : {0.0, 33.0, 95.0, 181.0, 272.0, 349.0}) {
        for (const double El : {2.0, 17.0, 44.0, 71.0}) {
            TAntennaData A;
            A.AddSample(Az, El, 350);
            int Found = 0;
            // AddSample must fill exactly one elevation cell, and that cell's position must map
            // back near the sample.
            for (int X = 0; X < ElevationGridSize; ++X)
                for (int Y = 0; Y < ElevationGridSize; ++Y)
                    if (A.ElevationGrid[std::size_t(X)][std::size_t(Y)] > 0) {
                        ++Found;
                        const TSkyPosition P = ElevationCellPosition(X, Y);
                        // One pixel is 0.5 degrees of elevation; in azimuth it
                        // spans more the nearer the zenith.
                        EXPECT_NEAR(P.Elevation, El, 0.5);
                        // One pixel at radius (90 − El) × 2 spans 57.3 / radius degrees of
                        // azimuth; for example, El 71 gives radius 38 and about 1.5°. remainder
                        // wraps the difference into ±180 so that 349° against 0.5° compares
                        // correctly.
                        EXPECT_NEAR(std::remainder(P.Azimuth - Az, 360.0), 0,
                                    57.3 / ((90 - El) * 2) + 0.01);
                    }
            EXPECT_EQ(Found, 1);
        }
    }
}

TEST(PolarReadout, TextsForBothModesAndEmptyCells) {
    TAntennaData A;
    A.AddSample(90, 45, 350); // 33 dB
    A.AddSample(0, 90, 20);   // 58 dB at the zenith
    // The distance cell of the 45-degree sample is its ground distance over the cell size, rounded
    // and offset by the centre 200. The text expects that cell's own distance, (cell − 200) × 15,
    // not the sample's exact distance.
    const int DistanceCell =
        200 + static_cast<int>(std::lround(GroundDistance(45) / KmPerDistanceCell));
    const std::string East = "Azimuth 90.0\u00B0, distance " +
                             std::to_string((DistanceCell - 200) * 15) + " km: best SNR 33 dB";
    struct TCase {
        bool ByElevation;
        int X, Y, ViewSide;
        std::optional<std::string> Text;
    };
    // Worked views: at 720, view (539, 361) maps to image (269, 180), 89 pixels east, so 45.5°. At
    // 301 over 401, (150 + 0.5) × 401 / 301 ≈ 200.5 falls on the centre cell. (179, 0) is 1 pixel
    // west and 180 up, about 0.3° west of north, so 359.7°.
    const TCase Cases[] = {
        // Each image at its own size: view pixels are image pixels.
        {true, 270, 180, 360, "Azimuth 90.0\u00B0, elevation 45.0\u00B0: best SNR 33 dB"},
        {true, 180, 180, 360, "Azimuth 0.0\u00B0, elevation 90.0\u00B0: best SNR 58 dB"},
        {true, 180, 90, 360, "Azimuth 0.0\u00B0, elevation 45.0\u00B0: no sample"},
        {true, 179, 0, 360, "Azimuth 359.7\u00B0, elevation 0.0\u00B0: no sample"},
        {true, 360, 10, 360, std::nullopt},
        {true, -1, 10, 360, std::nullopt},
        {false, DistanceCell, 200, 401, East},
        {false, 200, 200, 401, "Azimuth 0.0\u00B0, distance 0 km: best SNR 58 dB"},
        {false, 200, 0, 401, "Azimuth 0.0\u00B0, distance 3000 km: no sample"},
        {false, 400, 400, 401, "Azimuth 135.0\u00B0, distance 4243 km: no sample"},
        {false, 401, 0, 401, std::nullopt},
        // Zoomed, every view pixel of an image pixel reads that cell.
        {true, 540, 360, 720, "Azimuth 90.0\u00B0, elevation 45.0\u00B0: best SNR 33 dB"},
        {true, 541, 361, 720, "Azimuth 90.0\u00B0, elevation 45.0\u00B0: best SNR 33 dB"},
        {true, 539, 361, 720, "Azimuth 90.0\u00B0, elevation 45.5\u00B0: no sample"},
        {false, 3 * DistanceCell + 2, 601, 1203, East},
        {false, 1202, 1202, 1203, "Azimuth 135.0\u00B0, distance 4243 km: no sample"},
        {false, 1203, 600, 1203, std::nullopt},
        // Shrunk: the cell under the pixel's centre.
        {false, 150, 150, 301, "Azimuth 0.0\u00B0, distance 0 km: best SNR 58 dB"},
        {true, 100, 100, 200, "Azimuth 0.0\u00B0, elevation 90.0\u00B0: best SNR 58 dB"},
    };
    for (const TCase& C : Cases) {
        const auto Readout = PolarReadoutAt(A, C.ByElevation, C.X, C.Y, C.ViewSide);
        // ASSERT stops the case before *Readout could be dereferenced when empty.
        ASSERT_EQ(Readout.has_value(), C.Text.has_value()) << C.X << "," << C.Y;
        if (Readout) {
            EXPECT_EQ(PolarReadoutText(*Readout), *C.Text);
        }
    }
}

TEST(ChartAbscissa, InvertsTheMappings) {
    const int Left = 37, Right = 378;
    for (int X = Left; X <= Right; ++X) {
        // Every pixel of the axis must survive a round trip. Elevation runs from 90 at the left
        // edge to 0 at the right, and distance and azimuth end at 3000 and 360.
        EXPECT_EQ(DistanceToX(Left, Right, XToDistance(Left, Right, X)), X);
        EXPECT_EQ(ElevationToX(Left, Right, XToElevation(Left, Right, X)), X);
        EXPECT_EQ(AzimuthToX(Left, Right, XToAzimuth(Left, Right, X)), X);
    }
    EXPECT_DOUBLE_EQ(XToElevation(Left, Right, Left), 90);
    EXPECT_DOUBLE_EQ(XToElevation(Left, Right, Right), 0);
    EXPECT_DOUBLE_EQ(XToDistance(Left, Right, Right), 3000);
    EXPECT_DOUBLE_EQ(XToAzimuth(Left, Right, Right), 360);
}

TEST(CurveValueAt, InterpolatesInsideAndNothingOutside) {
    // Values between points are linear: 11 lies halfway from (10, 20) to (12, 30), giving 25, and
    // 16 is halfway to (20, 10), giving 20. Outside the first and last abscissa there is no value,
    // and a single point answers only at its own abscissa.
    const std::vector<TCurvePoint> Curve{{10, 20}, {12, 30}, {20, 10}};
    struct TCase {
        double At;
        std::optional<double> Value;
    };
    const TCase Cases[] = {{9.99, std::nullopt}, {10, 20}, {11, 25}, {12, 30}, {16, 20}, {20, 10},
                           {20.01, std::nullopt}};
    for (const TCase& C : Cases)
        EXPECT_EQ(CurveValueAt(Curve, C.At), C.Value) << C.At;
    EXPECT_EQ(CurveValueAt({}, 5), std::nullopt);
    EXPECT_EQ(CurveValueAt({{5, 7}}, 5), 7);
}

TEST(CurveValues, SortedByAbscissaAndSmoothedInDb) {
    TAntennaData A;
    A.AddSample(0, 10, 350); // 33 dB
    A.AddSample(0, 60, 20);  // 58 dB
    const auto Distance = CurveValues(A, TChartKind::ckDistance, false);
    ASSERT_EQ(Distance.size(), 2u);
    // Points are sorted by abscissa, so the 60-degree sample, with its shorter ground distance,
    // comes first.
    EXPECT_DOUBLE_EQ(Distance[0].Abscissa, GroundDistance(60));
    EXPECT_DOUBLE_EQ(Distance[0].Snr, 58);
    const auto Elevation = CurveValues(A, TChartKind::ckElevation, false);
    EXPECT_DOUBLE_EQ(Elevation[0].Abscissa, 10);

    TAntennaData B;
    // Smoothing is a five-point mean of the dB values, not of the noise figures. For example,
    // index 2 is (0 + 20 + 33 + 58 + 33) / 5 = 28.8, while indices 1 and 4 keep their plain
    // values.
    const int Noise[] = {16384, 1638, 350, 20, 350, 1638}; // 0, 20, 33, 58, 33, 20 dB
    for (int I = 0; I < 6; ++I)
        B.AddSample(10 * I + 5, 10, Noise[I]);
    const auto Plain = CurveValues(B, TChartKind::ckAzimuth, false);
    const auto Smooth = CurveValues(B, TChartKind::ckAzimuth, true);
    ASSERT_EQ(Plain.size(), 6u);
    ASSERT_EQ(Smooth.size(), 6u);
    EXPECT_DOUBLE_EQ(Plain[0].Abscissa, 5);
    EXPECT_DOUBLE_EQ(Smooth[1].Snr, 20); // the two ends keep theirs
    EXPECT_DOUBLE_EQ(Smooth[2].Snr, (0 + 20 + 33 + 58 + 33) / 5.0);
    EXPECT_DOUBLE_EQ(Smooth[3].Snr, (20 + 33 + 58 + 33 + 20) / 5.0);
    EXPECT_DOUBLE_EQ(Smooth[4].Snr, 33);
}

// Two antennas over elevations 10..60: one at 20 dB, one at 40 dB.
class TTwoCurves : public ::testing::Test {
protected:
    void SetUp() override {
        // Both curves cover every whole elevation from 10 to 60 at azimuth 100; Low sits at 20 dB
        // and High at 40 dB.
        for (const auto& [Name, Noise] : {std::pair{"Low", 1638}, std::pair{"High", 164}}) {
            auto A = std::make_unique<TAntennaData>();
            A->Name = Name;
            for (int E = 10; E <= 60; ++E)
                A->AddSample(100, E, Noise);
            Antennas.Add(std::move(A));
        }
    }
    TAntennaList Antennas;
    const TChartFrame Frame = ChartFrame(505, 257, 37, 15);
    int RowOf(double Db) const { return DbToY(Frame.Bottom, Frame.Top, Db, 0); }
};

TEST_F(TTwoCurves, TheNearestCurveAndItsValue) {
    const int X45 = ElevationToX(Frame.Left, Frame.Right, 45);
    // The pixel's own abscissa, not quite 45 degrees.
    const std::string At =
        "Elevation " + FixedText(XToElevation(Frame.Left, Frame.Right, X45), 1) + "\u00B0";
    ASSERT_EQ(At.substr(0, 12), "Elevation 45");
    struct TCase {
        int X, Y;
        std::optional<std::string> Text;
    };
    // The nearest curve in dB wins. 31 dB is 9 from High and 11 from Low, so High wins. Rows grow
    // downwards, so one row below the midpoint picks Low. At the right edge, elevation 0, no curve
    // exists, so only the abscissa is shown. Points outside the frame give nothing.
    const TCase Cases[] = {
        {X45, RowOf(40) - 3, At + ": High 40.0 dB"},
        {X45, RowOf(20) + 3, At + ": Low 20.0 dB"},
        {X45, RowOf(31), At + ": High 40.0 dB"},
        {X45, 0, At + ": High 40.0 dB"},
        {X45, (RowOf(40) + RowOf(20)) / 2 + 1, At + ": Low 20.0 dB"},
        {Frame.Right, RowOf(20), "Elevation 0.0\u00B0"}, // no curve reaches 0
        {Frame.Left - 1, RowOf(20), std::nullopt},
        {Frame.Right + 1, RowOf(20), std::nullopt},
        {X45, Frame.Bottom + 1, std::nullopt},
    };
    for (const TCase& C : Cases) {
        const auto Readout =
            ChartReadoutAt(TChartKind::ckElevation, Antennas, Frame, false, 0, 60, C.X, C.Y);
        ASSERT_EQ(Readout.has_value(), C.Text.has_value()) << C.X << "," << C.Y;
        if (Readout) {
            EXPECT_EQ(ChartReadoutText(*Readout), *C.Text) << C.X << "," << C.Y;
        }
    }
    const auto Distance = ChartReadoutAt(TChartKind::ckDistance, Antennas, Frame, false, 0, 60,
                                         DistanceToX(Frame.Left, Frame.Right, 1500), RowOf(20));
    ASSERT_TRUE(Distance);
    // 1496 rather than 1500 km because the text shows the abscissa of the pixel column, not the
    // requested distance.
    EXPECT_EQ(ChartReadoutText(*Distance), "Distance 1496 km: Low 20.0 dB");
    // A zero-sized frame yields no read-out.
    EXPECT_FALSE(ChartReadoutAt(TChartKind::ckAzimuth, Antennas, ChartFrame(0, 0, 0, 0), false, 0,
                                60, 0, 0));
}

TEST_F(TTwoCurves, EveryCurveReadAtTheAbscissa) {
    // A third antenna whose curve reaches 45 degrees only, in its own colour.
    auto Short = std::make_unique<TAntennaData>();
    Short->Name = "Short";
    Short->ColourNumber = 7;
    Short->AddSample(100, 10, 350);
    Short->AddSample(100, 20, 350);
    Antennas.Add(std::move(Short));
    const int X45 = ElevationToX(Frame.Left, Frame.Right, 45);
    const int X15 = ElevationToX(Frame.Left, Frame.Right, 15);
    struct TCase {
        int X, Y;
        std::vector<bool> Hidden;
        std::vector<std::string> Lines; // empty: no read-out
    };
    // Every curve is read at the column whatever the row, as long as the point is inside the
    // frame. Hidden is indexed by antenna, a shorter vector leaves the rest visible, and hiding
    // all of them still gives a read-out with no readings. Short spans only 10° to 20°, so at 45°
    // it has "no data here".
    const TCase Cases[] = {
        {X45, RowOf(40), {}, {"Low: 20.0 dB", "High: 40.0 dB", "Short: no data here"}},
        {X45, 0, {}, {"Low: 20.0 dB", "High: 40.0 dB", "Short: no data here"}},
        {X15, Frame.Bottom, {}, {"Low: 20.0 dB", "High: 40.0 dB", "Short: 33.0 dB"}},
        {X15, RowOf(20), {false, true}, {"Low: 20.0 dB", "Short: 33.0 dB"}},
        {X15, RowOf(20), {true, true, true}, {}},
        {Frame.Left - 1, RowOf(20), {}, {}},
        {X45, Frame.Bottom + 1, {}, {}},
    };
    for (const TCase& C : Cases) {
        const auto Values =
            ChartValuesAt(TChartKind::ckElevation, Antennas, Frame, false, C.X, C.Y, C.Hidden);
        const bool Outside = C.X < Frame.Left || C.Y > Frame.Bottom;
        ASSERT_EQ(Values.has_value(), !Outside) << C.X << "," << C.Y;
        if (!Values)
            continue;
        std::vector<std::string> Lines;
        for (const TCurveReading& R : Values->Readings)
            Lines.push_back(CurveReadingText(R));
        EXPECT_EQ(Lines, C.Lines) << C.X << "," << C.Y;
        EXPECT_EQ(ChartValuesHeading(*Values).substr(0, 10), "Elevation ");
    }
    const auto Values = ChartValuesAt(TChartKind::ckElevation, Antennas, Frame, false, X15, 0, {});
    ASSERT_TRUE(Values);
    ASSERT_EQ(Values->Readings.size(), 3u);
    // Readings keep antenna order. High, the second antenna, has AntennaColour(1), and Short's
    // colour follows its ColourNumber of 7.
    EXPECT_EQ(Values->Readings[1].Antenna, 1);
    EXPECT_EQ(Values->Readings[1].Colour, AntennaColour(1));
    EXPECT_EQ(Values->Readings[2].Colour, AntennaColour(7));
}

TEST(ChartReadoutAt, OnATieTheLowerAntennaNumberWins) {
    TAntennaList Antennas;
    for (const char* Name : {"First", "Second"}) {
        auto A = std::make_unique<TAntennaData>();
        A->Name = Name;
        A->AddSample(100, 10, 350);
        A->AddSample(100, 20, 350);
        Antennas.Add(std::move(A));
    }
    const TChartFrame Frame = ChartFrame(505, 257, 37, 15);
    // Both curves are identical, so at 15° they tie, and antenna 0 must win.
    const auto Readout = ChartReadoutAt(TChartKind::ckElevation, Antennas, Frame, false, 0, 60,
                                        ElevationToX(Frame.Left, Frame.Right, 15), 0);
    ASSERT_TRUE(Readout);
    EXPECT_EQ(Readout->Antenna, 0);
}

TEST(ChartReadoutText, AbscissaFormats) {
    const TChartReadout Cases[] = {
        {TChartKind::ckAzimuth, 359.97, 0, "Roof", 31.25},
        {TChartKind::ckAzimuth, 12.34, std::nullopt, "", 0},
        {TChartKind::ckDistance, 1234.5, 1, "A,B", 9.96},
    };
    // 359.97 rounds to 360.0 and is shown as 0.0. Without an antenna, only the abscissa appears.
    // 31.25 shows as 31.2, 9.96 as 10.0, and 1234.5 km as 1234.
    const std::string Expected[] = {"Azimuth 0.0\u00B0: Roof 31.2 dB", "Azimuth 12.3\u00B0",
                                    "Distance 1234 km: A,B 10.0 dB"};
    for (std::size_t I = 0; I < std::size(Cases); ++I)
        EXPECT_EQ(ChartReadoutText(Cases[I]), Expected[I]);
    // A negative value that rounds to zero is printed without a minus sign.
    EXPECT_EQ(FixedText(-0.04, 1), "0.0");
    EXPECT_EQ(FixedText(-0.06, 1), "-0.1");
}

} // namespace
} // namespace vantreo
