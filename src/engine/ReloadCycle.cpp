#include "engine/ReloadCycle.h"

#include "engine/HorizonFile.h"
#include "engine/OutputFiles.h"
#include "components/BmpWriter.h"
#include "components/Errors.h"
#include "components/Paths.h"
#include "data/PassPair.h"
#include "data/PassPipeline.h"
#include "data/PassReader.h"
#include "data/PassResult.h"

#include <deque>
#include <future>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace vantreo {

TReloadCycle::TReloadCycle(TReloadDriver& Driver) : FDriver(Driver) {
    TreeScannerFolders.SetFileMask(PassFileMask);
    TreeScannerFolders.SetRecursive(true);
    TreeScannerFolders.OnDirectoryFound = [this](TTreeScanner& Sender) {
        TreeScannerFoldersDirectoryFound(Sender);
    };
    TreeScannerFolders.OnDirectoryError = [this](TTreeScanner& Sender) {
        TreeScannerDirectoryError(Sender);
    };

    TreeScannerFiles.SetFileMask(PassFileMask);
    TreeScannerFiles.SetRecursive(false);
    TreeScannerFiles.OnFileFound = [this](TTreeScanner& Sender) { TreeScannerFileFound(Sender); };
    TreeScannerFiles.OnDirectoryError = [this](TTreeScanner& Sender) {
        TreeScannerDirectoryError(Sender);
    };
}

std::string TReloadCycle::AntennaName(const std::string& FolderPath) {
    std::string Name = FolderPath;
    if (!Name.empty() && Name.back() == PathDelim)
        Name.pop_back();
    return ExtractFileName(Name);
}

void TReloadCycle::Run(const TReloadSettings& Settings, std::unique_ptr<TAntennaList>& Antennas) {
    FSettings = Settings;
    FTotals = {};
    FPassFolders = 0;
    Antennas = std::make_unique<TAntennaList>();
    FAntennas = Antennas.get();
    FUnreadable.clear();
    FImages.clear();
    FDriver.ReloadStarted();
    TreeScannerFolders.SetInitialDirectory(Settings.RootFolder);
    // However the walk ends, the last folder's cache file is whole when the
    // reload returns.
    struct TWaitAtEnd {
        TReloadCycle& Cycle;
        ~TWaitAtEnd() { Cycle.WaitForCacheWrite(); }
    } WaitAtEnd{*this};
    TreeScannerFolders.Scan();
}

void TReloadCycle::TreeScannerFoldersDirectoryFound(TTreeScanner& Sender) {
    const std::string& Folder = Sender.FileFound();
    if (!FSettings.OnlyAntenna.empty() && AntennaName(Folder) != FSettings.OnlyAntenna)
        return;
    FDriver.SetStatusText(" Processing files in: " + Folder);
    // The folder as the walk opened it: its files are opened through it, so
    // that no limit on the length of a path applies.
    const std::shared_ptr<const TFolder>& Handle = Sender.Folder();
    auto Record = std::make_unique<TAntennaData>();
    Record->Name = AntennaName(Folder);
    FAntennas->Add(std::move(Record));
    FCurrent = {};
    FPrefixes.clear();
    FPassFiles.clear();
    if (Handle) {
        TreeScannerFiles.SetInitialFolder(Handle);
        TreeScannerFiles.Scan();
        TreeScannerFiles.SetInitialFolder(nullptr);
    }
    FTotals.PassFiles += static_cast<std::int64_t>(FPrefixes.size());
    // A folder that cannot be listed may hold passes: it keeps its place, so
    // the antennas after it keep their colours.
    const bool Unlisted = !Handle || (!FUnreadable.empty() && FUnreadable.back().Folder == Folder);
    FAntennas->Last().ColourNumber = FPassFolders;
    if (!FPrefixes.empty() || Unlisted)
        ++FPassFolders;
    if (FSettings.TimePasses || !FSettings.Range.Open())
        SelectByTime();
    bool Interrupted = false;
    if (!FPrefixes.empty() && !FDriver.StopRequested())
        Interrupted = !ReadFolder(Handle);
    FDriver.SetStatusText("");

    TAntennaData& Antenna = FAntennas->Last();
    // An antenna whose passes were not all read is not written: its files
    // from the last complete reload are worth more than a part of them.
    if (Antenna.SampleCount == 0 || Interrupted) {
        FAntennas->Delete(FAntennas->Count() - 1);
        return;
    }
    const int Number = FAntennas->Count() - 1;
    FCurrent.Samples = Antenna.SampleCount;
    TPolarImages Images = RenderPolarImages(Antenna, FSettings.LowNoiseOnly);
    WriteImages(Antenna, Images);
    const TPolarImages* Written = &Images;
    if (FSettings.KeepGrids) {
        FImages.push_back(std::move(Images));
        Written = &FImages.back();
    }
    ++FTotals.Antennas;
    FTotals.PassPairs += FCurrent.PassPairs;
    FTotals.Samples += FCurrent.Samples;
    FDriver.AntennaKept(Number, Antenna, FCurrent);
    if (FSettings.WritesFiles())
        WriteOutput([&] { WriteHorizonFile(Antenna, FSettings.OutputFolder); });
    FDriver.AntennaWritten(Number, Antenna, *Written);
    if (!FSettings.KeepGrids)
        Antenna.ReleaseGrids();
}

