#include "app/ReloadCycle.h"

#include "app/HorizonFile.h"
#include "components/Paths.h"
#include "data/PassPipeline.h"
#include "data/PassResult.h"

#include <deque>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace vantreo {

namespace {
constexpr const char* PassMask = "*pass.dat";
constexpr std::size_t PassSuffixLength = 4; // the letters that matched "pass"
} // namespace

TReloadCycle::TReloadCycle(TReloadDriver& Driver) : FDriver(Driver) {
    TreeScannerFolders.SetFileMask(PassMask);
    TreeScannerFolders.SetRecursive(true);
    TreeScannerFolders.OnDirectoryFound = [this](TTreeScanner& Sender) {
        TreeScannerFoldersDirectoryFound(Sender);
    };
    TreeScannerFolders.ProcessMessages = [this] { FDriver.ProcessMessages(); };

    TreeScannerFiles.SetFileMask(PassMask);
    TreeScannerFiles.SetRecursive(false);
    TreeScannerFiles.OnFileFound = [this](TTreeScanner& Sender) { TreeScannerFileFound(Sender); };
    TreeScannerFiles.ProcessMessages = [this] { FDriver.ProcessMessages(); };
}

std::string TReloadCycle::AntennaName(const std::string& FolderPath) {
    std::string Name = FolderPath;
    if (!Name.empty() && Name.back() == PathDelim)
        Name.pop_back();
    return ExtractFileName(Name);
}

std::string TReloadCycle::PassPrefix(const std::string& PassFileName) {
    std::string Prefix = RemoveFileExt(PassFileName);
    Prefix.resize(Prefix.size() - std::min(Prefix.size(), PassSuffixLength));
    return Prefix;
}

void TReloadCycle::Run(const TReloadSettings& Settings, std::unique_ptr<TAntennaList>& Antennas) {
    FSettings = Settings;
    Antennas = std::make_unique<TAntennaList>();
    FAntennas = Antennas.get();
    FDriver.ReloadStarted();
    TreeScannerFolders.SetInitialDirectory(Settings.RootFolder);
    TreeScannerFolders.Scan();
}

void TReloadCycle::TreeScannerFoldersDirectoryFound(TTreeScanner& Sender) {
    const std::string Folder = Sender.FileFound();
    FDriver.SetStatusText(" Processing files in: " + Folder);
    TreeScannerFiles.SetInitialDirectory(Folder);
    auto Record = std::make_unique<TAntennaData>();
    Record->Name = AntennaName(Folder);
    FAntennas->Add(std::move(Record));
    FCurrent = {};
    FPrefixes.clear();
    TreeScannerFiles.Scan();
    if (!FPrefixes.empty() && !FDriver.Closing())
        ReadFolder(Folder);
    FDriver.SetStatusText("");

    TAntennaData& Antenna = FAntennas->Last();
    if (Antenna.SampleCount == 0) {
        FAntennas->Delete(FAntennas->Count() - 1);
        return;
    }
    const int Number = FAntennas->Count() - 1;
    FCurrent.Samples = Antenna.SampleCount;
    Antenna.RenderDistanceImage(FSettings.OutputFolder, FSettings.LowNoiseOnly);
    Antenna.RenderElevationImage(FSettings.OutputFolder, FSettings.LowNoiseOnly);
    FDriver.AntennaKept(Number, Antenna, FCurrent);
    WriteHorizonFile(Antenna, FSettings.OutputFolder);
}

// The pairs are read ahead on worker threads but added in order, each
// followed by the driver's turn, exactly as if read one after another. A pair
// whose files are as they were when its result was stored is not read: its
// result is merged instead, which gives the same record. A pair that fails is
// never stored; it ends the folder as it ends a full read.
void TReloadCycle::ReadFolder(const std::string& Folder) {
    const TPassCache* Cache = FSettings.Cache;
    TFolderEntries Stored;
    if (Cache != nullptr)
        Stored = Cache->Load(Folder);
    const std::int64_t Now = FileClockNowNs();

    struct TPair {
        std::optional<TPairKey> Key;
        // The stored entry under the pair's pass file name, if any, and its
        // result when its key is the pair's.
        const TCachedPair* Entry = nullptr;
        std::optional<TPassResult> Cached;
    };
    std::vector<TPair> Pairs(FPrefixes.size());
    std::vector<TPairJob> Jobs;
    for (std::size_t I = 0; I < FPrefixes.size(); ++I) {
        TPair& Pair = Pairs[I];
        if (Cache != nullptr)
            Pair.Key = PairKeyOf(FPrefixes[I]);
        if (Pair.Key) {
            const auto Found = Stored.Pairs.find(Pair.Key->PassName);
            if (Found != Stored.Pairs.end()) {
                Pair.Entry = &Found->second;
                if (Found->second.Key == *Pair.Key)
                    Pair.Cached = DecodePassResult(Found->second.Result);
            }
        }
        if (!Pair.Cached)
            Jobs.push_back({FPrefixes[I], Pair.Key});
    }

    // What the folder's cache file will hold: one entry per pass file, the
    // stored ones still valid and the results just read.
    std::vector<const TCachedPair*> Keep;
    std::unordered_set<std::string_view> KeptNames;
    std::deque<TCachedPair> Fresh;
    std::size_t Reused = 0;
    const auto KeepStored = [&](const TCachedPair& Entry) {
        if (KeptNames.insert(Entry.Key.PassName).second) {
            Keep.push_back(&Entry);
            ++Reused;
        }
    };
    const auto KeepFresh = [&](TCachedPair Entry) {
        if (KeptNames.count(Entry.Key.PassName) != 0)
            return;
        Fresh.push_back(std::move(Entry));
        KeptNames.insert(Fresh.back().Key.PassName);
        Keep.push_back(&Fresh.back());
    };
    const auto SaveCache = [&](std::size_t Visited) {
        if (Cache == nullptr)
            return;
        // Pairs left unread (the driver closing, a failure) keep what they had.
        for (std::size_t I = Visited; I < Pairs.size(); ++I)
            if (Pairs[I].Entry != nullptr)
                KeepStored(*Pairs[I].Entry);
        if (!Fresh.empty() || !Stored.Intact || Reused != Stored.Pairs.size())
            Cache->Save(Folder, Keep);
        else
            Cache->Touch(Folder);
    };

    TPassPipeline Pipeline(std::move(Jobs));
    std::size_t I = 0;
    for (; I < Pairs.size() && !FDriver.Closing(); ++I) {
        TPair& Pair = Pairs[I];
        if (Pair.Cached) {
            MergePassResult(*Pair.Cached, FAntennas->Last());
            ++FCurrent.PassPairs;
            ++FCurrent.CachedPairs;
            KeepStored(*Pair.Entry);
            Pair.Cached.reset();
        } else {
            const TPairOutcome Outcome = Pipeline.Next();
            MergePassResult(Outcome.Result, FAntennas->Last());
            if (Outcome.Error) {
                SaveCache(I + 1);
                std::rethrow_exception(Outcome.Error);
            }
            if (Outcome.Present)
                ++FCurrent.PassPairs;
            if (Pair.Key && Cache != nullptr && Cache->MayStore(*Pair.Key, Outcome.KeyAfter, Now))
                KeepFresh({*Pair.Key, EncodePassResult(Outcome.Result)});
        }
        FDriver.ProcessMessages();
    }
    SaveCache(I);
}

void TReloadCycle::TreeScannerFileFound(TTreeScanner& Sender) {
    FPrefixes.push_back(PassPrefix(Sender.FileFound()));
}

} // namespace vantreo
