#pragma once

#include "data/AntennaData.h"
#include "plots/ChartGeometry.h"

class QFont;
class QPainter;

namespace vantreo {

// The frame a chart of Width x Height gets when painted with Font.
TChartFrame ChartFrameFor(const QFont& Font, int Width, int Height);

// The three comparison charts, drawn on the painter's whole device with the
// painter's font; no background is filled.
void PaintDistanceChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb,
                        int PlotMaxDb);
void PaintElevationChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb,
                         int PlotMaxDb);
void PaintAzimuthChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb,
                       bool Smooth);

} // namespace vantreo
