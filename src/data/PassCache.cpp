#include "data/PassCache.h"

#include "components/ByteCodec.h"
#include "components/Errors.h"
#include "components/Paths.h"
#include "data/PassPair.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace vantreo {

namespace {
namespace fs = std::filesystem;

constexpr std::string_view Magic = "VNTRPASS";
// Raise with every change of the file layout, of the result's encoding or of
// what reading a pair yields: entries of another number are never trusted.
constexpr std::uint32_t FormatVersion = 2;
// Results belong to one version of the program, which may read differently.
constexpr std::string_view ProgramVersion = VANTREO_VERSION_TEXT;
// The first byte of an entry: a pair's result or the total of all pairs.
constexpr std::uint8_t PairEntry = 'P';
constexpr std::uint8_t TotalEntry = 'T';
constexpr std::string_view FileExtension = ".passes";
// A temporary file this old was left by a writer that did not finish.
constexpr auto AbandonedAfter = std::chrono::hours(1);

std::string AbsoluteFolder(const std::string& Folder) {
    std::error_code Ec;
    const fs::path Absolute = fs::absolute(ToFsPath(Folder), Ec);
    return WithTrailingDelim(FromFsPath((Ec ? ToFsPath(Folder) : Absolute).lexically_normal()));
}

void WriteIdentity(TByteWriter& Out, const TFileIdentity& Identity) {
    Out.U64(Identity.Size);
    Out.U64(static_cast<std::uint64_t>(Identity.ModifiedNs));
    Out.U64(Identity.Device);
    Out.U64(Identity.Inode);
}

TFileIdentity ReadIdentity(TByteReader& In) {
    TFileIdentity Identity;
    Identity.Size = In.U64();
    Identity.ModifiedNs = static_cast<std::int64_t>(In.U64());
    Identity.Device = In.U64();
    Identity.Inode = In.U64();
    return Identity;
}

std::string HeaderOf(const std::string& AbsoluteFolderName) {
    TByteWriter Out;
    Out.Bytes(Magic);
    Out.U32(FormatVersion);
    Out.Text(ProgramVersion);
    Out.Text(AbsoluteFolderName);
    Out.U64(Checksum64(Out.Data()));
    return std::move(Out.Data());
}

bool EndsWith(std::string_view Text, std::string_view End) {
    return Text.size() >= End.size() && Text.substr(Text.size() - End.size()) == End;
}
} // namespace

std::optional<TPairKey> PairKeyOf(const TFolder& Folder, const std::string& NamePrefix) {
    // One look at each file when its name is as the prefix gives it, which is
    // the rule; the folder's index of names only when it is not there.
    const auto Find =
        [&Folder](const std::string& Name) -> std::optional<std::pair<std::string, TFileIdentity>> {
        if (const std::optional<TFileIdentity> Identity = Folder.FileIdentity(Name))
            return std::pair{Name, *Identity};
        const std::string Found = Folder.FindFileIgnoringCase(Name);
        if (Found.empty())
            return std::nullopt;
        if (const std::optional<TFileIdentity> Identity = Folder.FileIdentity(Found))
            return std::pair{Found, *Identity};
        return std::nullopt;
    };
    const auto Pass = Find(PassFileName(NamePrefix));
    if (!Pass)
        return std::nullopt;
    const auto Telem = Find(TelemFileName(NamePrefix));
    if (!Telem)
        return std::nullopt;
    return TPairKey{Pass->first, Telem->first, Pass->second, Telem->second};
}

std::optional<TPairKey> PairKeyOf(const std::string& Prefix) {
    std::shared_ptr<const TFolder> Folder;
    try {
        Folder = TFolder::Open(ExtractFilePath(Prefix));
    } catch (const EInOutError&) {
        return std::nullopt;
    }
    return PairKeyOf(*Folder, ExtractFileName(Prefix));
}

TPassCache::TPassCache(std::string Folder, std::uint64_t LimitBytes)
    : FFolder(WithTrailingDelim(std::move(Folder))), FLimitBytes(LimitBytes) {}

