#pragma once

#include "components/FileIdentity.h"
#include "components/Folder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantreo {

// Which versions of a pass pair's two files a result belongs to: their names
// inside the antenna folder, as the reader finds them, and their identities.
struct TPairKey {
    std::string PassName;
    std::string TelemName;
    TFileIdentity Pass;
    TFileIdentity Telem;

    bool operator==(const TPairKey&) const = default;
};

// The key of the pass pair of NamePrefix in Folder, with the file names
// resolved as the reader resolves them; empty when either file is missing.
std::optional<TPairKey> PairKeyOf(const TFolder& Folder, const std::string& NamePrefix);
// The same for a pair given by its whole prefix (as ReadPassPair takes it).
std::optional<TPairKey> PairKeyOf(const std::string& Prefix);

// One pass pair's stored result, encoded (EncodePassResult).
struct TCachedPair {
    TPairKey Key;
    std::string Result;
};

// The pairs stored for one antenna folder, by pass file name.
struct TFolderEntries {
    std::unordered_map<std::string, TCachedPair> Pairs;
    // The folder's entry was there, of this program, whole and undamaged.
    bool Intact = false;
    // All of Pairs merged into one result, encoded; stored with them so that
    // a folder whose pairs are all unchanged costs one merge. Only ever set
    // when Intact.
    std::optional<std::string> Total;
};

// Results of pass pairs, kept in the user's cache folder (never in the
// recordings' tree) so that a reload reads only the pairs that changed. One
// file per antenna folder holds the results of its pairs, each checksummed on
// its own; a file is written whole to a temporary name and renamed, so two
// instances or a crash leave only whole files. Nothing here ever fails a
// reload: a file that cannot be read is a miss, one that cannot be written is
// not written.
class TPassCache {
public:
    // Total size of the cache files past which the least recently used go.
    static constexpr std::uint64_t DefaultLimitBytes = std::uint64_t{2} << 30;
    // A file changed this recently may change again within the same tick of
    // its clock without its time changing: its result is not stored yet.
    static constexpr std::int64_t DefaultSettleNs = 2'000'000'000;

    // Folder ends with the separator; it is made when first written to.
    explicit TPassCache(std::string Folder, std::uint64_t LimitBytes = DefaultLimitBytes);

    const std::string& Folder() const { return FFolder; }
    std::int64_t SettleNs() const { return FSettleNs; }
    void SetSettleNs(std::int64_t Value) { FSettleNs = Value; }

    // The stored pairs of AntennaFolder; damaged entries are left out.
    TFolderEntries Load(const std::string& AntennaFolder) const;
    // Replaces AntennaFolder's stored pairs by Pairs and, when given, their
    // encoded total, then trims the cache to its limit, least recently used
    // files first.
    void Save(const std::string& AntennaFolder, const std::vector<const TCachedPair*>& Pairs,
              const std::string* Total = nullptr) const;
    // Marks AntennaFolder's file as just used, so the trim keeps it longest.
    void Touch(const std::string& AntennaFolder) const;
    // Whether a result read between taking Before and After may be stored:
    // the same files, unchanged, and none changed within SettleNs of NowNs.
    bool MayStore(const TPairKey& Before, const std::optional<TPairKey>& After,
                  std::int64_t NowNs) const;
    // Removes every file of the cache; returns how many.
    int Clear() const;

    // The file that holds AntennaFolder's pairs.
    std::string FileOf(const std::string& AntennaFolder) const;

private:
    void Trim() const;

    std::string FFolder;
    std::uint64_t FLimitBytes;
    std::int64_t FSettleNs = DefaultSettleNs;
};

// The cache in the user's cache folder (UserCacheFolder); none when the
// environment names no such folder.
std::optional<TPassCache> UserPassCache();

} // namespace vantreo
