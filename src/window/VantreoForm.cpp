#include "window/VantreoForm.h"

#include "window/CompareView.h"
#include "window/ExportActions.h"
#include "engine/RangeChoice.h"
#include "engine/ReloadReport.h"
#include "components/Paths.h"
#include "window/AntennaPage.h"
#include "plots/AntennaTab.h"
#include "window/AntennaTabPainter.h"
#include "window/ChartPainter.h"
#include "window/ColourBar.h"
#include "window/PaintBox.h"
#include "window/Placement.h"
#include "window/PolarLabelsPainter.h"
#include "ui_VantreoForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QToolTip>

namespace vantreo {

namespace {
constexpr int ReloadDelayMs = 500;
// The window's client area as designed, at 96 pixels per inch.
constexpr QSize DesignSize(564, 547);
// Between the row of the range and the controls under it.
constexpr int RangeRowGap = 0;

QString ToQt(const std::string& Text) {
    return QString::fromStdString(Text);
}

// The failure's message, and what became of the reload.
QString FailureMessage(const std::string& Failure) {
    return QString::fromStdString(Failure) +
           "\n\nThe reload stopped here. Antennas read before this failure are shown, "
           "and their files were written.";
}

// The folders a reload could not list, at most a screenful of them.
QString UnreadableFoldersMessage(const std::vector<TFolderFailure>& Folders) {
    constexpr std::size_t Listed = 15;
    QString Text =
        Folders.size() == 1
            ? "This folder could not be read; antennas in or below it are missing:\n"
            : "These folders could not be read; antennas in or below them are missing:\n";
    for (std::size_t I = 0; I < Folders.size() && I < Listed; ++I)
        Text += "\n" + ToQt(Folders[I].Folder + ": " + Folders[I].Cause);
    if (Folders.size() > Listed)
        Text += QStringLiteral("\n... and %1 more.").arg(Folders.size() - Listed);
    return Text;
}
} // namespace

TFormMain::TFormMain(std::string RootFolder, bool LowNoiseOnly, bool RememberChoices,
                     QWidget* Parent)
    : QWidget(Parent), Ui(std::make_unique<Ui::TFormMain>()),
      FRootFolder(std::move(RootFolder)), FExports(new TExportActions(*this)),
      FRunner(*this, {[this] { ReloadStarted(); },
                      [this](const std::string& Text) { SetStatusText(Text); },
                      [this](const TReloadProgress& Progress) { PassRead(Progress); },
                      [this](TKeptAntenna& Kept) { AntennaKept(Kept); },
                      [this](TReloadEnd& End) { ReloadEnded(End); }}) {
    Ui->setupUi(this);
    FPages = new TPages(*Ui->PageControlPlots, FShown);
    VI.Loaded();
    if (RememberChoices)
        FSettings = std::make_unique<TWindowSettings>();
    const TViewChoices Choices =
        FSettings ? FSettings->Choices(LowNoiseOnly) : TViewChoices{false, LowNoiseOnly, false};

    TimerReload.setSingleShot(true);
    TimerReload.setInterval(ReloadDelayMs);
    connect(&TimerReload, &QTimer::timeout, this, &TFormMain::TimerReloadTimer);
    connect(Ui->ButtonClose, &QPushButton::clicked, this, &TFormMain::ButtonCloseClick);
    connect(Ui->ButtonRefresh, &QPushButton::clicked, this, &TFormMain::ButtonRefreshClick);
    connect(Ui->CheckBoxWatch, &QCheckBox::clicked, this, &TFormMain::CheckBoxWatchClick);
    connect(&TimerWatch, &QTimer::timeout, this, &TFormMain::TimerWatchTimer);
    Ui->CheckBoxWatch->setChecked(Choices.WatchForNewPasses);
    SetCacheEnabled(true);

    // Chosen before the groups report changes, so that it starts no reload.
    if (Choices.LowNoiseOnly) {
        Ui->RadioGroupGoodSignalItem1->setChecked(true);
        this->LowNoiseOnly = true;
        FShown.PlotMinDb = BottomOfDbAxis(true);
    }
    if (Choices.PolarByElevation) {
        Ui->RadioGroupPolarItem1->setChecked(true);
        FShown.ByElevation = true;
    }
    FShown.Smooth = Choices.SmoothAzimuth;
    for (TChartPage* Page : FPages->Charts())
        if (QCheckBox* Smooth = Page->SmoothChoice()) {
            Smooth->setChecked(FShown.Smooth);
            connect(Smooth, &QCheckBox::clicked, this, &TFormMain::CheckBoxSmoothClick);
        }

    // A radio group reports the index of the item chosen, once it changes.
    const auto MakeGroup = [this](QRadioButton* Item0, QRadioButton* Item1, auto Handler) {
        auto* Group = new QButtonGroup(this);
        Group->addButton(Item0, 0);
        Group->addButton(Item1, 1);
        connect(Group, &QButtonGroup::idToggled, this, [this, Handler](int Id, bool Checked) {
            if (Checked)
                (this->*Handler)(Id);
        });
    };
    MakeGroup(Ui->RadioGroupPolarItem0, Ui->RadioGroupPolarItem1, &TFormMain::RadioGroupPolarClick);
    MakeGroup(Ui->RadioGroupGoodSignalItem0, Ui->RadioGroupGoodSignalItem1,
              &TFormMain::RadioGroupGoodSignalClick);

    ShowError = [this](const QString& Message) {
        QMessageBox::critical(this, QApplication::applicationName(), Message);
    };
    AskSaveFileName = [this](const QString& Caption, const QString& SuggestedFile,
                             const QString& Filter) {
        return QFileDialog::getSaveFileName(this, Caption, SuggestedFile, Filter);
    };
    AskFolder = [this] {
        return QFileDialog::getExistingDirectory(this, "Open folder", ToQt(FRootFolder));
    };
    // "Open folder..." beside Refresh, its arrow the recent folders.
    FOpenButton = new TOpenFolderButton(*this);
    FOpenButton->OnOpen = [this] { OpenFolderClick(); };
    FOpenButton->OnRecent = [this](const std::string& Folder) { OpenFolder(Folder); };
    FOpenButton->setMinimumHeight(Ui->ButtonRefresh->minimumHeight());
    // In the row of buttons, under the watch choice, which takes that row's
    // width and adds none to the window's.
    Ui->LayoutButtonRow->insertWidget(Ui->LayoutButtonRow->indexOf(Ui->ButtonRefresh),
                                      FOpenButton);
    if (FSettings)
        FSettings->FolderShown(FRootFolder);
    FillRecentMenu();

    auto* CompareAction = new QAction("Co&mpare\u2026", this);
    CompareAction->setObjectName("ActionCompare");
    CompareAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    CompareAction->setToolTip("Compare\u2026 (Ctrl+D): two antennas, or one antenna before "
                              "and after, sky cell by sky cell");
    connect(CompareAction, &QAction::triggered, this, &TFormMain::OpenCompareView);
    addAction(CompareAction);
    // The range and "Compare..." in a row of their own under the pages: the
    // tab bar keeps its whole width for the antennas.
    FRangeBar = new TRangeBar(*CompareAction, this);
    if (FSettings) {
        const auto [From, To] = FSettings->RangeTexts();
        FRangeBar->Restore(From, To);
    }
    FRangeBar->OnChanged = [this](const std::string& From, const std::string& To) {
        if (FSettings)
            FSettings->SaveRangeTexts(From, To);
        RequestReload(true);
    };
    FRangeBar->OnRejected = [this](const std::string& Message) {
        Ui->StatusBar1->showMessage(ToQt(Message));
    };
    // Close above the controls, which it belongs with: a narrow gap costs the
    // pages less height on a small screen with a large font.
    Ui->LayoutBody->removeItem(Ui->LayoutControls);
    FLayoutUnderPages = new QVBoxLayout;
    FLayoutUnderPages->setSpacing(RangeRowGap);
    FLayoutUnderPages->addWidget(FRangeBar);
    FLayoutUnderPages->addLayout(Ui->LayoutControls);
    Ui->LayoutBody->addLayout(FLayoutUnderPages);

    FInput = new TPageInput(this);
    FInput->Busy = [this] { return Reloading(); };
    FInput->OnReadout = [this](const std::string& Text) { SetStatusText(Text); };
    FInput->OnLegendClick = [this](const std::string& Name) { ToggleCurve(Name); };
    for (TChartPage* Page : FPages->Charts()) {
        FInput->Watch(*Page->Box());
        FExports->AddChartActions(*Page->Box(), Page->Kind());
    }
    FPages->OnAntennaPageMade = [this](TAntennaPage& Page) {
        FInput->Watch(*Page.Map());
        FExports->AddPolarActions(*Page.Map());
    };
    FormCreate();
    PlaceOnScreen();
    if (FSettings && !FSettings->Geometry().isEmpty())
        restoreGeometry(FSettings->Geometry());
}

TFormMain::~TFormMain() = default;

void TFormMain::FormCreate() {
    // The desktop's font (the application's, which follows the desktop unless
    // set otherwise), so the charts' text metrics are the user's.
    setFont(QApplication::font());
    setWindowTitle(windowTitle() + " - V" + ToQt(VI.FileVersion().DisplayText()));
    FitToFont();
}

void TFormMain::FitToFont() {
    FRangeBar->FitToFont();
    FPages->FitToFont();
}

void TFormMain::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // Once FormCreate has set the font and made the list.
    if (Event->type() == QEvent::FontChange && FRangeBar != nullptr)
        FitToFont();
}

