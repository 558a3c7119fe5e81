#include "window/ReloadRunner.h"

#include <QMetaObject>

#include <chrono>
#include <optional>

namespace vantreo {

namespace {

using TClock = std::chrono::steady_clock;

// The status bar shows the progress a few times a second, not after every
// pass, whose text would cost more to lay out than the pass costs to read
// from the cache; the last pass of a folder always shows.
constexpr auto ProgressEvery = std::chrono::milliseconds(100);

void PostTo(QObject& Receiver, std::function<void()> Call) {
    QMetaObject::invokeMethod(&Receiver, std::move(Call), Qt::QueuedConnection);
}

// Hears the reload on its own thread and passes each report on by value.
class TPostingDriver : public TReloadDriver {
public:
    TPostingDriver(QObject& Receiver, const TReloadReports& Reports, std::stop_token Stop)
        : FReceiver(Receiver), FReports(Reports), FStop(std::move(Stop)) {}

    void ReloadStarted() override {
        PostTo(FReceiver, [&Reports = FReports] { Reports.Started(); });
    }
    void SetStatusText(const std::string& Text) override {
        PostTo(FReceiver, [&Reports = FReports, Text] { Reports.Status(Text); });
    }
    void PassRead(const TReloadProgress& Progress) override {
        const TClock::time_point Now = TClock::now();
        if (FProgressShown && Now - *FProgressShown < ProgressEvery &&
            Progress.Pass != Progress.PassCount)
            return;
        FProgressShown = Now;
        PostTo(FReceiver, [&Reports = FReports, Progress] { Reports.Progress(Progress); });
    }
    void AntennaKept(int, const TAntennaData&, const TAntennaReport& Report) override {
        FReport = Report;
    }
    // Handed over once its files are written, while its grids are still there.
    void AntennaWritten(int Number, const TAntennaData& Antenna,
                        const TPolarImages& Images) override {
        auto Kept = std::make_shared<TKeptAntenna>(
            TKeptAntenna{Number, Antenna.Copy(), Images, FReport});
        PostTo(FReceiver, [&Reports = FReports, Kept] { Reports.AntennaKept(*Kept); });
    }
    bool StopRequested() override { return FStop.stop_requested(); }

private:
    QObject& FReceiver;
    const TReloadReports& FReports;
    std::stop_token FStop;
    TAntennaReport FReport;
    std::optional<TClock::time_point> FProgressShown;
};

std::string FailureText(const std::exception_ptr& Failure) {
    try {
        std::rethrow_exception(Failure);
    } catch (const std::exception& E) {
        return E.what();
    } catch (...) {
        return "the reload failed for a reason it could not name";
    }
}

} // namespace

TReloadRunner::TReloadRunner(QObject& Receiver, TReloadReports Reports)
    : FReceiver(Receiver), FReports(std::move(Reports)) {}

TReloadRunner::~TReloadRunner() = default;

void TReloadRunner::Start(std::function<void(std::stop_token)> Work) {
    // The last work's final act was to post its end: the join is at once.
    if (FThread.joinable())
        FThread.join();
    FThread = std::jthread(std::move(Work));
}

void TReloadRunner::Post(std::function<void()> Call) const {
    PostTo(FReceiver, std::move(Call));
}

void TReloadRunner::StartReload(const TReloadSettings& Settings) {
    // The thread reads the cache through a description of its own, whatever
    // the window chooses meanwhile.
    std::optional<TPassCache> Cache;
    if (Settings.Cache != nullptr)
        Cache.emplace(*Settings.Cache);
    Start([this, Settings, Cache = std::move(Cache)](const std::stop_token& Stop) {
        TReloadSettings Own = Settings;
        Own.Cache = Cache ? &*Cache : nullptr;
        // The window keeps copies of what it shows; the thread's own records
        // let go of their grids once handed over.
        Own.KeepGrids = false;
        TPostingDriver Driver(FReceiver, FReports, Stop);
        TReloadCycle Cycle(Driver);
        auto End = std::make_shared<TReloadEnd>();
        const TClock::time_point Began = TClock::now();
        std::unique_ptr<TAntennaList> Antennas;
        try {
            Cycle.Run(Own, Antennas);
        } catch (...) {
            End->Failure = FailureText(std::current_exception());
        }
        End->Seconds = std::chrono::duration<double>(TClock::now() - Began).count();
        End->Stopped = Stop.stop_requested();
        End->Totals = Cycle.Totals();
        End->Unreadable = Cycle.UnreadableFolders();
        Post([this, End] { FReports.Finished(*End); });
    });
}

void TReloadRunner::StartRedraw(const TReloadSettings& Settings,
                                std::shared_ptr<const TAntennaList> Antennas) {
    Start([this, Settings, Antennas = std::move(Antennas)](const std::stop_token& Stop) {
        TPostingDriver Driver(FReceiver, FReports, Stop);
        TReloadCycle Cycle(Driver);
        auto End = std::make_shared<TReloadEnd>();
        End->Redraw = true;
        try {
            End->Images = Cycle.Redraw(Settings, *Antennas);
        } catch (...) {
            End->Failure = FailureText(std::current_exception());
        }
        End->Totals = Cycle.Totals();
        Post([this, End] { FReports.Finished(*End); });
    });
}

void TReloadRunner::RequestStop() {
    FThread.request_stop();
}

} // namespace vantreo
