/*
 * Checks the polar plot's hint text word for word: with false it describes rings of distance, with
 * true rings of elevation.
 */
#include "plots/AntennaTab.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

TEST(AntennaTab, HintsHaveThreeLines) {
    // The first line keeps a space before its line break, and the comparison holds the text to it
    // exactly.
    EXPECT_EQ(PolarHint(false), "Plot of SNR as colour versus azimuth angle and distance. \n"
                                "Radial grid lines are at 500km intervals.\n"
                                "Brighter is better, and yellow/white is \"noise free\".");
    // The degree sign is spelled as its two UTF-8 bytes.
    EXPECT_EQ(PolarHint(true), "Plot of SNR as colour versus azimuth angle and elevation. \n"
                               "Radial grid lines are at 10\xC2\xB0 intervals.\n"
                               "Brighter is better, and yellow/white is \"noise free\".");
}

} // namespace
} // namespace vantreo
