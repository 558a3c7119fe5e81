#include "app/ReloadCycle.h"

#include "app/HorizonFile.h"
#include "app/OutputFiles.h"
#include "components/Errors.h"
#include "components/Paths.h"
#include "data/PassPipeline.h"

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
    FImages.clear();
    FDriver.ReloadStarted();
    TreeScannerFolders.SetInitialDirectory(Settings.RootFolder);
    TreeScannerFolders.Scan();
}

void TReloadCycle::TreeScannerFoldersDirectoryFound(TTreeScanner& Sender) {
    const std::string Folder = Sender.FileFound();
    if (!FSettings.OnlyAntenna.empty() && AntennaName(Folder) != FSettings.OnlyAntenna)
        return;
    FDriver.SetStatusText(" Processing files in: " + Folder);
    TreeScannerFiles.SetInitialDirectory(Folder);
    auto Record = std::make_unique<TAntennaData>();
    Record->Name = AntennaName(Folder);
    FAntennas->Add(std::move(Record));
    FCurrent = {};
    FPrefixes.clear();
    FPassFiles.clear();
    TreeScannerFiles.Scan();
    if (FSettings.TimePasses || !FSettings.Range.Open())
        SelectByTime();
    // The pairs are read ahead on worker threads but added in order, each
    // followed by the window's turn, exactly as if read one after another.
    if (!FPrefixes.empty() && !FDriver.Closing()) {
        TPassPipeline Pipeline(std::move(FPrefixes));
        while (!Pipeline.AtEnd() && !FDriver.Closing()) {
            if (Pipeline.ReadNext(FAntennas->Last()))
                ++FCurrent.PassPairs;
            FDriver.ProcessMessages();
        }
    }
    FDriver.SetStatusText("");

    TAntennaData& Antenna = FAntennas->Last();
    if (Antenna.SampleCount == 0) {
        FAntennas->Delete(FAntennas->Count() - 1);
        return;
    }
    const int Number = FAntennas->Count() - 1;
    FCurrent.Samples = Antenna.SampleCount;
    TPolarImages Images = RenderPolarImages(Antenna, FSettings.LowNoiseOnly);
    if (FSettings.WriteFiles)
        WritePolarImages(Images, Antenna.Name, FSettings.OutputFolder);
    FImages.push_back(std::move(Images));
    FDriver.AntennaKept(Number, Antenna, FCurrent);
    if (FSettings.WriteFiles)
        WriteHorizonFile(Antenna, FSettings.OutputFolder);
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

void TReloadCycle::TreeScannerFileFound(TTreeScanner& Sender) {
    FPassFiles.push_back(Sender.FileFound());
    FPrefixes.push_back(PassPrefix(Sender.FileFound()));
}

} // namespace vantreo