// The window's minimum is its own (the layout would not let it shrink below
// the screen), so it follows the layout whenever that has been redone.
bool TFormMain::event(QEvent* Event) {
    const bool Handled = QWidget::event(Event);
    if (Event->type() == QEvent::LayoutRequest && FRangeBar != nullptr)
        FitMinimumToScreen();
    return Handled;
}

// On a screen too small for every control at its ease the window still fits,
// and shrinks no further than the screen.
void TFormMain::FitMinimumToScreen() {
    const QSize Minimum = minimumSizeHint().boundedTo(PlacementOn(AvailableAreaOf(*this, DesignSize)).size());
    if (Minimum != minimumSize())
        setMinimumSize(Minimum);
}

QRect TFormMain::PlacementOn(const QRect& Available) const {
    // Before the window manager has framed the window its frame is unknown:
    // room for a title bar and borders is kept.
    QSize Frame = frameGeometry().size() - size();
    if (!isVisible() || Frame.isEmpty())
        Frame = FrameAllowanceOf(*this);
    const QSize Room = (Available.size() - Frame).expandedTo(QSize(1, 1));
    // The design's pages, maps at their design side, and under them the row
    // of the range, which the design did not have.
    const QLayoutItem* RangeRow = FLayoutUnderPages->itemAt(0);
    const QSize Designed = DesignSize + QSize(0, RangeRow->sizeHint().height() + RangeRowGap);
    const QSize Size = Designed.expandedTo(minimumSizeHint()).boundedTo(Room);
    QRect Placed(QPoint(0, 0), Size);
    Placed.moveCenter(Available.center());
    return Placed;
}

