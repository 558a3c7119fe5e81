#pragma once

// The words a polar map is read by on screen (the image files stay bare):
// N, E, S and W at the rim, and the value of each ring, in the pixels of a
// map drawn over Side x Side. Plain numbers, no Qt.

#include <string>
#include <vector>

namespace vantreo {

struct TMapLabel {
    std::string Text;
    // The centre of the label's text box.
    double X = 0, Y = 0;
    bool operator==(const TMapLabel&) const = default;
};

// The centre of the map and the radius of its rim (the horizon, or 3000 km),
// where the image's own rings lie once drawn over Side pixels.
struct TMapCircle {
    double CentreX = 0, CentreY = 0, Radius = 0;
};
TMapCircle MapCircle(bool ByElevation, double Side);

// The compass letters just inside the rim, then the ring values: 500 km to
// 3000 km, or 0° (the horizon) to 80°. A ring value sits on its ring between
// two spokes, north-north-east of the centre; when rings lie closer than
// 1.5 text heights only every second (or third ...) one is labelled, counted
// from the rim.
std::vector<TMapLabel> PolarMapLabels(bool ByElevation, double Side, int TextHeight);

} // namespace vantreo
