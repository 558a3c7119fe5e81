#pragma once

#include "window/CompareView.h"
#include "engine/ReloadCycle.h"
#include "engine/TreeWatch.h"
#include "window/OpenFolderButton.h"
#include "window/ChartPage.h"
#include "window/PageInput.h"
#include "window/Pages.h"
#include "window/RangeBar.h"
#include "window/Shown.h"
#include "window/ReloadRunner.h"
#include "window/WindowSettings.h"
#include "components/VersInfo.h"
#include "data/AntennaData.h"
#include "data/PassCache.h"
#include "plots/Readout.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Ui {
class TFormMain;
}

class QPainter;
class QVBoxLayout;

namespace vantreo {

class TAntennaPage;
class TExportActions;
class TPaintBox;

// Where the window's reloads stand. Every request and every end of a reload
// goes through this one state.
enum class TReloadState {
    rsIdle,
    // A reload or a redraw of the maps runs on the reload thread.
    rsReloading,
    // One runs, and another follows it (perhaps after a stop request).
    rsReloadQueued,
    // The window has closed: whatever runs stops, and nothing follows.
    rsClosing,
};

// The main window: three charts that compare all antennas, a tab per antenna
// with its polar map, and the reload cycle that rebuilds them from the tree
// on a thread of its own.
class TFormMain : public QWidget {
    Q_OBJECT

public:
    // RootFolder takes the executable folder's role: the walk starts there and
    // the output files go there. It ends with the separator.
    // LowNoiseOnly chooses "Low-noise only" before the first reload.
    // RememberChoices reads the choices the user left last time (the command
    // line's LowNoiseOnly over them) and keeps every change; scripted runs
    // leave it off and neither read nor write the settings.
    explicit TFormMain(std::string RootFolder, bool LowNoiseOnly = false,
                       bool RememberChoices = false, QWidget* Parent = nullptr);
    ~TFormMain() override;

    bool Closing() const { return FState == TReloadState::rsClosing; }
    const TAntennaList& Antennas() const { return *FShown.Antennas; }
    // The polar images of kept antenna N, as its tab shows them.
    const TPolarImages& Images(int N) const {
        return FShown.Images.at(static_cast<std::size_t>(N));
    }
    int ImagesShown() const { return static_cast<int>(FShown.Images.size()); }
    bool Reloading() const {
        return FState == TReloadState::rsReloading || FState == TReloadState::rsReloadQueued;
    }
    // How many reloads have run since the window was made.
    int ReloadsRun() const { return FReloadsRun; }

    // Keeps results of pass pairs in the user's cache (the default) or reads
    // every pair at every reload and touches no cache.
    void SetCacheEnabled(bool Enabled);
    // How often the tree is looked at and how long it must then be quiet,
    // while "Watch for new passes" is chosen; set before the window is shown.
    TWatchTimings WatchTimings;

    // How a failure that ended a reload reaches the user; a message box
    // titled with the application's name unless replaced (tests, screenshots).
    std::function<void(const QString& Message)> ShowError;

    // Asks where an export goes: the file name, or empty when the user
    // cancels. A save-file dialog unless replaced (tests).
    std::function<QString(const QString& Caption, const QString& SuggestedFile,
                          const QString& Filter)>
        AskSaveFileName;

    // Asks for a folder to read: its path, or empty when the user cancels. A
    // folder dialog unless replaced (tests).
    std::function<QString()> AskFolder;

    // The folder read, where the output files go; ends with the separator.
    const std::string& RootFolder() const { return FRootFolder; }
    // Reads Folder as the root from now on (at once, or after the running
    // reload) and puts it first in the recent folders.
    void OpenFolder(std::string Folder);

    // Whether antenna N's curves are drawn; a click on its legend entry
    // hides or shows them. Kept by name across reloads.
    bool CurveShown(int N) const;
    // The read-out over a chart at At: every shown antenna's value at that
    // abscissa in its colour, as rich text; empty outside the plot box.
    QString ChartValuesTip(const TPaintBox& Box, QPoint At) const;
    // The message the charts show after a reload found no antenna.
    QString ChartNotice() const { return QString::fromStdString(FShown.Notice); }

    // What the exports read when they run: the choices shown, the settings
    // store (null when choices are not remembered), and where a message goes.
    bool ByElevation() const { return FShown.ByElevation; }
    int PlotMinimumDb() const { return FShown.PlotMinDb; }
    bool SmoothAzimuth() const { return FShown.Smooth; }
    TWindowSettings* Settings() const { return FSettings.get(); }
    void ShowStatus(const std::string& Text) { SetStatusText(Text); }

