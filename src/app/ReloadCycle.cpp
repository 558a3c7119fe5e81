#include "app/ReloadCycle.h"

#include "app/HorizonFile.h"
#include "app/OutputFiles.h"
#include "components/BmpWriter.h"
#include "components/Errors.h"
#include "components/Paths.h"
#include "data/PassPipeline.h"


namespace vantreo {

namespace {
constexpr std::size_t PassSuffixLength = 4; // the letters that matched "pass"
} // namespace

TReloadCycle::TReloadCycle(TReloadDriver& Driver) : FDriver(Driver) {
    TreeScannerFolders.SetFileMask(PassFileMask);
    TreeScannerFolders.SetRecursive(true);
    TreeScannerFolders.OnDirectoryFound = [this](TTreeScanner& Sender) {
        TreeScannerFoldersDirectoryFound(Sender);
    };
    TreeScannerFolders.ProcessMessages = [this] { FDriver.ProcessMessages(); };
    TreeScannerFolders.OnDirectoryError = [this](TTreeScanner& Sender) {
        TreeScannerDirectoryError(Sender);
    };

    TreeScannerFiles.SetFileMask(PassFileMask);
    TreeScannerFiles.SetRecursive(false);
    TreeScannerFiles.OnFileFound = [this](TTreeScanner& Sender) { TreeScannerFileFound(Sender); };
    TreeScannerFiles.ProcessMessages = [this] { FDriver.ProcessMessages(); };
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

std::string TReloadCycle::PassPrefix(const std::string& PassFileName) {
    std::string Prefix = RemoveFileExt(PassFileName);
    Prefix.resize(Prefix.size() - std::min(Prefix.size(), PassSuffixLength));
    return Prefix;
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
    const bool Unlisted =
        !Handle || (!FUnreadable.empty() && FUnreadable.back().Folder == Folder);
    FAntennas->Last().ColourNumber = FPassFolders;
    if (!FPrefixes.empty() || Unlisted)
        ++FPassFolders;
    if (FSettings.TimePasses || !FSettings.Range.Open())
        SelectByTime();
    // The pairs are read ahead on worker threads but added in order, each
    // followed by the window's turn, exactly as if read one after another.
    bool Interrupted = false;
    if (!FPrefixes.empty() && !FDriver.Closing()) {
        TReloadProgress Progress{Folder, 0, static_cast<int>(FPrefixes.size()), FTotals.Antennas};
        TPassPipeline Pipeline(Handle, std::move(FPrefixes));
        while (!Pipeline.AtEnd() && !FDriver.Closing()) {
            if (Pipeline.ReadNext(FAntennas->Last()))
                ++FCurrent.PassPairs;
            ++Progress.Pass;
            FDriver.PassRead(Progress);
            FDriver.ProcessMessages();
        }
        Interrupted = !Pipeline.AtEnd();
    }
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
    // Each file on its own, so that where writing may fail every one is tried.
    const std::string Prefix = FSettings.OutputFolder + Antenna.Name;
    if (FSettings.WriteFiles) {
        WriteOutput([&] { SaveBmp32(Images.Distance, Prefix + DistanceImageSuffix); });
        WriteOutput([&] { SaveBmp32(Images.Elevation, Prefix + ElevationImageSuffix); });
    }
    const TPolarImages* Written = &Images;
    if (FSettings.KeepGrids) {
        FImages.push_back(std::move(Images));
        Written = &FImages.back();
    }
    ++FTotals.Antennas;
    FTotals.PassPairs += FCurrent.PassPairs;
    FTotals.Samples += FCurrent.Samples;
    FDriver.AntennaKept(Number, Antenna, FCurrent);
    if (FSettings.WriteFiles)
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
