#pragma once

#include "data/AntennaData.h"
#include "plots/ChartGeometry.h"
#include "plots/ChartLayout.h"

class QFont;
class QPainter;

namespace vantreo {

// What Font says about text, for the layouts.
TTextMetrics TextMetricsOf(const QFont& Font);

// The layout a chart of Width x Height gets when painted with Font.
TChartLayout ChartLayoutFor(TChartKind Kind, const QFont& Font, int Width, int Height,
                            const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb);

// The three comparison charts, laid out for the painter's whole device and
// the painter's font; no background is filled.
void PaintDistanceChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb,
                        int PlotMaxDb);
void PaintElevationChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb,
                         int PlotMaxDb);
void PaintAzimuthChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb,
                       bool Smooth);

} // namespace vantreo
