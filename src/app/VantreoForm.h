#pragma once

#include "app/ReloadCycle.h"
#include "components/VersInfo.h"
#include "data/AntennaData.h"
#include "plots/Readout.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class TFormMain;
}

class QAction;
class QPainter;

namespace vantreo {

class TPaintBox;

// The main window: three charts that compare all antennas, a tab per antenna
// with its polar map, and the reload cycle that rebuilds them from the tree.
class TFormMain : public QWidget, private TReloadDriver {
    Q_OBJECT

public:
    // RootFolder takes the executable folder's role: the walk starts there and
    // the output files go there. It ends with the separator.
    // LowNoiseOnly chooses "Low-noise only" before the first reload.
    explicit TFormMain(std::string RootFolder, bool LowNoiseOnly = false,
                       QWidget* Parent = nullptr);
    ~TFormMain() override;

    bool Closing() const override { return FClosing; }
    const TAntennaList& Antennas() const { return *FAntennas; }
    // The polar images of kept antenna N, as its tab shows them.
    const TPolarImages& Images(int N) const { return FCycle.Images(N); }
    bool Reloading() const { return FReloading; }
    // How many reloads have run since the window was made.
    int ReloadsRun() const { return FReloadsRun; }

    // How a failure that ended a reload reaches the user; a message box
    // titled with the application's name unless replaced (tests, screenshots).
    std::function<void(const QString& Message)> ShowError;

    // Asks where an export goes: the file name, or empty when the user
    // cancels. A save-file dialog unless replaced (tests).
    std::function<QString(const QString& Caption, const QString& SuggestedFile,
                          const QString& Filter)>
        AskSaveFileName;

    // The tab page, polar view and scale view of antenna N, found by name.
    QWidget* AntennaTab(int N) const;
    TPaintBox* PolarView(int N) const;
    TPaintBox* ScaleView(int N) const;

signals:
    // A reload has ended, finished or failed; the window is idle again.
    void ReloadFinished();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    // Forwards the pointer over the polar views and charts to the read-out.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    void FormShow();
    void ButtonCloseClick();
    void ButtonRefreshClick();
    void CheckBoxSmoothAzClick();
    void RadioGroupGoodSignalClick(int ItemIndex);
    void RadioGroupPolarClick(int ItemIndex);
    void TimerReloadTimer();
    void PaintBoxAnt0Paint(TPaintBox& Sender, QPainter& Canvas);
    void PaintAntennaTab(int N, QPainter& Canvas);
    void PaintAntennaScale(TPaintBox& Sender, QPainter& Canvas);
    void PaintBoxDistancePaint(TPaintBox& Sender, QPainter& Canvas);
    void PaintBoxElevationPaint(TPaintBox& Sender, QPainter& Canvas);
    void PaintBoxAzimuthPaint(TPaintBox& Sender, QPainter& Canvas);

    // The reload's reports.
    void ReloadStarted() override;
    void SetStatusText(const std::string& Text) override;
    void AntennaKept(int Number, const TAntennaData& Antenna,
                     const TAntennaReport& Report) override;
    void ProcessMessages() override;

    void RunReload();
    // Adds antenna tab N (a copy of tab 0) when it does not exist yet.
    void CloneAntennaTab(int N);
    // Sizes the polar view and places the scale view for the polar mode.
    void ApplyPolarLayout(int N);
    int AntennaTabCount() const;

    // Read-out under the pointer and the context menus' exports.
    void WatchPointer(TPaintBox& Box);
    void ShowReadout(const TPaintBox& Box, int X, int Y);
    std::optional<TChartKind> ChartKindOf(const TPaintBox& Box) const;
    void AddPolarActions(TPaintBox& Box);
    void AddChartActions(TPaintBox& Box, TChartKind Kind);
    void AddAction(TPaintBox& Box, const char* Text, std::function<void()> Handler);
    void SetExportsEnabled(bool Enabled);
    // Runs Export with the file the user chose; a failure reaches ShowError.
    void ExportTo(const QString& Caption, const std::string& Suggested, const QString& Filter,
                  const std::function<void(const std::string& FileName)>& Export);
    void SaveMapPng(int N);
    void ExportHorizon(int N);
    void ExportMapData(int N);
    void SaveChart(TChartKind Kind, bool Svg);
    void ExportChartData(TChartKind Kind);

    std::unique_ptr<Ui::TFormMain> Ui;
    TVersionInfoResource VI;
    QTimer TimerReload;
    TReloadCycle FCycle;
    std::string FRootFolder;
    bool FClosing = false;
    std::unique_ptr<TAntennaList> FAntennas;
    bool PolarByElevation = false;
    bool LowNoiseOnly = false;
    int PlotMinDb = 0;
    bool FShown = false;
    bool FReloading = false;
    bool FReloadPending = false;
    int FReloadsRun = 0;
    // Owned by their paint boxes.
    std::vector<QAction*> FExportActions;
};

} // namespace vantreo
