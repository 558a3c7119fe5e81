#pragma once

// A recorded pass is a pair of files in one folder that share a prefix:
// PREFIXpass.dat (azimuth and elevation per sample) and PREFIXtelem.dat (the
// receiver's telemetry). Names are matched ignoring letter case.

#include <string>
#include <string_view>

namespace vantreo {

// The masks that find the pair's files; a folder holding a pass file is an
// antenna.
constexpr std::string_view PassFileMask = "*pass.dat";
constexpr std::string_view TelemFileMask = "*telem.dat";
// What follows the prefix in each name: the masks without their '*'.
constexpr std::string_view PassFileEnding = PassFileMask.substr(1);
constexpr std::string_view TelemFileEnding = TelemFileMask.substr(1);

// The names of the pair with this prefix (a path, or a name in a folder).
std::string PassFileName(std::string_view Prefix);
std::string TelemFileName(std::string_view Prefix);
// The prefix of a pass file that the mask found: its name without the ending,
// whatever the ending's letter case.
std::string PassPrefix(std::string_view PassFile);

} // namespace vantreo