void TReloadCycle::SelectByTime() {
    std::size_t Kept = 0;
    for (std::size_t I = 0; I < FPrefixes.size(); ++I) {
        std::optional<TRecordingTime> Time;
        try {
            Time = RecordingTimeOf(FPassFiles[I]);
        } catch (const EInOutError&) {
            // The pass file went after the scan: the reader would skip it too.
            continue;
        }
        const bool Taken = FSettings.Range.Contains(Time->Seconds);
        FDriver.PassTimed(FPassFiles[I], *Time, Taken);
        if (!Taken)
            continue;
        if (Kept != I) {
            FPrefixes[Kept] = std::move(FPrefixes[I]);
            FPassFiles[Kept] = std::move(FPassFiles[I]);
        }
        ++Kept;
    }
    FPrefixes.resize(Kept);
    FPassFiles.resize(Kept);
}

void TReloadCycle::WriteImages(const TAntennaData& Antenna, const TPolarImages& Images) {
    if (!FSettings.WritesFiles())
        return;
    // Each file on its own, so that where writing may fail every one is tried.
    const std::string Prefix = FSettings.OutputFolder + Antenna.Name;
    WriteOutput([&] { SaveBmp32(Images.Distance, Prefix + DistanceImageSuffix); });
    WriteOutput([&] { SaveBmp32(Images.Elevation, Prefix + ElevationImageSuffix); });
}

std::vector<TPolarImages> TReloadCycle::Redraw(const TReloadSettings& Settings,
                                               const TAntennaList& Antennas) {
    FSettings = Settings;
    FTotals.FilesNotWritten = 0;
    FTotals.FirstWriteFailure.clear();
    std::vector<TPolarImages> Drawn;
    Drawn.reserve(static_cast<std::size_t>(Antennas.Count()));
    for (int N = 0; N < Antennas.Count(); ++N) {
        const TAntennaData& Antenna = Antennas.Items(N);
        Drawn.push_back(RenderPolarImages(Antenna, FSettings.LowNoiseOnly));
        WriteImages(Antenna, Drawn.back());
        if (FSettings.WritesFiles())
            WriteOutput([&] { WriteHorizonFile(Antenna, FSettings.OutputFolder); });
    }
    return Drawn;
}

template <typename TWrite>
void TReloadCycle::WriteOutput(TWrite Write) {
    if (!FSettings.WriteFailuresAllowed) {
        Write();
        return;
    }
    try {
        Write();
    } catch (const EInOutError& E) {
        if (FTotals.FilesNotWritten++ == 0)
            FTotals.FirstWriteFailure = E.what();
    }
}

