#pragma once

// The reload on a thread of its own. The engine's reload (or the drawing
// anew of the maps for another signal range) runs there; what it reports
// reaches the window's thread as queued calls, in the order it happened,
// and nothing of the window is touched from the reload's thread.

#include "engine/ReloadCycle.h"
#include "plots/PolarImages.h"

#include <QObject>

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace vantreo {

// An antenna the reload kept, handed over whole: a record and images of the
// window's own, its grids with them.
struct TKeptAntenna {
    int Number = 0;
    std::unique_ptr<TAntennaData> Antenna;
    TPolarImages Images;
    TAntennaReport Report;
};

// How a reload or a redraw ended.
struct TReloadEnd {
    TReloadTotals Totals;
    std::vector<TFolderFailure> Unreadable;
    // The failure that ended it, naming file and line; empty when none did.
    std::string Failure;
    // Asked to stop before the end: what it kept is only part of the tree.
    bool Stopped = false;
    double Seconds = 0;
    // A redraw's end, with its images by antenna number; else a reload's.
    bool Redraw = false;
    std::vector<TPolarImages> Images;
};

// What the window hears, each on its own thread.
struct TReloadReports {
    std::function<void()> Started;
    // The folder being read, or empty between folders.
    std::function<void(const std::string& Text)> Status;
    // Where the reload stands, a few times a second at most.
    std::function<void(const TReloadProgress& Progress)> Progress;
    std::function<void(TKeptAntenna& Kept)> AntennaKept;
    std::function<void(TReloadEnd& End)> Finished;
};

// One reload or redraw at a time. The reports reach the window's thread
// through Receiver's event queue, so they are dropped with the receiver.
class TReloadRunner {
public:
    TReloadRunner(QObject& Receiver, TReloadReports Reports);
    // Asks the running work to stop and waits for it: within one pass pair.
    ~TReloadRunner();
    TReloadRunner(const TReloadRunner&) = delete;
    TReloadRunner& operator=(const TReloadRunner&) = delete;

    // Starts a reload; the last work must have finished (its Finished heard).
    void StartReload(const TReloadSettings& Settings);
    // Draws the maps of Antennas anew for Settings and writes them, as
    // TReloadCycle::Redraw does. The window does not change Antennas until
    // Finished is heard.
    void StartRedraw(const TReloadSettings& Settings,
                     std::shared_ptr<const TAntennaList> Antennas);
    // The reload reads no further pass pair and ends soon; Finished follows.
    void RequestStop();

private:
    void Start(std::function<void(std::stop_token)> Work);
    void Post(std::function<void()> Call) const;

    QObject& FReceiver;
    TReloadReports FReports;
    // Last: it is joined before anything it uses goes.
    std::jthread FThread;
};

} // namespace vantreo
