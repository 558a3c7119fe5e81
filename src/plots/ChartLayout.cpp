#include "plots/ChartLayout.h"

#include "components/Text.h"
#include "plots/ChartKinds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace vantreo {

namespace {

// UTF-8 of U+2026.
constexpr const char* Ellipsis = "\xE2\x80\xA6";

// The legend may take up to two fifths of the width before names are cut.
constexpr int WidestLegendTwentieths = 8;

bool Labelled(int Value, int Step) {
    return Step > 0 && Value % Step == 0;
}

// Labels centred on their ticks keep at least a space's width between them.
bool TickLabelsStandApart(const std::vector<TTick>& Ticks, const TTextMetrics& Metrics) {
    const int Gap = std::max(1, Metrics.Width(" "));
    bool Any = false;
    int PreviousRight = 0;
    for (const TTick& Tick : Ticks) {
        if (Tick.Label.empty())
            continue;
        const int Width = Metrics.Width(Tick.Label);
        const int Left = CentredLeft(Tick.X, Width);
        if (Any && Left < PreviousRight + Gap)
            return false;
        Any = true;
        PreviousRight = Left + Width;
    }
    return true;
}

// dB labels are a text height tall and centred on their lines.
bool DbLabelsStandApart(const TChartFrame& Frame, int Step, int PlotMinDb, int PlotMaxDb) {
    bool Any = false;
    int PreviousY = 0;
    for (const TGridLine& Line : DbGrid(Frame, PlotMinDb, PlotMaxDb)) {
        if (!Labelled(Line.Db, Step))
            continue;
        if (Any && PreviousY - Line.Y < Frame.H)
            return false;
        Any = true;
        PreviousY = Line.Y;
    }
    return true;
}

// Legend rows from the top: row R at ((3R + 2) * H) / 2, each a text height
// tall and inside the box; at least one row.
int LegendRows(int Height, int H) {
    int Rows = 0;
    while ((3 * static_cast<std::int64_t>(Rows) + 2) * H / 2 + H <= Height)
        ++Rows;
    return std::max(Rows, 1);
}

// Room between the legend and the box's right edge, so no glyph touches it.
int EdgeMargin(const TTextMetrics& Metrics) {
    return std::max(2, Metrics.Height / 4);
}

void PlaceLegend(TChartLayout& Layout, int Width, int Height, const TTextMetrics& Metrics,
                 const std::vector<std::string>& Names) {
    TChartFrame& Frame = Layout.Frame;
    if (Names.empty() || Metrics.Height <= 0)
        return;
    const int Count = static_cast<int>(Names.size());
    const int Rows = LegendRows(Height, Metrics.Height);
    const int Columns = (Count + Rows - 1) / Rows;
    const int Margin = EdgeMargin(Metrics);
    const int ColumnGap = Metrics.Height / 2;
    int Widest = 0;
    for (const std::string& Name : Names)
        Widest = std::max(Widest, Metrics.Width(Name));

    // The legend widens to the left, and the plot with it, as far as its
    // names need and the limit allows.
    const int Needed = Columns * Widest + (Columns - 1) * ColumnGap + Margin;
    const int Limit =
        static_cast<int>(static_cast<std::int64_t>(Width) * (20 - WidestLegendTwentieths) / 20);
    const int LegendX = std::max(Limit, std::min(Frame.LegendX, Width - Needed));
    const int PlotGap = Frame.LegendX - Frame.Right;
    Frame.LegendX = LegendX;
    Frame.Right = std::min(Frame.Right, LegendX - PlotGap);

    const int Room = Width - Margin - LegendX;
    const int ColumnWidth = std::max(0, (Room + ColumnGap) / Columns - ColumnGap);
    for (int N = 0; N < Count; ++N) {
        const int Column = N / Rows;
        const int Row = N % Rows;
        TLegendEntry Entry;
        Entry.Name = Names[static_cast<std::size_t>(N)];
        Entry.Text = ElideRight(Entry.Name, ColumnWidth, Metrics);
        Entry.TopLeft = {LegendX + Column * (ColumnWidth + ColumnGap), LegendTopLeft(Frame, Row).Y};
        Entry.Width = ColumnWidth;
        Layout.Legend.push_back(std::move(Entry));
    }
}

} // namespace

