#pragma once

#include "data/AntennaData.h"
#include "plots/ChartGeometry.h"
#include "plots/PolarImages.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vantreo {

// What the pages draw from: the window's own copies of the antennas the
// reload kept, their images, and the choices that govern the drawing. The
// main window alone changes it; the pages read it when they paint.
struct TShown {
    // A redraw reads the list on the reload thread: it is replaced, never
    // changed, while one may run.
    std::shared_ptr<TAntennaList> Antennas = std::make_shared<TAntennaList>();
    // By antenna number, as the antenna pages show them.
    std::vector<TPolarImages> Images;
    bool ByElevation = false;
    int PlotMinDb = 0;
    int PlotMaxDb = TopOfDbAxis;
    bool Smooth = false;
    // Names of the antennas whose curves the user has hidden.
    std::set<std::string> HiddenNames;
    // What the charts say when a reload found no antenna, or empty.
    std::string Notice;

    // By antenna number: whether its curves are hidden.
    std::vector<bool> HiddenCurves() const {
        std::vector<bool> Hidden(static_cast<std::size_t>(Antennas->Count()));
        for (int N = 0; N < Antennas->Count(); ++N)
            Hidden[static_cast<std::size_t>(N)] = HiddenNames.contains(Antennas->Items(N).Name);
        return Hidden;
    }
};

} // namespace vantreo