void TFormMain::PlaceOnScreen() {
    FitMinimumToScreen();
    setGeometry(PlacementOn(AvailableAreaOf(*this, DesignSize)));
}

QWidget* TFormMain::AntennaTab(int N) const {
    return FPages->Antenna(N);
}

TPaintBox* TFormMain::PolarView(int N) const {
    const TAntennaPage* Page = FPages->Antenna(N);
    return Page != nullptr ? Page->Map() : nullptr;
}

TPaintBox* TFormMain::ScaleView(int N) const {
    const TAntennaPage* Page = FPages->Antenna(N);
    return Page != nullptr ? Page->Bar() : nullptr;
}

void TFormMain::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (!FWasShown) {
        FWasShown = true;
        FormShow();
    }
}

void TFormMain::FormShow() {
    TimerReload.start();
    TimerWatch.setInterval(WatchTimings.Poll);
    TimerWatch.start();
}

void TFormMain::SetCacheEnabled(bool Enabled) {
    FCache = Enabled ? UserPassCache() : std::nullopt;
    if (FCompareView)
        FCompareView->SetCacheFolder(FCache ? FCache->Folder() : std::string());
}

// Watching starts from the tree as it is when chosen.
void TFormMain::CheckBoxWatchClick(bool Checked) {
    SaveChoices();
    if (Checked && FWatch)
        FWatch->Rebase();
    else if (Checked && FWasShown)
        FWatch.emplace(FRootFolder, WatchTimings);
}