std::optional<TPassCache> UserPassCache() {
    std::string Folder = UserCacheFolder();
    if (Folder.empty())
        return std::nullopt;
    return TPassCache(std::move(Folder));
}

std::string TPassCache::FileOf(const std::string& AntennaFolder) const {
    char Name[17];
    std::snprintf(Name, sizeof Name, "%016llx",
                  static_cast<unsigned long long>(Checksum64(AbsoluteFolder(AntennaFolder))));
    return FFolder + Name + std::string(FileExtension);
}

// File layout: a header (magic, format, program version, the folder's
// absolute path, their checksum), then one entry per pair and last, if any,
// the total of the pairs: each entry its length, its bytes (kind; a pair's key
// and encoded result, or the total's pair count and encoded result) and their
// checksum. An entry that fails its checksum ends the reading: what follows
// cannot be framed. The total holds only when every pair before it did.
TFolderEntries TPassCache::Load(const std::string& AntennaFolder) const {
    TFolderEntries Entries;
    const std::string Data = ReadFileWhole(FileOf(AntennaFolder)).value_or(std::string());
    const std::string Header = HeaderOf(AbsoluteFolder(AntennaFolder));
    if (Data.compare(0, Header.size(), Header) != 0)
        return Entries;
    TByteReader In(std::string_view(Data).substr(Header.size()));
    bool Intact = true;
    while (!In.AtEnd()) {
        const std::uint32_t Length = In.U32();
        const std::string_view Bytes = In.Take(Length);
        const std::uint64_t Sum = In.U64();
        if (In.Failed() || Sum != Checksum64(Bytes)) {
            Intact = false;
            break;
        }
        TByteReader Entry(Bytes);
        const std::uint8_t Kind = Entry.U8();
        if (Kind == TotalEntry) {
            const std::uint64_t Covers = Entry.Var();
            std::string Total(Entry.Text());
            if (!Entry.Failed() && Entry.AtEnd() && In.AtEnd() && Intact &&
                Covers == Entries.Pairs.size())
                Entries.Total = std::move(Total);
            else
                Intact = false;
            continue;
        }
        TCachedPair Pair;
        Pair.Key.PassName = std::string(Entry.Text());
        Pair.Key.TelemName = std::string(Entry.Text());
        Pair.Key.Pass = ReadIdentity(Entry);
        Pair.Key.Telem = ReadIdentity(Entry);
        Pair.Result = std::string(Entry.Text());
        if (Kind != PairEntry || Entry.Failed() || !Entry.AtEnd() ||
            Entries.Pairs.count(Pair.Key.PassName) != 0) {
            Intact = false;
            continue;
        }
        std::string Name = Pair.Key.PassName;
        Entries.Pairs.insert_or_assign(std::move(Name), std::move(Pair));
    }
    Entries.Intact = Intact;
    if (!Intact)
        Entries.Total.reset();
    return Entries;
}

