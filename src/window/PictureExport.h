#pragma once

// The pictures of the exports: charts as PNG and SVG, polar maps as PNG,
// drawn by the same painter functions as the window.

#include "engine/Exporter.h"
#include "components/Image32.h"
#include "data/AntennaData.h"
#include "plots/ChartGeometry.h"
#include "plots/Readout.h"

#include <QByteArray>
#include <QFont>
#include <QSize>

#include <string>
#include <vector>

namespace vantreo {

// The size the batch mode draws the charts at: the window's chart boxes.
constexpr int ChartExportWidth = 505;
constexpr int ChartExportHeight = 257;

struct TChartPicture {
    TChartKind Kind = TChartKind::ckDistance;
    QSize Size{ChartExportWidth, ChartExportHeight};
    QFont Font;
    int PlotMinDb = 0;
    int PlotMaxDb = TopOfDbAxis;
    bool Smooth = false;
};

// The chart on a white ground, encoded.
QByteArray ChartPng(const TChartPicture& Chart, const TAntennaList& Antennas);
QByteArray ChartSvg(const TChartPicture& Chart, const TAntennaList& Antennas);
// A polar image at its own size, encoded.
QByteArray MapPng(const TBitmap32& Image);
// The same with what makes it readable alone, as the window shows it: the
// compass letters, the ring values and the colour bar beside it, in Font.
QByteArray LabelledMapPng(const TBitmap32& Image, bool ByElevation, const QFont& Font);

// Writes the bytes whole or not at all; a failure names the file.
void WritePicture(const std::string& FileName, const QByteArray& Bytes);

// The batch mode's pictures. Per antenna NAME-dist.png and NAME-elev.png,
// from the images its reload drew:
std::vector<std::string> ExportMapPictures(const TAntennaData& Antenna, const TPolarImages& Images,
                                           const std::string& Folder);
// The three charts as PNG and SVG. Needs no display: without an application
// object it makes an offscreen one for the time it draws.
std::vector<std::string> ExportChartPictures(const TAntennaList& Antennas,
                                             const std::string& Folder, bool LowNoiseOnly);

} // namespace vantreo