// The pairs are read ahead on worker threads but added in order, each
// followed by the driver's turn, exactly as if read one after another. A pair
// whose files are as they were when its result was stored is not read: its
// result is merged instead, which gives the same record. When every stored
// pair of the folder is unchanged, their stored total is merged once, after
// the last pair, instead of each result (a reload stopped before then merges
// the results of the pairs it has passed). A pair that fails is never stored;
// it ends the folder as it ends a full read.
bool TReloadCycle::ReadFolder(const std::shared_ptr<const TFolder>& Handle) {
    const std::string& Folder = Handle->Path();
    const TPassCache* Cache = FSettings.Cache;
    TAntennaData& Antenna = FAntennas->Last();
    TFolderEntries Stored;
    if (Cache != nullptr)
        Stored = Cache->Load(Folder);
    const std::int64_t Now = FileClockNowNs();

    struct TPair {
        std::optional<TPairKey> Key;
        // The stored entry under the pair's pass file name, if any.
        const TCachedPair* Entry = nullptr;
        // Its key is the pair's: the pair is not read.
        bool Unchanged = false;
        std::optional<TPassResult> Result;
    };
    std::vector<TPair> Pairs(FPrefixes.size());
    std::unordered_set<std::string_view> Names;
    std::size_t Keyed = 0;
    std::size_t Unchanged = 0;
    for (std::size_t I = 0; I < FPrefixes.size() && Cache != nullptr; ++I) {
        TPair& Pair = Pairs[I];
        Pair.Key = PairKeyOf(*Handle, FPrefixes[I]);
        if (!Pair.Key)
            continue;
        ++Keyed;
        Names.insert(Pair.Key->PassName);
        const auto Found = Stored.Pairs.find(Pair.Key->PassName);
        if (Found != Stored.Pairs.end()) {
            Pair.Entry = &Found->second;
            Pair.Unchanged = Found->second.Key == *Pair.Key;
            Unchanged += Pair.Unchanged ? 1 : 0;
        }
    }
    // Two prefixes may name one pass file (names differing in case only): it
    // is read twice, so its result counts twice and no total can stand for it.
    const bool Duplicates = Names.size() != Keyed;
    std::optional<TRecordTotal> Total;
    if (Stored.Total && !Duplicates && Unchanged == Stored.Pairs.size())
        Total = DecodeRecordTotal(*Stored.Total);
    std::vector<TPairJob> Jobs;
    for (std::size_t I = 0; I < Pairs.size(); ++I) {
        TPair& Pair = Pairs[I];
        if (Pair.Unchanged && !Total) {
            Pair.Result = DecodePassResult(Pair.Entry->Result);
            Pair.Unchanged = Pair.Result.has_value();
        }
        if (!Pair.Unchanged)
            Jobs.push_back({FPrefixes[I], Pair.Key});
    }

    // What the folder's cache file will hold: one entry per pass file, the
    // stored ones still valid and the results just read.
    std::vector<const TCachedPair*> Keep;
    std::unordered_set<std::string_view> KeptNames;
    std::deque<TCachedPair> Fresh;
    std::size_t Reused = 0;
    std::size_t Unstored = 0;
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
    // The deferred results of the unchanged pairs before Visited.
    const auto MergeUnchanged = [&](std::size_t Visited) {
        for (std::size_t I = 0; I < Visited; ++I) {
            if (!Pairs[I].Unchanged)
                continue;
            if (const auto Result = DecodePassResult(Pairs[I].Entry->Result))
                MergePassResult(*Result, Antenna);
            else
                ReadPassPair(Antenna, Handle->Path() + FPrefixes[I]);
        }
    };
    const auto SaveCache = [&](std::size_t Visited, bool Complete) {
        // A reading of a time range holds only some of the folder's pairs:
        // the cache keeps what every pair gave when all were read.
        if (Cache == nullptr || !FSettings.Range.Open())
            return;
        // Pairs left unread (the driver closing, a failure) keep what they had.
        for (std::size_t I = Visited; I < Pairs.size(); ++I)
            if (Pairs[I].Entry != nullptr)
                KeepStored(*Pairs[I].Entry);
        const bool Same = Fresh.empty() && Stored.Intact && Reused == Stored.Pairs.size();
        if (Same && (Stored.Total || !Complete)) {
            Cache->Touch(Folder);
            return;
        }
        TCacheWrite Write;
        Write.Folder = Folder;
        // A total only of a folder read to its end, where no pass file was
        // read twice. When every pair read is kept, the record itself is
        // their total: taken now, before the record goes on.
        Write.WithTotal = Complete && !Duplicates;
        if (Write.WithTotal && Unstored == 0)
            Write.Total = RecordTotal(Antenna);
        Write.Keep = std::move(Keep);
        Write.Stored = std::move(Stored);
        Write.Fresh = std::move(Fresh);
        StartCacheWrite(*Cache, std::move(Write));
    };

    TReloadProgress Progress{Folder, 0, static_cast<int>(FPrefixes.size()), FTotals.Antennas};
    TPassPipeline Pipeline(Handle, std::move(Jobs));
    std::size_t I = 0;
    for (; I < Pairs.size() && !FDriver.StopRequested(); ++I) {
        TPair& Pair = Pairs[I];
        if (Pair.Unchanged) {
            if (Pair.Result)
                MergePassResult(*Pair.Result, Antenna);
            Pair.Result.reset();
            ++FCurrent.PassPairs;
            ++FCurrent.CachedPairs;
            KeepStored(*Pair.Entry);
        } else {
            const TPairOutcome Outcome = Pipeline.Next();
            MergePassResult(Outcome.Result, Antenna);
            if (Outcome.Error) {
                if (Total)
                    MergeUnchanged(I);
                SaveCache(I + 1, false);
                std::rethrow_exception(Outcome.Error);
            }
            if (Outcome.Present)
                ++FCurrent.PassPairs;
            if (Pair.Key && Cache != nullptr && Cache->MayStore(*Pair.Key, Outcome.KeyAfter, Now))
                KeepFresh({*Pair.Key, EncodePassResult(Outcome.Result)});
            else if (Outcome.Present)
                ++Unstored;
        }
        ++Progress.Pass;
        FDriver.PassRead(Progress);
    }
    const bool Complete = I == Pairs.size();
    if (Total && Complete)
        MergeRecordTotal(*Total, Antenna);
    else if (Total)
        MergeUnchanged(I);
    SaveCache(I, Complete);
    return Complete;
}