std::string ElideRight(const std::string& Text, int Room, const TTextMetrics& Metrics) {
    if (Metrics.Width(Text) <= Room)
        return Text;
    std::size_t End = Text.size();
    while (End > 0) {
        // Back to the start of the previous character: past continuation bytes.
        do
            --End;
        while (End > 0 && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80);
        std::string Shortened = Text.substr(0, End) + Ellipsis;
        if (Metrics.Width(Shortened) <= Room)
            return Shortened;
    }
    return {};
}

TChartLayout ChartLayout(TChartKind Kind, int Width, int Height, const TTextMetrics& Metrics,
                         const std::vector<std::string>& Names, int PlotMinDb, int PlotMaxDb) {
    TChartLayout Layout;
    Layout.Frame = ChartFrame(Width, Height, Metrics.Width("40 dB "), Metrics.Height);
    // The top dB label is centred on the top line: in a low box with a large
    // font the line comes down so that the label stays whole.
    Layout.Frame.Top = std::max(Layout.Frame.Top, (Metrics.Height + 1) / 2);
    // Control characters in a folder name show as '?', never as raw codes.
    std::vector<std::string> Shown;
    Shown.reserve(Names.size());
    for (const std::string& Name : Names)
        Shown.push_back(PrintableText(Name));
    PlaceLegend(Layout, Width, Height, Metrics, Shown);

    // The first label step at which the labels stand apart.
    const TChartKindInfo& Info = ChartKindInfo(Kind);
    const int Spacing = std::abs(Info.Ticks.Step);
    const std::array<int, 4>& Multiples = Info.LabelMultiples;
    Layout.TickLabelStep = Spacing * Multiples.back();
    for (const int Multiple : Multiples)
        if (TickLabelsStandApart(ChartTicks(Kind, Layout.Frame, Spacing * Multiple), Metrics)) {
            Layout.TickLabelStep = Spacing * Multiple;
            break;
        }
    const std::array<int, 4> DbSteps = {10, 20, 30, 60};
    Layout.DbLabelStep = DbSteps.back();
    for (const int Step : DbSteps)
        if (DbLabelsStandApart(Layout.Frame, Step, PlotMinDb, PlotMaxDb)) {
            Layout.DbLabelStep = Step;
            break;
        }
    return Layout;
}

TChartScene ChartScene(TChartKind Kind, const TAntennaList& Antennas, const TChartLayout& Layout,
                       bool Smooth, int PlotMinDb, int PlotMaxDb) {
    const TChartKindInfo& Info = ChartKindInfo(Kind);
    const TChartFrame& Frame = Layout.Frame;
    TChartScene Scene;
    Scene.Frame = Frame;
    Scene.Grid = DbGrid(Frame, PlotMinDb, PlotMaxDb);
    for (TGridLine& Line : Scene.Grid)
        if (!Labelled(Line.Db, Layout.DbLabelStep))
            Line.Label.clear();
    Scene.Ticks = ChartTicks(Kind, Frame, Layout.TickLabelStep);
    for (int N = 0; N < Antennas.Count(); ++N) {
        const TAntennaData& Antenna = Antennas.Items(N);
        TChartSeries Series;
        Series.Colour = CurveColour(Antennas.Items(N), N);
        Series.Curve = Info.Curve(Antenna, Frame, Smooth, PlotMinDb, PlotMaxDb);
        // A list that grew after the layout was made still gets every name.
        if (static_cast<std::size_t>(N) < Layout.Legend.size()) {
            const TLegendEntry& Entry = Layout.Legend[static_cast<std::size_t>(N)];
            Series.Name = Entry.Text;
            Series.LegendTopLeft = Entry.TopLeft;
        } else {
            Series.Name = PrintableText(Antenna.Name);
            Series.LegendTopLeft = LegendTopLeft(Frame, N);
        }
        Scene.Series.push_back(std::move(Series));
    }
    return Scene;
}

} // namespace vantreo