    // The passes the window shows: those recorded in the "From" and "To"
    // days; an open range while both are empty.
    const TTimeRange& Range() const { return FRangeBar->Range(); }

    // Opens the comparison window (made when first asked for) over the
    // folder shown, offering the antennas of the last reload.
    void OpenCompareView();
    // Null until it has been opened.
    TCompareView* CompareView() const { return FCompareView; }

    // The tab page, polar view and scale view of antenna N, found by name;
    // none before antenna N has been kept by the running or last reload.
    QWidget* AntennaTab(int N) const;
    TPaintBox* PolarView(int N) const;
    TPaintBox* ScaleView(int N) const;

    // The size the window opens at on a screen with this available area:
    // the design size, or more when the font needs it, and never more than
    // the area; the window is centred in it.
    QRect PlacementOn(const QRect& Available) const;

signals:
    // A reload has ended, finished or failed; the window is idle again.
    void ReloadFinished();
    // A change of the signal range has drawn the maps anew without a reload.
    void MapsRedrawn();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;

private:

    void FormCreate();
    void FormShow();
    void ButtonCloseClick();
    void ButtonRefreshClick();
    void CheckBoxSmoothClick(bool Checked);
    void CheckBoxWatchClick(bool Checked);
    // Looks at the tree; reloads once new passes have been quiet for the
    // quiet time.
    void TimerWatchTimer();
    void RadioGroupGoodSignalClick(int ItemIndex);
    // Draws the maps and writes their files anew from the grids held, for the
    // signal range chosen.
    void RedrawMaps();
    void RadioGroupPolarClick(int ItemIndex);
    void TimerReloadTimer();
    // A reload as the user asks for it: at once when idle, else after the
    // one that runs, which Cancel asks to stop first (another folder, another
    // range: what it reads is no longer wanted).
    void RequestReload(bool Cancel);
    void StartReload();

    // The reload's reports, on the window's thread.
    void ReloadStarted();
    void SetStatusText(const std::string& Text);
    void PassRead(const TReloadProgress& Progress);
    void AntennaKept(TKeptAntenna& Kept);
    void ReloadEnded(TReloadEnd& End);
    // What the user must hear of a reload that ended, or empty.
    QString TakeReload(const TReloadEnd& End);
    void TakeRedraw(const TReloadEnd& End);
    // The summary of the reload just ended, and whether files went unwritten.
    void ReportReload(double Seconds);
    void OpenFolderClick();
    void OfferAntennasToCompare();
    void FillRecentMenu();
    void SaveChoices();
    // Hides the curves of the antenna of this name, or shows them again.
    void ToggleCurve(const std::string& Name);

    // Minimum sizes that keep the charts readable in the current font.
    void FitToFont();
    // Centres the window on the screen under the pointer.
    void PlaceOnScreen();
    void FitMinimumToScreen();

    std::unique_ptr<Ui::TFormMain> Ui;
    // Null when choices are not remembered.
    std::unique_ptr<TWindowSettings> FSettings;
    TOpenFolderButton* FOpenButton = nullptr;
    // What the status bar shows between reloads and read-outs.
    QString FIdleStatus;
    TVersionInfoResource VI;
    QTimer TimerReload;
    QTimer TimerWatch;
    std::optional<TPassCache> FCache;
    std::optional<TTreeWatch> FWatch;
    std::string FRootFolder;
    TReloadState FState = TReloadState::rsIdle;
    // What the pages draw from; the totals of the reload shown.
    TShown FShown;
    TReloadTotals FTotals;
    TPages* FPages;
    TPageInput* FInput;
    bool LowNoiseOnly = false;
    bool FWasShown = false;
    // The last reload read every folder without a failure: its grids can be
    // drawn anew for another signal range instead of reading the tree again.
    bool FLastReloadWhole = false;
    double FLastReloadSeconds = 0;
    int FReloadsRun = 0;
    TExportActions* FExports;
    // The row of the range and the controls under the pages.
    QVBoxLayout* FLayoutUnderPages;
    TRangeBar* FRangeBar = nullptr;
    // The range the antennas shown were read with.
    TTimeRange FReadRange;
    QPointer<TCompareView> FCompareView;
    // Last: its thread is stopped and joined before the rest goes.
    TReloadRunner FRunner;
};

} // namespace vantreo
