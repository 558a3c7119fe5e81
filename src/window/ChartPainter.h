#pragma once

#include "data/AntennaData.h"
#include "plots/ChartGeometry.h"
#include "plots/ChartLayout.h"

#include <string>
#include <vector>

class QFont;
class QPainter;

namespace vantreo {

// What Font says about text, for the layouts.
TTextMetrics TextMetricsOf(const QFont& Font);

// The layout a chart of Width x Height gets when painted with Font.
TChartLayout ChartLayoutFor(TChartKind Kind, const QFont& Font, int Width, int Height,
                            const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb);

// The chart of Kind, laid out for the painter's whole device and the
// painter's font, in black on the white paper of PaintChartPaper; Smooth
// counts only for a kind that is Smoothable. The curve of antenna N is left
// out when Hidden[N] is set; its legend entry stays, struck through in grey,
// so that it can be shown again.
void PaintChart(QPainter& Canvas, TChartKind Kind, const TAntennaList& Antennas, int PlotMinDb,
                int PlotMaxDb, bool Smooth, const std::vector<bool>& Hidden = {});

// Draws a chart's scene as the three charts are drawn (the series hidden
// where Hidden says so).
void PaintChartScene(QPainter& Canvas, const TChartScene& Scene,
                     const std::vector<bool>& Hidden = {});

// White paper under a chart, whatever the desktop's colours: the curves'
// colours were chosen to read on white.
void PaintChartPaper(QPainter& Canvas);

// A message written over the middle of an empty chart (Text in UTF-8).
void PaintChartNotice(QPainter& Canvas, const std::string& Text);

} // namespace vantreo