void TFormMain::TimerWatchTimer() {
    if (!Ui->CheckBoxWatch->isChecked() || FState != TReloadState::rsIdle || !FWatch)
        return;
    // The reload keeps the page shown, as every reload does.
    if (FWatch->Poll(TTreeWatch::TClock::now()))
        RequestReload(false);
}

void TFormMain::closeEvent(QCloseEvent* Event) {
    // Always granted; a running reload reads no further pass and then ends.
    FState = TReloadState::rsClosing;
    FRunner.RequestStop();
    if (FCompareView)
        FCompareView->close();
    if (FSettings)
        FSettings->SaveGeometry(saveGeometry());
    Event->accept();
}

void TFormMain::SaveChoices() {
    if (FSettings)
        FSettings->SaveChoices(
            {FShown.ByElevation, LowNoiseOnly, FShown.Smooth, Ui->CheckBoxWatch->isChecked()});
}

void TFormMain::OpenCompareView() {
    if (!FCompareView) {
        FCompareView = new TCompareView(this);
        // As large as designed where the screen allows, over this window
        // and on the screen.
        FCompareView->setGeometry(
            PlacementOver(*this, *FCompareView, AvailableAreaOf(*this, DesignSize)));
    }
    OfferAntennasToCompare();
    FCompareView->show();
    FCompareView->raise();
    FCompareView->activateWindow();
}

void TFormMain::OfferAntennasToCompare() {
    if (!FCompareView)
        return;
    std::vector<std::string> Names;
    Names.reserve(static_cast<std::size_t>(Antennas().Count()));
    for (int N = 0; N < Antennas().Count(); ++N)
        Names.push_back(Antennas().Items(N).Name);
    FCompareView->SetSource(FRootFolder, Names);
    FCompareView->SetCacheFolder(FCache ? FCache->Folder() : std::string());
}

void TFormMain::OpenFolderClick() {
    const QString Chosen = AskFolder();
    if (!Chosen.isEmpty())
        OpenFolder(QDir::fromNativeSeparators(Chosen).toStdString());
}

void TFormMain::OpenFolder(std::string Folder) {
    if (Folder.empty())
        return;
    if (Folder.back() != PathDelim)
        Folder += PathDelim;
    FRootFolder = std::move(Folder);
    if (FSettings)
        FSettings->FolderShown(FRootFolder);
    FillRecentMenu();
    // The watch follows the folder shown: it starts again with its reload.
    FWatch.reset();
    RequestReload(true);
}

void TFormMain::FillRecentMenu() {
    FOpenButton->SetRecent(FSettings ? FSettings->RecentFolders()
                                     : std::vector<std::string>{FRootFolder});
}

void TFormMain::ButtonCloseClick() {
    close();
}

void TFormMain::ButtonRefreshClick() {
    RequestReload(false);
}

// Every chart of a kind that smooths follows the one choice.
void TFormMain::CheckBoxSmoothClick(bool Checked) {
    FShown.Smooth = Checked;
    SaveChoices();
    FPages->UpdateCharts();
}

