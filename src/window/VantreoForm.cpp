#include "window/VantreoForm.h"

#include "window/CompareView.h"
#include "window/ExportActions.h"
#include "engine/RangeChoice.h"
#include "engine/ReloadReport.h"
#include "components/Paths.h"
#include "window/AntennaPage.h"
#include "window/ColourBar.h"
#include "window/PaintBox.h"
#include "window/Placement.h"
#include "ui_VantreoForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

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

// The input's filter goes while the window is whole: the pages' destruction
// sends their boxes events that it would pass on to a window half gone.
TFormMain::~TFormMain() {
    delete FInput;
}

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
    FRootFolder = WithTrailingDelim(std::move(Folder));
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

void TFormMain::RadioGroupPolarClick(int ItemIndex) {
    FShown.ByElevation = ItemIndex == 1;
    SaveChoices();
    FPages->ShowMode();
}

void TFormMain::TimerReloadTimer() {
    TimerReload.stop();
    RequestReload(false);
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
