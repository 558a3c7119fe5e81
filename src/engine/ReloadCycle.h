#pragma once

#include "components/TreeScan.h"
#include "data/AntennaData.h"
#include "data/PassCache.h"
#include "data/PassResult.h"
#include "data/RecordingTime.h"
#include "plots/PolarImages.h"

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantreo {

// What one kept antenna took, for reports.
struct TAntennaReport {
    int PassPairs = 0;
    std::int64_t Samples = 0;
    // Of PassPairs, those whose result came from the cache, unread.
    int CachedPairs = 0;
};

// Where a reload stands, after each pass pair read.
struct TReloadProgress {
    std::string Folder;
    int Pass = 0;      // pass pairs of Folder done, from 1
    int PassCount = 0; // pass files found in Folder
    int AntennasKept = 0;
};

// What a reload took in all, for its summary.
struct TReloadTotals {
    int Antennas = 0;
    std::int64_t PassPairs = 0;
    std::int64_t Samples = 0;
    // Pass files found anywhere in the tree, read or not.
    std::int64_t PassFiles = 0;
    // Output files that could not be written while writing was allowed to
    // fail, and the first failure's message.
    int FilesNotWritten = 0;
    std::string FirstWriteFailure;
};

// Whoever drives a reload (the window, the batch mode) hears of its progress
// through this, on the thread that runs the reload, and may ask it to stop.
class TReloadDriver {
public:
    virtual ~TReloadDriver() = default;
    // A reload starts with an empty antenna list: every antenna tab goes.
    virtual void ReloadStarted() {}
    // " Processing files in: " + folder while a folder is read, then empty.
    virtual void SetStatusText(const std::string& Text) = 0;
    // Antenna Number has its images rendered and written (the cycle keeps
    // them: Images(Number)); its horizon file follows. Called in antenna-number order.
    virtual void AntennaKept(int Number, const TAntennaData& Antenna,
                             const TAntennaReport& Report) = 0;
    // Another pass pair of the folder being read is done.
    virtual void PassRead(const TReloadProgress&) {}
    // Antenna Number's files are all written. Its grids are still there (the
    // images too), for whatever else is made from them as the reload goes.
    virtual void AntennaWritten(int /*Number*/, const TAntennaData& /*Antenna*/,
                                const TPolarImages& /*Images*/) {}
    // Asked before every pass pair. Once true, no further pass pair is read:
    // the folder being read is dropped (its files of the last reload stay)
    // and the walk runs to its end without reading.
    virtual bool StopRequested() { return false; }
    // With the passes timed: the recording time of a pass file of the folder
    // being read, and whether the range takes it. In the scanner's order.
    virtual void PassTimed(const std::string& /*PassFile*/, const TRecordingTime& /*Time*/,
                           bool /*Taken*/) {}
};

struct TReloadSettings {
    // Where the walk starts and where every output file is written; both end
    // with the separator.
    std::string RootFolder;
    std::string OutputFolder;
    bool LowNoiseOnly = false;
    // Where results of unchanged pass pairs are kept between reloads; none
    // reads every pair and touches no cache.
    const TPassCache* Cache = nullptr;
    // Only the passes recorded in this range are read; an open range reads all.
    TTimeRange Range{};
    // Tell the driver every pass's recording time (always done for a range).
    bool TimePasses = false;
    // Only the folders of the antenna of this name; empty for every folder.
    std::string OnlyAntenna{};
    // An output file that cannot be written (a root the user may only read)
    // is counted in the totals instead of ending the reload; the images are
    // still drawn and shown.
    bool WriteFailuresAllowed = false;
    // False: once an antenna's files are written, its record lets go of its
    // grids and its images are not kept, so that memory does not grow with
    // the number of antennas (the batch mode). The name, horizon and curves
    // stay for the charts and the summary.
    bool KeepGrids = true;

    // Whether the images and horizon files are written: only by a reading of
    // every pass of every antenna, so that the files in the output folder
    // always describe all passes. A reading of a range or of one antenna
    // (exports, comparisons) shows and exports what it read, and writes none.
    bool WritesFiles() const { return Range.Open() && OnlyAntenna.empty(); }
};

// A folder of the tree that could not be read, so that antennas in it or
// below it may be missing.
struct TFolderFailure {
    std::string Folder;
    std::string Cause;
};

// One reload: walks the tree from the root, makes one antenna per folder with
// accepted samples, renders and writes its images and horizon file.
class TReloadCycle {
public:
    explicit TReloadCycle(TReloadDriver& Driver);

    // Replaces Antennas by a new list and fills it. A failure (a pass pair that
    // cannot be brought into step, a file that cannot be read or written) ends
    // the reload at that point: antennas finished before stay, the one being
    // read stays last with what it had, and the exception reaches the caller.
    void Run(const TReloadSettings& Settings, std::unique_ptr<TAntennaList>& Antennas);

    // Draws the images of a run's antennas (Antennas, as that run filled it,
    // grids kept) anew for Settings.LowNoiseOnly, writes them and the horizon
    // files where Settings.WritesFiles() (Settings.Range the one the run
    // read), and returns them by antenna number, without reading the tree:
    // the signal range changes how the grids are drawn, never what is read.
    // Only after a run that was neither cut short nor failed. Counts write
    // failures afresh when they are allowed, and raises them otherwise.
    std::vector<TPolarImages> Redraw(const TReloadSettings& Settings, const TAntennaList& Antennas);

    // The totals of the running or last reload.
    const TReloadTotals& Totals() const { return FTotals; }
    // The folders the last Run could not list, in walk order, each once. The
    // walk goes on past them; whoever drives the reload tells the user.
    const std::vector<TFolderFailure>& UnreadableFolders() const { return FUnreadable; }

    // The polar images of the last run's kept antennas, by antenna number; an
    // antenna a failure interrupted has none.
    int ImagesKept() const { return static_cast<int>(FImages.size()); }
    const TPolarImages& Images(int Number) const {
        return FImages.at(static_cast<std::size_t>(Number));
    }

    // The antenna's name from its folder path: the last component.
    static std::string AntennaName(const std::string& FolderPath);

private:
    void TreeScannerFoldersDirectoryFound(TTreeScanner& Sender);
    void TreeScannerFileFound(TTreeScanner& Sender);
    void TreeScannerDirectoryError(TTreeScanner& Sender);
    // Runs Write; a file that cannot be written ends the reload unless
    // failures are allowed, when it is counted.
    template <typename TWrite>
    void WriteOutput(TWrite Write);
    // The antenna's two images, as WriteOutput writes.
    void WriteImages(const TAntennaData& Antenna, const TPolarImages& Images);
    // Adds the folder's pairs to the last record, from the cache where they
    // are unchanged, each followed by the driver's turn. False when the
    // driver closing stopped it before the last pair.
    bool ReadFolder(const std::shared_ptr<const TFolder>& Handle);
    // What a folder's cache file is to hold, handed to the writing thread.
    struct TCacheWrite {
        std::string Folder;
        // Point into Stored and Fresh, which move with them.
        std::vector<const TCachedPair*> Keep;
        TFolderEntries Stored;
        std::deque<TCachedPair> Fresh;
        // Store a total; Total holds it, or else it is summed from Keep.
        bool WithTotal = false;
        std::optional<TRecordTotal> Total;
    };
    void StartCacheWrite(const TPassCache& Cache, TCacheWrite Write);
    void WaitForCacheWrite();
    std::future<void> FCacheWrite;

    TReloadDriver& FDriver;
    TTreeScanner TreeScannerFolders;
    TTreeScanner TreeScannerFiles;
    TReloadSettings FSettings;
    TAntennaList* FAntennas = nullptr;
    std::vector<TPolarImages> FImages;
    TAntennaReport FCurrent;
    // Keeps the pairs whose recording time the range takes, timing each for
    // the driver when asked.
    void SelectByTime();

    TReloadTotals FTotals;
    // Folders met so far that hold pass files (or could not be listed).
    int FPassFolders = 0;
    // The pass prefixes of the folder being read, in the file scanner's order,
    // as names in that folder, and the pass files they came from.
    std::vector<std::string> FPrefixes;
    std::vector<std::string> FPassFiles;
    std::vector<TFolderFailure> FUnreadable;
};

} // namespace vantreo
