/*
 * Checks how ChartLayout fits a chart to a box and a font: the frame, the step between labelled
 * ticks and between labelled dB lines, and where each legend entry goes and how its name is cut.
 * Text is measured with a monospace width function, so every expected pixel below can be worked
 * out by hand. ChartTicks and DbGrid then take the layout's steps, and the tests check that labels
 * fall only on those steps and that no label or legend entry runs into another or out of the box.
 * The last test checks that ChartScene carries the layout's frame, labels and legend into the
 * scene.
 */
#include "plots/ChartLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vantreo {
namespace {

// A font whose every character is CharWidth pixels wide and Height tall.
TTextMetrics Monospace(int CharWidth, int Height) {
    // Counts characters, not bytes: a byte of the form 10xxxxxx continues a UTF-8 sequence and
    // adds nothing, so a two-byte character counts once and a four-character name measures 4 x 6 =
    // 24 px in Design.
    return {[CharWidth](const std::string& Text) {
                int Characters = 0;
                for (const char C : Text)
                    Characters += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
                return Characters * CharWidth;
            },
            Height};
}

// Design at 6 x 13 gives back the classic chart in the 505 x 257 box; Large at 11 x 22 is wide and
// tall enough to force wider steps.
const TTextMetrics Design = Monospace(6, 13);
const TTextMetrics Large = Monospace(11, 22);
// Names short enough to fit one legend column in the design box without being cut.
const std::vector<std::string> FourNames = {"Attic", "Balcony", "Garden", "Roof"};
constexpr TChartKind Kinds[] = {TChartKind::ckDistance, TChartKind::ckElevation,
                                TChartKind::ckAzimuth};

// Keeps only the ticks that carry text, in their order, since only those take room along the axis.
std::vector<TTick> LabelledTicks(const std::vector<TTick>& Ticks) {
    std::vector<TTick> Labelled;
    for (const TTick& Tick : Ticks)
        if (!Tick.Label.empty())
            Labelled.push_back(Tick);
    return Labelled;
}

TEST(ChartLayout, DesignBoxKeepsTheClassicChart) {
    for (const TChartKind Kind : Kinds) {
        const TChartLayout Layout = ChartLayout(Kind, 505, 257, Design, FourNames, 0);
        // For every kind, the design font and box give exactly ChartFrame(505, 257, 36, 13) and
        // the base dB step.
        EXPECT_EQ(Layout.Frame, ChartFrame(505, 257, 36, 13));
        EXPECT_EQ(Layout.DbLabelStep, 10);
        ASSERT_EQ(Layout.Legend.size(), 4u);
        for (int N = 0; N < 4; ++N) {
            const TLegendEntry& Entry = Layout.Legend[static_cast<std::size_t>(N)];
            // Short names are never cut, so the shown text equals the name, and entry N sits where
            // LegendTopLeft puts row N.
            EXPECT_EQ(Entry.Text, Entry.Name);
            EXPECT_EQ(Entry.TopLeft, LegendTopLeft(Layout.Frame, N));
        }
    }
    // The smallest label step of each kind: 500 for distance, 10 for elevation, 45 for azimuth.
    EXPECT_EQ(ChartLayout(TChartKind::ckDistance, 505, 257, Design, {}, 0).TickLabelStep, 500);
    EXPECT_EQ(ChartLayout(TChartKind::ckElevation, 505, 257, Design, {}, 0).TickLabelStep, 10);
    EXPECT_EQ(ChartLayout(TChartKind::ckAzimuth, 505, 257, Design, {}, 0).TickLabelStep, 45);
    // Every tick is still drawn; the labels are the classic ones.
    const TChartLayout Layout = ChartLayout(TChartKind::ckElevation, 505, 257, Design, {}, 0);
    // At step 10 the ticks must match ElevationTicks one for one in position, text and label top.
    const std::vector<TTick> Ticks = ChartTicks(TChartKind::ckElevation, Layout.Frame, 10);
    const std::vector<TTick> Classic = ElevationTicks(Layout.Frame);
    ASSERT_EQ(Ticks.size(), Classic.size());
    for (std::size_t I = 0; I < Ticks.size(); ++I) {
        EXPECT_EQ(Ticks[I].X, Classic[I].X);
        EXPECT_EQ(Ticks[I].Label, Classic[I].Label);
        EXPECT_EQ(Ticks[I].LabelTop, Classic[I].LabelTop);
    }
}

// Cramped boxes and large fonts widen the label step; every tick line stays.
TEST(ChartLayout, LabelStepWidensWhenLabelsWouldMeet) {
    // Each case gives the expected step; every step is a multiple of the base: 500 x 1, 2, 3 or 6,
    // 10 x 1, 2 or 3, 45 x 1, 2 or 4, and at 1200 px even Large returns to the base step.
    const struct {
        TChartKind Kind;
        int Width;
        const TTextMetrics* Metrics;
        int Step;
    } Cases[] = {
        {TChartKind::ckDistance, 505, &Design, 500}, {TChartKind::ckDistance, 505, &Large, 1000},
        {TChartKind::ckDistance, 300, &Large, 1500}, {TChartKind::ckDistance, 150, &Large, 3000},
        {TChartKind::ckElevation, 505, &Large, 20},  {TChartKind::ckElevation, 350, &Large, 30},
        {TChartKind::ckAzimuth, 505, &Design, 45},   {TChartKind::ckAzimuth, 505, &Large, 90},
        {TChartKind::ckAzimuth, 300, &Large, 180},   {TChartKind::ckDistance, 1200, &Large, 500},
        {TChartKind::ckElevation, 1200, &Large, 10},
    };
    for (const auto& C : Cases) {
        const TChartLayout Layout = ChartLayout(C.Kind, C.Width, 257, *C.Metrics, {}, 0);
        EXPECT_EQ(Layout.TickLabelStep, C.Step) << C.Width;
        const std::vector<TTick> Ticks = ChartTicks(C.Kind, Layout.Frame, Layout.TickLabelStep);
        // The tick count depends only on the kind (7, 10, 9), so a wider step drops labels but
        // never lines.
        EXPECT_EQ(Ticks.size(), C.Kind == TChartKind::ckDistance    ? 7u
                                : C.Kind == TChartKind::ckElevation ? 10u
                                                                    : 9u);
        // A tick has text exactly when its value divides by the step; at step 90 on azimuth only
        // multiples of 90 are labelled.
        for (const TTick& Tick : Ticks)
            EXPECT_EQ(Tick.Label.empty(), Tick.Value % Layout.TickLabelStep != 0);
    }
}

// Over many box sizes and both fonts: labels of ticks never meet, dB labels
// never overlap, the legend stays inside the box, the plot keeps its place.
TEST(ChartLayout, NothingOverlapsAtAnySize) {
    // Twelve long names, up to 176 px in Large, force cutting in narrow boxes and more than one
    // column in short ones.
    std::vector<std::string> Twelve;
    Twelve.reserve(12);
    for (int N = 0; N < 12; ++N)
        Twelve.push_back("Antenna number " + std::to_string(N));
    // 2 fonts x 2 name lists x 3 kinds x 17 widths (200 to 1400 by 75) x 7 heights (150 to 900 by
    // 125) x 2 MinDb values: 2856 layouts.
    for (const TTextMetrics* Metrics : {&Design, &Large})
        for (const std::vector<std::string>* Names : {&FourNames, &std::as_const(Twelve)})
            for (const TChartKind Kind : Kinds)
                for (int Width = 200; Width <= 1400; Width += 75)
                    for (int Height = 150; Height <= 900; Height += 125)
                        for (const int MinDb : {0, 30}) {
                            const TChartLayout L =
                                ChartLayout(Kind, Width, Height, *Metrics, *Names, MinDb);
                            const std::string At = std::to_string(Width) + "x" +
                                                   std::to_string(Height) + " " +
                                                   std::to_string(Metrics->Height);
                            EXPECT_LT(L.Frame.Left, L.Frame.Right) << At;
                            // PreviousRight starts far left so the first label passes; each later
                            // label must start at least one pixel right of the previous one's end,
                            // and the last must end inside the box.
                            int PreviousRight = -1000;
                            for (const TTick& T :
                                 LabelledTicks(ChartTicks(Kind, L.Frame, L.TickLabelStep))) {
                                // CentredLeft gives the left edge that centres the text on the
                                // tick's X.
                                const int Left = CentredLeft(T.X, Metrics->Width(T.Label));
                                EXPECT_GT(Left, PreviousRight) << At;
                                PreviousRight = Left + Metrics->Width(T.Label);
                            }
                            EXPECT_LE(PreviousRight, Width) << At;
                            // Each labelled line's text must end at or above the previous label's
                            // top, which holds only if DbGrid lists its lines from the bottom of
                            // the plot upward; every label must also start at or below the box's
                            // top.
                            int PreviousTop = 100000;
                            for (const TGridLine& G : DbGrid(L.Frame, MinDb)) {
                                // Only lines on the layout's dB step carry text; the others take
                                // no room.
                                if (G.Db % L.DbLabelStep != 0)
                                    continue;
                                EXPECT_LE(G.LabelTopLeft.Y + Metrics->Height, PreviousTop) << At;
                                EXPECT_GE(G.LabelTopLeft.Y, 0) << At;
                                PreviousTop = G.LabelTopLeft.Y;
                            }
                            // Each entry starts at or right of the plot's right edge, its shown
                            // text fits both its own Width and the box, and its row ends inside
                            // the box.
                            for (const TLegendEntry& E : L.Legend) {
                                EXPECT_GE(E.TopLeft.X, L.Frame.Right) << At;
                                EXPECT_LE(E.TopLeft.X + Metrics->Width(E.Text), Width) << At;
                                EXPECT_LE(Metrics->Width(E.Text), E.Width) << At;
                                EXPECT_LE(E.TopLeft.Y + Metrics->Height, Height) << At;
                            }
                        }
}

TEST(ChartLayout, LegendWidensThenElidesThenTakesColumns) {
    // A long name moves the legend, and the plot's right end, to the left.
    const std::vector<std::string> Long = {"Attic", "Balcony turnstile antenna"}; // 150 px
    // At 6 px a character the 25-character name takes 150 px, so the legend starts at 505 - 150 -
    // 3 = 352.
    const TChartLayout Wide = ChartLayout(TChartKind::ckDistance, 505, 257, Design, Long, 0);
    EXPECT_EQ(Wide.Legend[1].Text, Long[1]);
    EXPECT_EQ(Wide.Frame.LegendX, 505 - 150 - 3);
    // The plot ends as far left of the legend as it did: 404 - 378.
    EXPECT_EQ(Wide.Frame.Right, Wide.Frame.LegendX - 26);
    EXPECT_EQ(Wide.Legend[0].TopLeft.X, Wide.Frame.LegendX);

    // Beyond two fifths of the width the name is cut, and says so.
    const std::vector<std::string> Longer = {std::string(60, 'x')};
    // 60 x's are 360 px, more than two fifths of 505 (202 px, fraction dropped), so the legend
    // starts at 505 - 202 = 303; 32 x's plus the one-character marker make 198 px, and a 33rd x
    // would reach 204.
    const TChartLayout Cut = ChartLayout(TChartKind::ckDistance, 505, 257, Design, Longer, 0);
    EXPECT_EQ(Cut.Frame.LegendX, 303);
    EXPECT_TRUE(Cut.Legend[0].Elided());
    // Only Text is cut; Name keeps the whole string and Elided() reports the cut.
    EXPECT_EQ(Cut.Legend[0].Name, Longer[0]);
    EXPECT_EQ(Cut.Legend[0].Text, std::string(32, 'x') + "\xE2\x80\xA6");

    // More names than rows: a second column beside the first.
    std::vector<std::string> Twelve;
    Twelve.reserve(12);
    // Names of three or four characters, 18 to 24 px, too short to be cut, so only the row count
    // decides columns.
    for (int N = 0; N < 12; ++N)
        Twelve.push_back("ant" + std::to_string(N));
    const TChartLayout Columns = ChartLayout(TChartKind::ckAzimuth, 505, 150, Design, Twelve, 0);
    // Rows at 13, 32, 52, 71, 91, 110, 130 (+ 13 <= 150): seven a column.
    EXPECT_EQ(Columns.Legend[6].TopLeft.Y, 130);
    // An eighth row would start near 149 and end past 150, so entry 7 opens a second column back
    // at the top row.
    EXPECT_EQ(Columns.Legend[7].TopLeft.Y, 13);
    // More than 24 px clears the first column's widest name, four characters at 6 px.
    EXPECT_GT(Columns.Legend[7].TopLeft.X, Columns.Legend[0].TopLeft.X + 24);
    for (const TLegendEntry& E : Columns.Legend)
        EXPECT_FALSE(E.Elided()) << E.Name;
}

TEST(ChartLayout, LegendShowsControlCharactersAsQuestionMarks) {
    // The literal is split because a b right after the first escape would be read as one more hex
    // digit; the name holds the control bytes 0x01 and 0x7F.
    const TChartLayout Layout =
        ChartLayout(TChartKind::ckDistance, 505, 257, Design, {"a\x01" "b\x7F"}, 0);
    // Each control byte becomes '?' in both Name and Text, so the two still agree.
    EXPECT_EQ(Layout.Legend[0].Name, "a?b?");
    EXPECT_EQ(Layout.Legend[0].Text, "a?b?");
}

TEST(ChartLayout, DbLabelStepWidensInShortBoxes) {
    // Expected dB label step per box height and MinDb: the shorter the box, the wider the step
    // (10, 20, 30, 60), and with MinDb 30 a 60-px box still gets step 20.
    const struct {
        int Height, MinDb, Step;
    } Cases[] = {{257, 0, 10}, {80, 0, 20}, {55, 0, 30}, {40, 0, 60}, {257, 30, 10}, {60, 30, 20}};
    for (const auto& C : Cases)
        EXPECT_EQ(
            ChartLayout(TChartKind::ckDistance, 505, C.Height, Design, {}, C.MinDb).DbLabelStep,
            C.Step)
            << C.Height;
}

TEST(ElideRight, CutsBetweenWholeCharacters) {
    // In Design (6 px a character, the marker counting as one): 24 px holds all of Roof; 23 px
    // holds two characters plus the marker (18 px); the two-byte character is kept whole at 18 px
    // and dropped at 12 px; 6 px holds only the marker, 5 px nothing, and empty text stays empty.
    const struct {
        std::string Text;
        int Room;
        std::string Shown;
    } Cases[] = {
        {"Roof", 24, "Roof"},
        {"Roof", 23, "Ro\xE2\x80\xA6"},
        {"R\xC3\xB6of", 18, "R\xC3\xB6\xE2\x80\xA6"},
        {"R\xC3\xB6of", 12, "R\xE2\x80\xA6"},
        {"Roof", 6, "\xE2\x80\xA6"},
        {"Roof", 5, ""},
        {"", 0, ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ElideRight(C.Text, C.Room, Design), C.Shown) << C.Text << " in " << C.Room;
}

TEST(ChartScene, LabelsOnlyAtTheStepsAndLegendAsLaidOut) {
    TAntennaList Antennas;
    auto A = std::make_unique<TAntennaData>();
    // One antenna with a single elevation sample, 30 dB at 45 degrees, and a 60-character name
    // that Large in a 300 x 120 box must cut.
    A->Name = std::string(60, 'y');
    A->ElevSnrSum[45] = 30;
    A->ElevWeight[45] = 1;
    Antennas.Add(std::move(A));
    const TChartLayout Layout =
        ChartLayout(TChartKind::ckElevation, 300, 120, Large, {std::string(60, 'y')}, 0);
    // The scene must keep the layout's frame, label grid lines and ticks only on the layout's
    // steps, and name the series by the cut legend text at the legend's place.
    const TChartScene Scene = ChartScene(TChartKind::ckElevation, Antennas, Layout, false, 0);
    EXPECT_EQ(Scene.Frame, Layout.Frame);
    for (const TGridLine& Line : Scene.Grid)
        EXPECT_EQ(Line.Label.empty(), Line.Db % Layout.DbLabelStep != 0) << Line.Db;
    for (const TTick& Tick : Scene.Ticks)
        EXPECT_EQ(Tick.Label.empty(), Tick.Value % Layout.TickLabelStep != 0) << Tick.Value;
    ASSERT_EQ(Scene.Series.size(), 1u);
    EXPECT_EQ(Scene.Series[0].Name, Layout.Legend[0].Text);
    EXPECT_EQ(Scene.Series[0].LegendTopLeft, Layout.Legend[0].TopLeft);
    // Unsmoothed with MinDb 0, the series curve equals ElevationCurve of the stored antenna; the
    // list now owns it, so it is read back with Items(0).
    EXPECT_EQ(Scene.Series[0].Curve, ElevationCurve(Antennas.Items(0), Layout.Frame, 0));
}

} // namespace
} // namespace vantreo
