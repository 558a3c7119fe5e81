#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace vantreo {

// A fingerprint of the pass pair files below Root (both files of every pair
// the reload could read): their paths, sizes, modification times and
// identities. It changes when a pair appears, grows, changes or goes.
std::uint64_t PassFilesFingerprint(const std::string& Root);

struct TWatchTimings {
    // Least time between two looks at the tree; longer on a tree so large
    // that looking would take more than 1/CostMultiple of the time.
    std::chrono::milliseconds Poll{2000};
    // How long the files must stay unchanged before a reload: a pass being
    // recorded grows for minutes.
    std::chrono::milliseconds Quiet{5000};
    // The next look is due no sooner than this many times what the last one
    // took.
    int CostMultiple = 20;
};

// Tells when the tree has changed and then stayed quiet long enough to read
// it again. Driven by its owner's clock: Poll looks at the tree when a look is
// due. No threads, no waiting of its own.
class TTreeWatch {
public:
    using TClock = std::chrono::steady_clock;

    TTreeWatch(std::function<std::uint64_t()> Fingerprint, TWatchTimings Timings);
    // Watches the pass pair files below Root (PassFilesFingerprint).
    TTreeWatch(const std::string& Root, TWatchTimings Timings);

    // Takes the tree as it is now as the one read, as a reload starts.
    void Rebase();
    // True, once, when the files differ from the ones last read and have not
    // changed for the quiet time; they count as read from then on.
    bool Poll(TClock::time_point Now);
    const TWatchTimings& Timings() const { return FTimings; }

private:
    std::function<std::uint64_t()> FFingerprint;
    TWatchTimings FTimings;
    std::uint64_t FRead = 0;
    std::uint64_t FSeen = 0;
    TClock::time_point FSeenSince;
    TClock::time_point FNextLook;
};

} // namespace vantreo
