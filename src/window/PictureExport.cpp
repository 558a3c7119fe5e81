/*
 * Renders charts and polar maps into encoded PNG or SVG bytes and writes them to files. ChartPng
 * and ChartSvg share PaintPicture, so both formats show the same white-backed chart at Chart.Size.
 * LabelledMapPng adds the map's labels and a colour bar at its right. WritePicture refuses empty
 * bytes and writes the rest atomically. ExportMapPictures and ExportChartPictures are the
 * batch-mode writers that PictureExporter bundles; the chart writer first creates an offscreen GUI
 * application when none exists.
 */
#include "window/PictureExport.h"

#include "engine/OutputFiles.h"
#include "cli/Window.h"
#include "components/Errors.h"
#include "components/Paths.h"
#include "plots/ChartKinds.h"
#include "window/AntennaTabPainter.h"
#include "window/ChartPainter.h"
#include "window/ColourBar.h"
#include "window/PolarLabelsPainter.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <array>
#include <memory>

namespace vantreo {

namespace {
void PaintPicture(QPainter& Canvas, const TChartPicture& Chart, const TAntennaList& Antennas) {
    // A new QImage's pixels are uninitialised, so the whole size is painted white before the
    // chart.
    Canvas.fillRect(0, 0, Chart.Size.width(), Chart.Size.height(), Qt::white);
    Canvas.setFont(Chart.Font);
    PaintChart(Canvas, Chart.Kind, Antennas, Chart.PlotMinDb, Chart.PlotMaxDb, Chart.Smooth);
}

QByteArray EncodePng(const QImage& Image) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    // A failed encode leaves Bytes empty, and WritePicture then reports it.
    Image.save(&Buffer, "PNG");
    return Bytes;
}
} // namespace

QByteArray ChartPng(const TChartPicture& Chart, const TAntennaList& Antennas) {
    QImage Image(Chart.Size, QImage::Format_RGB32);
    {
        // The painter must end before the image is encoded; the inner block destroys it first.
        QPainter Canvas(&Image);
        PaintPicture(Canvas, Chart, Antennas);
    }
    return EncodePng(Image);
}

QByteArray ChartSvg(const TChartPicture& Chart, const TAntennaList& Antennas) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QSvgGenerator Generator;
    Generator.setOutputDevice(&Buffer);
    Generator.setSize(Chart.Size);
    Generator.setViewBox(QRect(QPoint(0, 0), Chart.Size));
    Generator.setTitle(QString::fromUtf8(ChartKindInfo(Chart.Kind).BaseName));
    {
        // The generator completes the SVG document when this painter ends, so Bytes is whole only
        // after the block.
        QPainter Canvas(&Generator);
        PaintPicture(Canvas, Chart, Antennas);
    }
    return Bytes;
}

QByteArray MapPng(const TBitmap32& Image) {
    return EncodePng(ToQImage(Image));
}

QByteArray LabelledMapPng(const TBitmap32& Image, bool ByElevation, const QFont& Font) {
    const TColourBarLayout Bar =
        ColourBarLayout(1, TColourBar::TextHeight(Font), TColourBar::WidestLabel(Font));
    const int BarLeft = Image.Width() + MapToBarGap;
    // The width is map plus gap plus bar, and the height is the taller of map and bar; the area
    // below the shorter one stays black.
    QImage Picture(BarLeft + Bar.Width, std::max(Image.Height(), Bar.Height), QImage::Format_RGB32);
    Picture.fill(Qt::black);
    {
        QPainter Canvas(&Picture);
        Canvas.setFont(Font);
        Canvas.drawImage(0, 0, ToQImage(Image));
        PaintMapLabels(Canvas, ByElevation, Image.Width());
        // The bar is painted in its own coordinates, starting at its left edge.
        Canvas.translate(BarLeft, 0);
        PaintColourBar(Canvas, Bar);
    }
    return EncodePng(Picture);
}

void WritePicture(const std::string& FileName, const QByteArray& Bytes) {
    // An empty result is the only encoding failure caught here; it becomes an EInOutError that
    // names the file.
    if (Bytes.isEmpty())
        throw EInOutError(FileName, 0, "the picture could not be encoded");
    WriteFileAtomically(
        FileName, std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())));
}

std::vector<std::string> ExportMapPictures(const TAntennaData& Antenna, const TPolarImages& Images,
                                           const std::string& Folder) {
    const std::string Names[] = {Antenna.Name + DistanceMapPngSuffix,
                                 Antenna.Name + ElevationMapPngSuffix};
    // The distance map is written before the elevation map, and the returned names keep that
    // order.
    WritePicture(Folder + Names[0], MapPng(Images.Distance));
    WritePicture(Folder + Names[1], MapPng(Images.Elevation));
    return {Names[0], Names[1]};
}

std::vector<std::string> ExportChartPictures(const TAntennaList& Antennas,
                                             const std::string& Folder, bool LowNoiseOnly) {
    // Fonts and painting need an application object; the batch mode runs
    // without one and may have no display.
    static int Argc = 3;
    // QGuiApplication keeps references to argc and argv, so they must outlive it. Static, writable
    // arrays provide that, since argv needs non-const char pointers.
    static std::array<char, 8> Program{"vantreo"};
    static std::array<char, 10> PlatformOption{"-platform"};
    static std::array<char, 10> Offscreen{"offscreen"};
    static std::array<char*, 4> Argv{Program.data(), PlatformOption.data(), Offscreen.data(),
                                     nullptr};
    std::unique_ptr<QGuiApplication> Application;
    // An application that already exists, as in the window, is used as it is. One made here is
    // destroyed when this function returns.
    if (QCoreApplication::instance() == nullptr)
        Application = std::make_unique<QGuiApplication>(Argc, Argv.data());

    std::vector<std::string> Names;
    TChartPicture Chart;
    // Every batch chart uses the system's general font, and Size keeps its default.
    Chart.Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    Chart.PlotMinDb = BottomOfDbAxis(LowNoiseOnly);
    for (const TChartKindInfo& Kind : ChartKinds()) {
        Chart.Kind = Kind.Kind;
        // Each kind is written as PNG and then as SVG, and Names lists them in that order.
        for (const bool Svg : {false, true}) {
            const std::string Name = std::string(Kind.BaseName) + (Svg ? ".svg" : ".png");
            WritePicture(Folder + Name,
                         Svg ? ChartSvg(Chart, Antennas) : ChartPng(Chart, Antennas));
            Names.push_back(Name);
        }
    }
    return Names;
}

TPictureExport PictureExporter() {
    return {ExportMapPictures, ExportChartPictures};
}

} // namespace vantreo
