/*
 * Watches a tree for changed pass files by hashing every matching file's path and identity into
 * one fingerprint. It signals a reload only after that fingerprint has moved away from the one
 * last read and then held still for the quiet time. Poll spaces its looks by the poll interval or
 * by a multiple of what the last look cost, whichever is longer.
 */
#include "engine/TreeWatch.h"

#include "components/ByteCodec.h"
#include "components/FileIdentity.h"
#include "components/Folder.h"
#include "components/Paths.h"
#include "components/TreeScan.h"
#include "data/PassPair.h"

#include <algorithm>

namespace vantreo {

std::uint64_t PassFilesFingerprint(const std::string& Root) {
    TByteWriter State;
    TTreeScanner Scanner;
    // Both masks are given so that each of a pair's two files adds to the fingerprint.
    Scanner.SetFileMaskCommaText(std::string(PassFileMask) + "," + std::string(TelemFileMask));
    Scanner.SetRecursive(true);
    Scanner.SetInitialDirectory(Root);
    Scanner.OnFileFound = [&State](TTreeScanner& Sender) {
        State.Text(Sender.FileFound());
        // Through the folder the walk holds open, as the reload looks files up.
        const std::optional<TFileIdentity> Found =
            Sender.Folder() ? Sender.Folder()->FileIdentity(ExtractFileName(Sender.FileFound()))
                            : FileIdentityOf(Sender.FileFound());
        const TFileIdentity Identity = Found.value_or(TFileIdentity{});
        State.U64(Identity.Size);
        State.U64(static_cast<std::uint64_t>(Identity.ModifiedNs));
        State.U64(Identity.Device);
        State.U64(Identity.Inode);
    };
    try {
        // A walk that fails partway still leaves in the hash what it found before the failure,
        // followed by the failure's message.
        Scanner.Scan();
    } catch (const std::exception& E) {
        // A tree that cannot be walked now is a state of its own.
        State.Text(E.what());
    }
    return Checksum64(State.Data());
}

TTreeWatch::TTreeWatch(std::function<std::uint64_t()> Fingerprint, TWatchTimings Timings)
    : FFingerprint(std::move(Fingerprint)), FTimings(Timings) {
    // Taking a fingerprint at construction makes the tree as it is now count as read, so Poll
    // stays quiet until something changes.
    Rebase();
}

TTreeWatch::TTreeWatch(const std::string& Root, TWatchTimings Timings)
    : TTreeWatch([Root] { return PassFilesFingerprint(Root); }, Timings) {}

void TTreeWatch::Rebase() {
    FRead = FFingerprint();
    FSeen = FRead;
}

bool TTreeWatch::Poll(TClock::time_point Now) {
    if (Now < FNextLook)
        return false;
    const auto Started = TClock::now();
    const std::uint64_t State = FFingerprint();
    const auto Cost =
        std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - Started);
    // With the defaults, a look that took 150 ms sets the next one 3000 ms later, since 20 times
    // 150 is more than 2000.
    FNextLook = Now + std::max(FTimings.Poll, FTimings.CostMultiple * Cost);
    // Every new change restarts the quiet period from this look.
    if (State != FSeen) {
        FSeen = State;
        FSeenSince = Now;
    }
    // Firing sets FRead to the settled state, so the same state fires only once.
    if (FSeen == FRead || Now - FSeenSince < FTimings.Quiet)
        return false;
    FRead = FSeen;
    return true;
}

} // namespace vantreo
