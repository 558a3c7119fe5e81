#pragma once

#include <string>

namespace vantreo {

constexpr int HintHidePause = 5000; // ms a hint stays visible

// The polar view's hint: three lines, broken with '\n' as a tooltip shows it.
std::string PolarHint(bool PolarByElevation);

} // namespace vantreo
