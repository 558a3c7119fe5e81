#pragma once

// What the tests that compare whole antenna records share.

#include "data/AntennaData.h"

#include <gtest/gtest.h>

#include <string>

namespace vantreo::test {

// Every statistic of two records alike (their names and images aside).
inline void ExpectSameRecord(const TAntennaData& Actual, const TAntennaData& Expected,
                             const std::string& What) {
    EXPECT_EQ(Actual.SampleCount, Expected.SampleCount) << What;
    EXPECT_EQ(Actual.Horizon, Expected.Horizon) << What;
    EXPECT_TRUE(Actual.ElevationGrid == Expected.ElevationGrid) << What;
    EXPECT_TRUE(Actual.DistanceGrid == Expected.DistanceGrid) << What;
    EXPECT_EQ(Actual.ElevSnrSum, Expected.ElevSnrSum) << What;
    EXPECT_EQ(Actual.ElevWeight, Expected.ElevWeight) << What;
    EXPECT_EQ(Actual.AzSnrSum, Expected.AzSnrSum) << What;
    EXPECT_EQ(Actual.AzCount, Expected.AzCount) << What;
    EXPECT_EQ(Actual.AzSampleCount, Expected.AzSampleCount) << What;
}

} // namespace vantreo::test