void TFormMain::RadioGroupGoodSignalClick(int ItemIndex) {
    LowNoiseOnly = ItemIndex != 0;
    FShown.PlotMinDb = BottomOfDbAxis(LowNoiseOnly);
    SaveChoices();
    // The signal range changes how the grids are drawn, not what is read: the
    // grids of a whole reload are drawn anew at once. A reload that runs, or
    // one that failed or was cut short, reads the tree again.
    if (FLastReloadWhole && FState == TReloadState::rsIdle)
        RedrawMaps();
    else
        RequestReload(false);
}

void TFormMain::RedrawMaps() {
    TReloadSettings Settings;
    Settings.OutputFolder = FRootFolder;
    Settings.LowNoiseOnly = LowNoiseOnly;
    Settings.WriteFailuresAllowed = true;
    // Antennas read for a range draw anew on screen only.
    Settings.WriteFiles = FReadRange.Open();
    FState = TReloadState::rsReloading;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    FExports->SetEnabled(false);
    FRunner.StartRedraw(Settings, FShown.Antennas);
}

void TFormMain::RadioGroupPolarClick(int ItemIndex) {
    FShown.ByElevation = ItemIndex == 1;
    SaveChoices();
    FPages->ShowMode();
}

void TFormMain::TimerReloadTimer() {
    TimerReload.stop();
    RequestReload(false);
}

// A reload asked for while one runs is run once when it ends, so that the
// last choice of the signal range always governs what is shown.
void TFormMain::RequestReload(bool Cancel) {
    switch (FState) {
    case TReloadState::rsIdle:
        QApplication::setOverrideCursor(Qt::BusyCursor);
        FExports->SetEnabled(false);
        StartReload();
        return;
    case TReloadState::rsReloading:
    case TReloadState::rsReloadQueued:
        FState = TReloadState::rsReloadQueued;
        if (Cancel)
            FRunner.RequestStop();
        return;
    case TReloadState::rsClosing:
        return;
    }
}

void TFormMain::StartReload() {
    FState = TReloadState::rsReloading;
    ++FReloadsRun;
    TReloadSettings Settings;
    Settings.RootFolder = FRootFolder;
    Settings.OutputFolder = FRootFolder;
    Settings.LowNoiseOnly = LowNoiseOnly;
    Settings.Cache = FCache ? &*FCache : nullptr;
    // The watch starts from the tree the first reload finds. Later reloads
    // leave it alone: a look at the tree costs about what a reload through
    // the cache costs, and passes that a reload of the user's has read
    // already give at most one more reload, through the cache.
    if (!FWatch && Ui->CheckBoxWatch->isChecked())
        FWatch.emplace(FRootFolder, WatchTimings);
    // A root the user may only read is shown all the same; one line in the
    // status bar says what could not be written.
    Settings.WriteFailuresAllowed = true;
    // The files in the folder always describe every pass: a reload of a
    // range shows it without writing them.
    Settings.Range = Range();
    Settings.WriteFiles = Range().Open();
    FReadRange = Range();
    FIdleStatus.clear();
    FShown.Notice.clear();
    FLastReloadWhole = false;
    FRunner.StartReload(Settings);
}

void TFormMain::ReloadEnded(TReloadEnd& End) {
    if (FState == TReloadState::rsClosing) {
        emit ReloadFinished();
        return;
    }
    const bool Redraw = End.Redraw;
    QString Message;
    if (Redraw)
        TakeRedraw(End);
    else
        Message = TakeReload(End);
    // A request made during a failed reload still runs after it: the choice
    // the window shows must be the one its antennas were read with. Only the
    // last reload's news is still true.
    if (FState == TReloadState::rsReloadQueued) {
        StartReload();
        return;
    }
    FState = TReloadState::rsIdle;
    Ui->StatusBar1->showMessage(FIdleStatus);
    FPages->UpdateCharts();
    FExports->SetEnabled(true);
    QApplication::restoreOverrideCursor();
    if (Redraw) {
        emit MapsRedrawn();
        return;
    }
    FPages->ForgetReturn();
    OfferAntennasToCompare();
    if (!Message.isEmpty())
        ShowError(Message);
    emit ReloadFinished();
}