void TPassCache::Save(const std::string& AntennaFolder,
                      const std::vector<const TCachedPair*>& Pairs,
                      const std::string* Total) const {
    if (FFolder.empty())
        return;
    // Written in place, each frame's length filled in once its bytes are
    // there: a folder's file runs to megabytes and is made at every change.
    std::size_t Size = 64 + (Total != nullptr ? Total->size() : 0);
    for (const TCachedPair* Pair : Pairs)
        Size += 128 + Pair->Key.PassName.size() + Pair->Key.TelemName.size() + Pair->Result.size();
    TByteWriter Out;
    Out.Data().reserve(Size);
    Out.Bytes(HeaderOf(AbsoluteFolder(AntennaFolder)));
    const auto AddFrame = [&Out](const auto& WriteEntry) {
        std::string& Data = Out.Data();
        const std::size_t LengthAt = Data.size();
        Out.U32(0);
        WriteEntry();
        const std::size_t Length = Data.size() - LengthAt - 4;
        for (std::size_t I = 0; I < 4; ++I)
            Data[LengthAt + I] = static_cast<char>((Length >> (8 * I)) & 0xFF);
        Out.U64(Checksum64(std::string_view(Data).substr(LengthAt + 4, Length)));
    };
    for (const TCachedPair* Stored : Pairs) {
        const TCachedPair& Pair = *Stored;
        AddFrame([&] {
            Out.U8(PairEntry);
            Out.Text(Pair.Key.PassName);
            Out.Text(Pair.Key.TelemName);
            WriteIdentity(Out, Pair.Key.Pass);
            WriteIdentity(Out, Pair.Key.Telem);
            Out.Text(Pair.Result);
        });
    }
    if (Total != nullptr) {
        AddFrame([&] {
            Out.U8(TotalEntry);
            Out.Var(Pairs.size());
            Out.Text(*Total);
        });
    }
    const std::string& Data = Out.Data();
    try {
        std::error_code Ec;
        fs::create_directories(ToFsPath(FFolder), Ec);
        WriteFileAtomically(FileOf(AntennaFolder), Data);
    } catch (const std::exception&) {
        // A cache that cannot be written is only slower, never wrong.
        return;
    }
    Trim();
}

void TPassCache::Touch(const std::string& AntennaFolder) const {
    std::error_code Ec;
    fs::last_write_time(ToFsPath(FileOf(AntennaFolder)), fs::file_time_type::clock::now(), Ec);
}

bool TPassCache::MayStore(const TPairKey& Before, const std::optional<TPairKey>& After,
                          std::int64_t NowNs) const {
    if (!After || *After != Before)
        return false;
    const std::int64_t Settled = NowNs - FSettleNs;
    return Before.Pass.ModifiedNs < Settled && Before.Telem.ModifiedNs < Settled;
}

void TPassCache::Trim() const {
    struct TFile {
        fs::path Path;
        std::uint64_t Size;
        fs::file_time_type Used;
    };
    std::vector<TFile> Files;
    std::uint64_t Total = 0;
    std::error_code Ec;
    const auto Now = fs::file_time_type::clock::now();
    for (fs::directory_iterator It(ToFsPath(FFolder), Ec), End; !Ec && It != End;
         It.increment(Ec)) {
        const std::string Name = FromFsPath(It->path().filename());
        std::error_code Ignored;
        const fs::file_time_type Used = It->last_write_time(Ignored);
        if (Ignored || !It->is_regular_file(Ignored))
            continue;
        if (Name.starts_with(TemporaryFilePrefix) && Now - Used > AbandonedAfter) {
            fs::remove(It->path(), Ignored);
        } else if (EndsWith(Name, FileExtension)) {
            const std::uint64_t Size = It->file_size(Ignored);
            if (!Ignored) {
                Files.push_back({It->path(), Size, Used});
                Total += Size;
            }
        }
    }
    if (Total <= FLimitBytes)
        return;
    std::sort(Files.begin(), Files.end(),
              [](const TFile& A, const TFile& B) { return A.Used < B.Used; });
    for (const TFile& File : Files) {
        if (Total <= FLimitBytes)
            break;
        std::error_code Ignored;
        if (fs::remove(File.Path, Ignored))
            Total -= File.Size;
    }
}

int TPassCache::Clear() const {
    int Removed = 0;
    if (FFolder.empty())
        return Removed;
    std::error_code Ec;
    std::vector<fs::path> Doomed;
    for (fs::directory_iterator It(ToFsPath(FFolder), Ec), End; !Ec && It != End;
         It.increment(Ec)) {
        const std::string Name = FromFsPath(It->path().filename());
        if (EndsWith(Name, FileExtension) || Name.starts_with(TemporaryFilePrefix))
            Doomed.push_back(It->path());
    }
    for (const fs::path& Path : Doomed) {
        std::error_code Ignored;
        if (fs::remove(Path, Ignored))
            ++Removed;
    }
    return Removed;
}

} // namespace vantreo
