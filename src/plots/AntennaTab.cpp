/*
 * Builds the polar view's tooltip, whose middle line names the radial grid spacing: 10 degrees of
 * elevation, or 500 km of distance.
 */
#include "plots/AntennaTab.h"

#include "components/Text.h"

namespace vantreo {

std::string PolarHint(bool PolarByElevation) {
    const std::string Last = "Brighter is better, and yellow/white is \"noise free\".";
    // The two texts differ only in the radial quantity and its spacing; the last line is shared.
    if (PolarByElevation)
        return "Plot of SNR as colour versus azimuth angle and elevation. \n"
               "Radial grid lines are at 10" +
               std::string(DegreeSign) + " intervals.\n" + Last;
    return "Plot of SNR as colour versus azimuth angle and distance. \n"
           "Radial grid lines are at 500km intervals.\n" +
           Last;
}

} // namespace vantreo
