#pragma once

#include "engine/CompareExport.h"
#include "components/Image32.h"
#include "plots/Comparison.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Ui {
class TCompareView;
}

class QPainter;

namespace vantreo {

class TPaintBox;

// Everything one comparison shows, made on the reading thread: both sides
// read, and what is drawn from them.
struct TComparison : TComparedSides {
    TDiffGrid Elevation{ElevationGridSize};
    TDiffGrid Distance{DistanceGridSize};
    TBitmap32 ElevationMap{ElevationGridSize, ElevationGridSize};
    TBitmap32 DistanceMap{DistanceGridSize, DistanceGridSize};
    std::string SummaryText;
    // Why there is nothing to show; empty when all went well.
    std::string Error;
};

// Reads both sides under Root and compares them; a failure lands in Error.
// With a cache folder, unchanged pairs come from the cache kept there.
std::unique_ptr<TComparison> MakeComparison(const std::string& Root, const TCompareChoice& A,
                                            const TCompareChoice& B,
                                            const std::atomic<bool>* Cancel,
                                            const std::string& CacheFolder = {});

// A window of its own that compares two antennas, or one antenna in two time
// ranges: the difference map with its colour bar and read-out, the three
// charts with both sides and A - B, and the summary by elevation band. The
// sides are read on a thread of their own, so that both windows stay
// responsive; nothing is written into the tree.
class TCompareView : public QWidget {
    Q_OBJECT

public:
    explicit TCompareView(QWidget* Parent = nullptr);
    ~TCompareView() override;

    // The folder the sides are read from (ending with the separator) and the
    // antennas offered; the choices made stay where the names still exist.
    void SetSource(const std::string& RootFolder, const std::vector<std::string>& Antennas);
    // Where the results of pass pairs are kept (the main window's cache);
    // empty to read every pair.
    void SetCacheFolder(std::string Folder) { FCacheFolder = std::move(Folder); }

    // Compares the sides as chosen; a comparison still reading is dropped.
    void Compare();
    bool Comparing() const { return FComparing; }
    // The comparison shown; null before the first or after a failed one.
    const TComparison* Shown() const { return FShown.get(); }

    // How a failure reaches the user; a message box unless replaced (tests).
    std::function<void(const QString& Message)> ShowError;

    TPaintBox* MapView() const;
    // The status line: the read-out under the pointer, or the state.
    QString StatusText() const;

signals:
    // A comparison has ended, shown or failed.
    void ComparisonFinished();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void Finish(std::shared_ptr<TComparison> Result);
    void StopWorker();
    bool MapByElevation() const;
    const TDiffGrid* ShownGrid() const;
    // The side of the map square within its box.
    int MapSide() const;
    void PaintMap(QPainter& Canvas);
    void PaintScale(QPainter& Canvas);
    void FitScale();
    void ShowReadout(int X, int Y);
    void SetIdleStatus();

    std::unique_ptr<Ui::TCompareView> Ui;
    std::string FRoot;
    std::string FCacheFolder;
    std::shared_ptr<TComparison> FShown;
    std::thread FWorker;
    std::shared_ptr<std::atomic<bool>> FCancel;
    bool FComparing = false;
    QString FIdleStatus;
};

} // namespace vantreo
