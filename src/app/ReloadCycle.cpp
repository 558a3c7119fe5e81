#include "app/ReloadCycle.h"

#include "app/HorizonFile.h"
#include "app/OutputFiles.h"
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
    FDriver.SetStatusText(" Processing files in: " + Folder);
    TreeScannerFiles.SetInitialDirectory(Folder);
    auto Record = std::make_unique<TAntennaData>();
    Record->Name = AntennaName(Folder);
    FAntennas->Add(std::move(Record));
    FCurrent = {};
    FPrefixes.clear();
    TreeScannerFiles.Scan();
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
    WritePolarImages(Images, Antenna.Name, FSettings.OutputFolder);
    FImages.push_back(std::move(Images));
    FDriver.AntennaKept(Number, Antenna, FCurrent);
    WriteHorizonFile(Antenna, FSettings.OutputFolder);
}

void TReloadCycle::TreeScannerFileFound(TTreeScanner& Sender) {
    FPrefixes.push_back(PassPrefix(Sender.FileFound()));
}

} // namespace vantreo
