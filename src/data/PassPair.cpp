/*
 * Builds a pass pair's two file names by appending the fixed endings to a prefix, and recovers the
 * prefix from a pass file name.
 */
#include "data/PassPair.h"

#include <algorithm>

namespace vantreo {

std::string PassFileName(std::string_view Prefix) {
    return std::string(Prefix).append(PassFileEnding);
}

std::string TelemFileName(std::string_view Prefix) {
    return std::string(Prefix).append(TelemFileEnding);
}

std::string PassPrefix(std::string_view PassFile) {
    // Cuts by length alone, so the ending's letter case never matters: "Xpass.DAT" gives "X"; a
    // name shorter than the ending gives an empty prefix.
    return std::string(
        PassFile.substr(0, PassFile.size() - std::min(PassFile.size(), PassFileEnding.size())));
}

} // namespace vantreo
