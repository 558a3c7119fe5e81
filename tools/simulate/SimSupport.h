#pragma once

// What the simulator's parts share: angles, whole-number division, the
// calendar, how a setting is refused and how names compare.

#include "components/Errors.h"
#include "components/Paths.h"

#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

namespace vantreo::sim {

constexpr double Pi = std::numbers::pi;
constexpr double RadPerDeg = Pi / 180.0;

// Division rounding toward minus infinity, as times before the start need.
inline std::int64_t FloorDiv(std::int64_t A, std::int64_t B) {
    const std::int64_t Q = A / B;
    return (A % B != 0 && (A < 0) != (B < 0)) ? Q - 1 : Q;
}

// The date of a day counted from 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(std::int64_t Days, int& Year, int& Month, int& Day);

// A setting or a text the simulator cannot take.
[[noreturn]] inline void Fail(const std::string& Cause) {
    throw EConversionFailure(Cause);
}

// Names of antennas, presets and patterns compare ignoring letter case.
inline bool Equal(std::string_view A, std::string_view B) {
    return CompareTextIgnoringCase(A, B) == 0;
}

} // namespace vantreo::sim