// The entries kept for a folder, their total, and the writing of its cache
// file, on a thread of its own: a folder's file runs to megabytes, and the
// next folder is read meanwhile. One write at a time, in folder order.
void TReloadCycle::StartCacheWrite(const TPassCache& Cache, TCacheWrite Write) {
    WaitForCacheWrite();
    FCacheWrite = std::async(std::launch::async, [&Cache, Write = std::move(Write)]() mutable {
        try {
            std::optional<std::string> Total;
            if (Write.Total) {
                Total = EncodeRecordTotal(*Write.Total);
            } else if (Write.WithTotal) {
                TAntennaData Sum;
                bool Whole = true;
                for (const TCachedPair* Entry : Write.Keep) {
                    const auto Result = DecodePassResult(Entry->Result);
                    Whole = Whole && Result.has_value();
                    if (!Whole)
                        break;
                    MergePassResult(*Result, Sum);
                }
                if (Whole)
                    Total = EncodeRecordTotal(RecordTotal(Sum));
            }
            Cache.Save(Write.Folder, Write.Keep, Total ? &*Total : nullptr);
        } catch (const std::exception&) {
            // A cache that cannot be written is only slower, never wrong.
        }
    });
}

void TReloadCycle::WaitForCacheWrite() {
    if (FCacheWrite.valid())
        FCacheWrite.get();
}

void TReloadCycle::TreeScannerFileFound(TTreeScanner& Sender) {
    FPassFiles.push_back(Sender.FileFound());
    FPrefixes.push_back(PassPrefix(ExtractFileName(Sender.FileFound())));
}

void TReloadCycle::TreeScannerDirectoryError(TTreeScanner& Sender) {
    // Both scanners list the same folder, one right after the other: it is
    // reported once.
    if (!FUnreadable.empty() && FUnreadable.back().Folder == Sender.FileFound())
        return;
    FUnreadable.push_back({Sender.FileFound(), Sender.DirectoryError()});
}

} // namespace vantreo
