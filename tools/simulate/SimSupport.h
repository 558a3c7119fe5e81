#pragma once

// What the simulator's parts share: angles, how a setting is refused and
// how names compare.

#include "components/Errors.h"
#include "components/Paths.h"

#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

namespace vantreo::sim {

constexpr double Pi = std::numbers::pi;
constexpr double RadPerDeg = Pi / 180.0;

// A setting or a text the simulator cannot take.
[[noreturn]] inline void Fail(const std::string& Cause) {
    throw EConversionFailure(Cause);
}

// Names of antennas, presets and patterns compare ignoring letter case.
inline bool Equal(std::string_view A, std::string_view B) {
    return CompareTextIgnoringCase(A, B) == 0;
}

} // namespace vantreo::sim
