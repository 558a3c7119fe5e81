#pragma once

#include "data/AntennaData.h"

class QPainter;

namespace vantreo {

// The three comparison charts, drawn on the painter's whole device with the
// painter's font; no background is filled.
void PaintDistanceChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb);
void PaintElevationChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb);
void PaintAzimuthChart(QPainter& Canvas, const TAntennaList& Antennas, int PlotMinDb, int PlotMaxDb,
                       bool Smooth);

} // namespace vantreo