QString TFormMain::TakeReload(const TReloadEnd& End) {
    FTotals = End.Totals;
    QString Message;
    if (End.Failure.empty()) {
        FLastReloadSeconds = End.Seconds;
        ReportReload(FLastReloadSeconds);
        FLastReloadWhole = !End.Stopped;
    } else {
        Ui->StatusBar1->clearMessage();
        Message = FailureMessage(End.Failure);
    }
    // The walk went on past folders it could not list; the user hears of
    // them once, after the reload, with any failure that ended it.
    if (!End.Unreadable.empty())
        Message +=
            (Message.isEmpty() ? "" : "\n\n") + UnreadableFoldersMessage(End.Unreadable);
    return Message;
}

void TFormMain::TakeRedraw(const TReloadEnd& End) {
    FTotals.FilesNotWritten = End.Totals.FilesNotWritten;
    FTotals.FirstWriteFailure = End.Totals.FirstWriteFailure;
    if (End.Images.size() == FShown.Images.size())
        FShown.Images = End.Images;
    ReportReload(FLastReloadSeconds);
    for (int N = 0; TPaintBox* View = PolarView(N); ++N)
        View->update();
}

void TFormMain::ReportReload(double Seconds) {
    const TReloadTotals& Totals = FTotals;
    std::string Text = ReloadSummaryText(Totals, Seconds);
    if (Totals.FilesNotWritten > 0)
        Text += ". " + WriteFailureText(Totals, FRootFolder);
    if (!Range().Open())
        Text += ". " + RangeStatusText(Range());
    FIdleStatus = ToQt(Text);
    // The longer word on a range, for a status bar too narrow for it.
    Ui->StatusBar1->setToolTip(ToQt(RangeFilesNote(Range())));
    if (Antennas().Count() == 0)
        FShown.Notice =
            Range().Open() ? EmptyTreeText(FRootFolder, Totals.PassFiles) : EmptyRangeText(Range());
}

void TFormMain::ReloadStarted() {
    FPages->RemoveAntennas();
    FShown.Antennas = std::make_shared<TAntennaList>();
    FShown.Images.clear();
    FPages->UpdateCharts();
}

void TFormMain::SetStatusText(const std::string& Text) {
    // Between read-outs the status bar shows the last reload's summary.
    Ui->StatusBar1->showMessage(Text.empty() ? FIdleStatus : ToQt(Text));
}

void TFormMain::PassRead(const TReloadProgress& Progress) {
    Ui->StatusBar1->showMessage(ToQt(ProgressText(Progress)));
}

void TFormMain::AntennaKept(TKeptAntenna& Kept) {
    if (FState == TReloadState::rsClosing)
        return;
    const std::string Name = Kept.Antenna->Name;
    FShown.Antennas->Add(std::move(Kept.Antenna));
    FShown.Images.push_back(std::move(Kept.Images));
    FPages->AddAntenna(Kept.Number, Name);
    FPages->UpdateCharts();
}

bool TFormMain::CurveShown(int N) const {
    return N < Antennas().Count() && !FShown.HiddenNames.contains(Antennas().Items(N).Name);
}

void TFormMain::ToggleCurve(const std::string& Name) {
    if (!FShown.HiddenNames.erase(Name))
        FShown.HiddenNames.insert(Name);
    FPages->UpdateCharts();
}

QString TFormMain::ChartValuesTip(const TPaintBox& Box, QPoint At) const {
    const auto* Page = qobject_cast<const TChartPage*>(Box.parentWidget());
    return Page != nullptr ? Page->ValuesTip(At) : QString();
}

} // namespace vantreo
