#include "plots/PolarLabels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace vantreo {
namespace {

std::vector<std::string> Texts(const std::vector<TMapLabel>& Labels) {
    std::vector<std::string> Result;
    Result.reserve(Labels.size());
    for (const TMapLabel& L : Labels)
        Result.push_back(L.Text);
    return Result;
}

TEST(PolarMapLabels, CompassAndRingsAtTheDesignSize) {
    struct TCase {
        bool ByElevation;
        double Side;
        std::vector<std::string> Texts;
    };
    const TCase Cases[] = {
        {false,
         401,
         {"N", "E", "S", "W", "3000 km", "2500 km", "2000 km", "1500 km", "1000 km", "500 km"}},
        {true,
         360,
         {"N", "E", "S", "W", "0\u00B0", "10\u00B0", "20\u00B0", "30\u00B0", "40\u00B0", "50\u00B0",
          "60\u00B0", "70\u00B0", "80\u00B0"}},
        // Cramped: every second ring from the rim on.
        {false, 160, {"N", "E", "S", "W", "3000 km", "2000 km", "1000 km"}},
        {true,
         200,
         {"N", "E", "S", "W", "0\u00B0", "20\u00B0", "40\u00B0", "60\u00B0", "80\u00B0"}},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Texts(PolarMapLabels(C.ByElevation, C.Side, 13)), C.Texts)
            << C.ByElevation << " " << C.Side;
}

TEST(PolarMapLabels, PlacesFollowTheImageRings) {
    for (const bool ByElevation : {false, true}) {
        for (const double Side : {360.0, 401.0, 802.0}) {
            const TMapCircle Circle = MapCircle(ByElevation, Side);
            // Within a pixel of the image, at whatever zoom.
            const double Pixel = Side / 360;
            EXPECT_NEAR(Circle.CentreX, Side / 2, Pixel) << Side;
            EXPECT_NEAR(Circle.Radius, Side / 2, Pixel) << Side;
            const auto Labels = PolarMapLabels(ByElevation, Side, 13);
            // N above the centre, E right, S below, W left, all inside the rim.
            EXPECT_LT(Labels[0].Y, Circle.CentreY);
            EXPECT_GT(Labels[1].X, Circle.CentreX);
            EXPECT_GT(Labels[2].Y, Circle.CentreY);
            EXPECT_LT(Labels[3].X, Circle.CentreX);
            for (int I = 0; I < 4; ++I) {
                const double R =
                    std::hypot(Labels[I].X - Circle.CentreX, Labels[I].Y - Circle.CentreY);
                EXPECT_NEAR(R, Circle.Radius - 0.75 * 13, 1e-9);
            }
        }
    }
    // The 1500 km ring of the distance image lies 100 pixels from the centre
    // pixel; the 30 degree ring of the elevation image 120.
    const auto Distance = PolarMapLabels(false, 401, 13);
    const TMapCircle D = MapCircle(false, 401);
    EXPECT_NEAR(std::hypot(Distance[7].X - D.CentreX, Distance[7].Y - D.CentreY), 100, 1e-9);
    const auto Elevation = PolarMapLabels(true, 720, 13);
    const TMapCircle E = MapCircle(true, 720);
    EXPECT_NEAR(std::hypot(Elevation[7].X - E.CentreX, Elevation[7].Y - E.CentreY), 240, 1e-9);
    // Between the north spoke and the next: right of north, above the centre.
    EXPECT_GT(Elevation[7].X, E.CentreX);
    EXPECT_LT(Elevation[7].Y, E.CentreY);
}

} // namespace
} // namespace vantreo
