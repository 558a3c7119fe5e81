#include "window/VantreoForm.h"

#include "window/CompareView.h"
#include "window/ExportActions.h"
#include "engine/RangeChoice.h"
#include "window/RecentFolders.h"
#include "engine/ReloadReport.h"
#include "components/Paths.h"
#include "window/AntennaPage.h"
#include "plots/AntennaTab.h"
#include "window/AntennaTabPainter.h"
#include "window/ChartPainter.h"
#include "window/PaintBox.h"
#include "window/PolarLabelsPainter.h"
#include "ui_VantreoForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

namespace vantreo {

namespace {
constexpr int ReloadDelayMs = 500;
constexpr int FirstAntennaPage = 3;
constexpr int PlotMaxDb = TopOfDbAxis;
// The window's client area as designed, at 96 pixels per inch.
constexpr QSize DesignSize(564, 547);
// The smallest chart that stays readable, in text heights.
constexpr int ChartMinimumWidthInLines = 24;
constexpr int ChartMinimumHeightInLines = 6;
// Room for a window manager's title bar and borders, in screen pixels: they
// do not grow with the application's scale factor.
constexpr QSize FrameAllowance(8, 32);
// A line edit's frame and margins around its text, in pixels.
constexpr int DateFieldFrame = 9;
// Between the row of the range and the controls under it.
constexpr int RangeRowGap = 0;

QString ToQt(const std::string& Text) {
    return QString::fromStdString(Text);
}

// A tab caption shows '&' as a mnemonic; an antenna name means it literally.
QString TabCaption(const std::string& Name) {
    return ToQt(Name).replace('&', "&&");
}

// The box layout, Layout or one nested in it, that holds Widget itself.
const QBoxLayout* RowOf(const QLayout* Layout, const QWidget* Widget) {
    for (int I = 0; Layout != nullptr && I < Layout->count(); ++I) {
        QLayoutItem* Item = Layout->itemAt(I);
        if (Item->widget() == Widget)
            return qobject_cast<const QBoxLayout*>(Layout);
        if (const QBoxLayout* Row = RowOf(Item->layout(), Widget))
            return Row;
    }
    return nullptr;
}

// The failure's message, and what became of the reload.
QString FailureMessage(const std::exception& E) {
    return QString::fromStdString(E.what()) +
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
    : QWidget(Parent), Ui(std::make_unique<Ui::TFormMain>()), FCycle(*this),
      FRootFolder(std::move(RootFolder)), FExports(new TExportActions(*this)) {
    Ui->setupUi(this);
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
    connect(Ui->CheckBoxSmoothAz, &QCheckBox::clicked, this, &TFormMain::CheckBoxSmoothAzClick);
    connect(Ui->CheckBoxWatch, &QCheckBox::clicked, this, &TFormMain::CheckBoxWatchClick);
    connect(&TimerWatch, &QTimer::timeout, this, &TFormMain::TimerWatchTimer);
    Ui->CheckBoxWatch->setChecked(Choices.WatchForNewPasses);
    SetCacheEnabled(true);
    // A page the user picks while a reload runs is where the user stays.
    connect(Ui->PageControlPlots, &QTabWidget::currentChanged, this, [this] {
        if (!FArrangingPages)
            FReturnToAntenna.reset();
    });

    // Chosen before the groups report changes, so that it starts no reload.
    if (Choices.LowNoiseOnly) {
        Ui->RadioGroupGoodSignalItem1->setChecked(true);
        this->LowNoiseOnly = true;
        PlotMinDb = BottomOfDbAxis(true);
    }
    if (Choices.PolarByElevation) {
        Ui->RadioGroupPolarItem1->setChecked(true);
        PolarByElevation = true;
    }
    Ui->CheckBoxSmoothAz->setChecked(Choices.SmoothAzimuth);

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

    const auto Paint = [this](auto Handler) {
        return [this, Handler](TPaintBox& Sender, QPainter& Canvas) {
            (this->*Handler)(Sender, Canvas);
        };
    };
    Ui->PaintBoxDistance->OnPaint = Paint(&TFormMain::PaintBoxDistancePaint);
    Ui->PaintBoxElevation->OnPaint = Paint(&TFormMain::PaintBoxElevationPaint);
    Ui->PaintBoxAzimuth->OnPaint = Paint(&TFormMain::PaintBoxAzimuthPaint);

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
    FOpenFolder = new QAction("&Open folder\u2026", this);
    FOpenFolder->setObjectName("ActionOpenFolder");
    FOpenFolder->setShortcut(QKeySequence::Open);
    FOpenFolder->setToolTip("Open folder\u2026 (Ctrl+O): read another folder of recordings; "
                            "the arrow lists the folders read recently");
    connect(FOpenFolder, &QAction::triggered, this, &TFormMain::OpenFolderClick);
    addAction(FOpenFolder);
    auto* OpenButton = new QToolButton(this);
    OpenButton->setObjectName("ButtonOpenFolder");
    OpenButton->setDefaultAction(FOpenFolder);
    OpenButton->setPopupMode(QToolButton::MenuButtonPopup);
    // An icon only, so that the row keeps the width the window was designed
    // with; the tooltip and the accessible name say what it does.
    FOpenFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    OpenButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    OpenButton->setAccessibleName("Open folder");
    OpenButton->setMinimumHeight(Ui->ButtonRefresh->minimumHeight());
    FRecentMenu = new QMenu(OpenButton);
    OpenButton->setMenu(FRecentMenu);
    // In the row of buttons, under the watch choice, which takes that row's
    // width and adds none to the window's.
    Ui->LayoutButtonRow->insertWidget(Ui->LayoutButtonRow->indexOf(Ui->ButtonRefresh), OpenButton);
    if (FSettings)
        FSettings->FolderShown(FRootFolder);
    FillRecentMenu();

    // The range and "Compare..." in a row of their own under the pages: the
    // tab bar keeps its whole width for the antennas.
    FEditFrom = new QLineEdit(this);
    FEditFrom->setObjectName("EditFrom");
    FEditFrom->setPlaceholderText("YYYY-MM-DD");
    FEditFrom->setAccessibleName("From");
    FEditFrom->setToolTip("Show only the passes recorded from this day on, YYYY-MM-DD; empty "
                          "for no limit. The files written into the folder always describe all "
                          "passes.");
    FEditTo = new QLineEdit(this);
    FEditTo->setObjectName("EditTo");
    FEditTo->setPlaceholderText("YYYY-MM-DD");
    FEditTo->setAccessibleName("To");
    FEditTo->setToolTip("Show only the passes recorded until this day, YYYY-MM-DD, that day "
                        "included; empty for no limit.");
    // The range the user left last time, when it still makes one.
    if (FSettings) {
        const auto [From, To] = FSettings->RangeTexts();
        if (const TRangeChoice Choice = ParseRangeChoice(From, To); Choice.Error.empty()) {
            FEditFrom->setText(ToQt(From));
            FEditTo->setText(ToQt(To));
            FRange = Choice.Range;
        }
    }
    for (QLineEdit* Edit : {FEditFrom, FEditTo}) {
        connect(Edit, &QLineEdit::editingFinished, this, &TFormMain::EditRangeChange);
        // Emptied, a field opens its end at once.
        connect(Edit, &QLineEdit::textChanged, this, [this](const QString& Text) {
            if (Text.isEmpty())
                EditRangeChange();
        });
    }
    auto* CompareAction = new QAction("Co&mpare\u2026", this);
    CompareAction->setObjectName("ActionCompare");
    CompareAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    CompareAction->setToolTip("Compare\u2026 (Ctrl+D): two antennas, or one antenna before "
                              "and after, sky cell by sky cell");
    connect(CompareAction, &QAction::triggered, this, &TFormMain::OpenCompareView);
    addAction(CompareAction);
    auto* RangeRow = new QHBoxLayout;
    RangeRow->setObjectName("LayoutRangeRow");
    RangeRow->setSpacing(6);
    auto* LabelFrom = new QLabel("Recorded from", this);
    LabelFrom->setObjectName("LabelFrom");
    LabelFrom->setBuddy(FEditFrom);
    auto* LabelTo = new QLabel("to", this);
    LabelTo->setObjectName("LabelTo");
    LabelTo->setBuddy(FEditTo);
    auto* CompareButton = new QToolButton(this);
    CompareButton->setObjectName("ButtonCompare");
    CompareButton->setDefaultAction(CompareAction);
    CompareButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    RangeRow->addWidget(LabelFrom);
    RangeRow->addWidget(FEditFrom);
    RangeRow->addWidget(LabelTo);
    RangeRow->addWidget(FEditTo);
    RangeRow->addStretch(1);
    RangeRow->addWidget(CompareButton);
    // Close above the controls, which it belongs with: a narrow gap costs the
    // pages less height on a small screen with a large font.
    Ui->LayoutBody->removeItem(Ui->LayoutControls);
    FLayoutUnderPages = new QVBoxLayout;
    FLayoutUnderPages->setSpacing(RangeRowGap);
    FLayoutUnderPages->addLayout(RangeRow);
    FLayoutUnderPages->addLayout(Ui->LayoutControls);
    Ui->LayoutBody->addLayout(FLayoutUnderPages);

    const std::pair<TPaintBox*, TChartKind> Charts[] = {
        {Ui->PaintBoxDistance, TChartKind::ckDistance},
        {Ui->PaintBoxElevation, TChartKind::ckElevation},
        {Ui->PaintBoxAzimuth, TChartKind::ckAzimuth}};
    for (const auto& [Box, Kind] : Charts) {
        WatchPointer(*Box);
        FExports->AddChartActions(*Box, Kind);
    }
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
    FAntennas = std::make_unique<TAntennaList>();
    FitToFont();
}

void TFormMain::FitToFont() {
    const int Line = fontMetrics().height();
    // Room for a date, or the hint an empty field shows, and the frame.
    for (QLineEdit* Edit : {FEditFrom, FEditTo}) {
        const int Text = std::max(fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")),
                                  fontMetrics().horizontalAdvance(Edit->placeholderText()));
        Edit->setFixedWidth(Text + std::max(DateFieldFrame, Line));
    }
    const int ChartWidth = ChartMinimumWidthInLines * Line;
    for (TPaintBox* Box : {Ui->PaintBoxDistance, Ui->PaintBoxElevation, Ui->PaintBoxAzimuth})
        Box->setMinimumSize(ChartWidth, ChartMinimumHeightInLines * Line);
    // The tab pages do not pass on how tall a wrapped caption grows as it
    // narrows: each asks for the lines it needs beside the narrowest chart.
    for (QLabel* Caption : {Ui->Label1, Ui->Label2, Ui->Label3}) {
        const QBoxLayout* Row = RowOf(Caption->parentWidget()->layout(), Caption);
        int Beside = 0;
        for (int I = 0; Row != nullptr && I < Row->count(); ++I)
            if (const QWidget* Other = Row->itemAt(I)->widget(); Other != Caption)
                Beside +=
                    (Other != nullptr ? Other->sizeHint() : Row->itemAt(I)->sizeHint()).width() +
                    Row->spacing();
        Caption->setMinimumHeight(Caption->heightForWidth(ChartWidth - Beside));
    }
}

void TFormMain::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // Once FormCreate has set the font and made the list.
    if (Event->type() == QEvent::FontChange && FAntennas)
        FitToFont();
}

// The window's minimum is its own (the layout would not let it shrink below
// the screen), so it follows the layout whenever that has been redone.
bool TFormMain::event(QEvent* Event) {
    const bool Handled = QWidget::event(Event);
    if (Event->type() == QEvent::LayoutRequest && FAntennas)
        FitMinimumToScreen();
    return Handled;
}

// On a screen too small for every control at its ease the window still fits,
// and shrinks no further than the screen.
void TFormMain::FitMinimumToScreen() {
    const QSize Minimum = minimumSizeHint().boundedTo(PlacementOn(AvailableArea()).size());
    if (Minimum != minimumSize())
        setMinimumSize(Minimum);
}

QRect TFormMain::AvailableArea() const {
    QScreen* Screen = isVisible() ? screen() : QGuiApplication::screenAt(QCursor::pos());
    if (Screen == nullptr)
        Screen = QGuiApplication::primaryScreen();
    return Screen != nullptr ? Screen->availableGeometry() : QRect(QPoint(0, 0), DesignSize);
}

QRect TFormMain::PlacementOn(const QRect& Available) const {
    // Before the window manager has framed the window its frame is unknown:
    // room for a title bar and borders is kept.
    QSize Frame = frameGeometry().size() - size();
    if (!isVisible() || Frame.isEmpty())
        Frame = (QSizeF(FrameAllowance) / devicePixelRatioF()).toSize();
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
    setGeometry(PlacementOn(AvailableArea()));
}

QWidget* TFormMain::AntennaTab(int N) const {
    return findChild<QWidget*>(QStringLiteral("TabSheetAnt%1").arg(N));
}

TPaintBox* TFormMain::PolarView(int N) const {
    return findChild<TPaintBox*>(QStringLiteral("PaintBoxAnt%1").arg(N));
}

TPaintBox* TFormMain::ScaleView(int N) const {
    return findChild<TPaintBox*>(QStringLiteral("PaintBoxAntScale%1").arg(N));
}

void TFormMain::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (!FShown) {
        FShown = true;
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
    else if (Checked && FShown)
        FWatch.emplace(FRootFolder, WatchTimings);
}

void TFormMain::TimerWatchTimer() {
    if (!Ui->CheckBoxWatch->isChecked() || FReloading || !FWatch)
        return;
    // The reload keeps the page shown, as every reload does.
    if (FWatch->Poll(TTreeWatch::TClock::now()))
        TimerReloadTimer();
}

void TFormMain::closeEvent(QCloseEvent* Event) {
    // Always granted; a running reload reads no further pass and then returns.
    FClosing = true;
    if (FCompareView)
        FCompareView->close();
    if (FSettings)
        FSettings->SaveGeometry(saveGeometry());
    Event->accept();
}

void TFormMain::SaveChoices() {
    if (FSettings)
        FSettings->SaveChoices(
            {PolarByElevation, LowNoiseOnly, SmoothAzimuth(), Ui->CheckBoxWatch->isChecked()});
}

void TFormMain::EditRangeChange() {
    const std::string From = FEditFrom->text().toStdString();
    const std::string To = FEditTo->text().toStdString();
    const TRangeChoice Choice = ParseRangeChoice(From, To);
    if (!Choice.Error.empty()) {
        Ui->StatusBar1->showMessage(ToQt(Choice.Error + "; still showing " + FRange.Text()));
        return;
    }
    if (Choice.Range.SinceDay == FRange.SinceDay && Choice.Range.UntilDay == FRange.UntilDay)
        return;
    FRange = Choice.Range;
    if (FSettings)
        FSettings->SaveRangeTexts(From, To);
    TimerReloadTimer();
}

void TFormMain::OpenCompareView() {
    if (!FCompareView) {
        FCompareView = new TCompareView(this);
        // As large as designed where the screen allows, over this window
        // and on the screen.
        const QRect Available = AvailableArea();
        const QSize Frame = (QSizeF(FrameAllowance) / devicePixelRatioF()).toSize();
        QRect Placed(QPoint(0, 0), FCompareView->size()
                                       .boundedTo(Available.size() - Frame)
                                       .expandedTo(FCompareView->minimumSizeHint()));
        Placed.moveCenter(geometry().center());
        Placed.moveRight(std::min(Placed.right(), Available.right() - Frame.width()));
        Placed.moveBottom(std::min(Placed.bottom(), Available.bottom() - Frame.height()));
        Placed.moveLeft(std::max(Placed.left(), Available.left()));
        Placed.moveTop(std::max(Placed.top(), Available.top() + Frame.height()));
        FCompareView->setGeometry(Placed);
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
    Names.reserve(static_cast<std::size_t>(FAntennas->Count()));
    for (int N = 0; N < FAntennas->Count(); ++N)
        Names.push_back(FAntennas->Items(N).Name);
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
    TimerReloadTimer();
}

void TFormMain::FillRecentMenu() {
    FRecentMenu->clear();
    const std::vector<std::string> Recent =
        FSettings ? FSettings->RecentFolders() : std::vector<std::string>{FRootFolder};
    for (std::size_t I = 0; I < Recent.size(); ++I) {
        QAction* Entry = FRecentMenu->addAction(ToQt(RecentFolderMenuText(I, Recent[I])));
        Entry->setData(ToQt(Recent[I]));
        connect(Entry, &QAction::triggered, this,
                [this, Folder = Recent[I]] { OpenFolder(Folder); });
    }
    FRecentMenu->setEnabled(!Recent.empty());
}

void TFormMain::ButtonCloseClick() {
    close();
}

void TFormMain::ButtonRefreshClick() {
    TimerReloadTimer();
}

void TFormMain::CheckBoxSmoothAzClick() {
    SaveChoices();
    Ui->PaintBoxAzimuth->update();
}

bool TFormMain::SmoothAzimuth() const {
    return Ui->CheckBoxSmoothAz->isChecked();
}

void TFormMain::RadioGroupGoodSignalClick(int ItemIndex) {
    LowNoiseOnly = ItemIndex != 0;
    PlotMinDb = BottomOfDbAxis(LowNoiseOnly);
    SaveChoices();
    // The signal range changes how the grids are drawn, not what is read: the
    // grids of a whole reload are drawn anew at once. A reload that runs, or
    // one that failed or was cut short, reads the tree again.
    if (FLastReloadWhole && !FReloading)
        RedrawMaps();
    else
        TimerReloadTimer();
}

void TFormMain::RedrawMaps() {
    TReloadSettings Settings;
    Settings.OutputFolder = FRootFolder;
    Settings.LowNoiseOnly = LowNoiseOnly;
    Settings.WriteFailuresAllowed = true;
    // Antennas read for a range draw anew on screen only.
    Settings.Range = FReadRange;
    FCycle.Redraw(Settings, *FAntennas);
    ReportReload(FLastReloadSeconds);
    Ui->StatusBar1->showMessage(FIdleStatus);
    for (int N = 0; TPaintBox* View = PolarView(N); ++N)
        View->update();
    for (TPaintBox* Box : {Ui->PaintBoxDistance, Ui->PaintBoxElevation, Ui->PaintBoxAzimuth})
        Box->update();
    emit MapsRedrawn();
}

void TFormMain::RadioGroupPolarClick(int ItemIndex) {
    PolarByElevation = ItemIndex == 1;
    SaveChoices();
    for (int N = 0; TPaintBox* View = PolarView(N); ++N) {
        ApplyPolarHint(*View);
        View->update();
    }
}

void TFormMain::ApplyPolarHint(TPaintBox& Polar) {
    Polar.setToolTip(ToQt(PolarHint(PolarByElevation)));
    Polar.setToolTipDuration(HintHidePause);
}

// A reload asked for while one runs is run once when it ends, so that the
// last choice of the signal range always governs what is shown.
void TFormMain::TimerReloadTimer() {
    TimerReload.stop();
    if (FReloading) {
        FReloadPending = true;
        return;
    }
    FReloading = true;
    FExports->SetEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString Message;
    do {
        FReloadPending = false;
        Message = RunReload();
    } while (FReloadPending && !FClosing);
    Ui->StatusBar1->showMessage(FIdleStatus);
    for (TPaintBox* Box : {Ui->PaintBoxDistance, Ui->PaintBoxElevation, Ui->PaintBoxAzimuth})
        Box->update();
    QApplication::restoreOverrideCursor();
    FReloading = false;
    FReturnToAntenna.reset();
    FExports->SetEnabled(true);
    OfferAntennasToCompare();
    // Only the last reload's news is still true.
    if (!Message.isEmpty())
        ShowError(Message);
    emit ReloadFinished();
}

QString TFormMain::RunReload() {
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
    Settings.Range = FRange;
    FReadRange = FRange;
    FIdleStatus.clear();
    FNotice.clear();
    QElapsedTimer Clock;
    Clock.start();
    // A request made during a failed reload still runs after it: the choice
    // the window shows must be the one its antennas were read with.
    QString Message;
    FLastReloadWhole = false;
    FProgressShown.invalidate();
    try {
        FCycle.Run(Settings, FAntennas);
        FLastReloadSeconds = static_cast<double>(Clock.nsecsElapsed()) / 1e9;
        ReportReload(FLastReloadSeconds);
        FLastReloadWhole = !FClosing && FCycle.ImagesKept() == FAntennas->Count();
    } catch (const std::exception& E) {
        Ui->StatusBar1->clearMessage();
        Message = FailureMessage(E);
    }
    // The walk went on past folders it could not list; the user hears of
    // them once, after the reload, with any failure that ended it.
    if (!FCycle.UnreadableFolders().empty())
        Message += (Message.isEmpty() ? "" : "\n\n") +
                   UnreadableFoldersMessage(FCycle.UnreadableFolders());
    return Message;
}

void TFormMain::ReportReload(double Seconds) {
    const TReloadTotals& Totals = FCycle.Totals();
    std::string Text = ReloadSummaryText(Totals, Seconds);
    if (Totals.FilesNotWritten > 0)
        Text += ". " + WriteFailureText(Totals, FRootFolder);
    if (!FRange.Open())
        Text += ". " + RangeStatusText(FRange);
    FIdleStatus = ToQt(Text);
    // The longer word on a range, for a status bar too narrow for it.
    Ui->StatusBar1->setToolTip(ToQt(RangeFilesNote(FRange)));
    if (FAntennas->Count() == 0)
        FNotice =
            FRange.Open() ? EmptyTreeText(FRootFolder, Totals.PassFiles) : EmptyRangeText(FRange);
}

void TFormMain::ReloadStarted() {
    // A reload that follows another at once still returns to the page the
    // user chose before the first.
    if (const auto* Page = qobject_cast<TAntennaPage*>(Ui->PageControlPlots->currentWidget()))
        FReturnToAntenna = Page->AntennaName();
    RemoveAntennaTabs();
}

void TFormMain::RemoveAntennaTabs() {
    const QScopedValueRollback Arranging(FArrangingPages, true);
    QTabWidget* Pages = Ui->PageControlPlots;
    // The chart pages stay current rather than each antenna page in turn.
    if (Pages->currentIndex() >= FirstAntennaPage)
        Pages->setCurrentIndex(FirstAntennaPage - 1);
    while (Pages->count() > FirstAntennaPage) {
        QWidget* Page = Pages->widget(Pages->count() - 1);
        Pages->removeTab(Pages->count() - 1);
        delete Page;
    }
}

void TFormMain::SetStatusText(const std::string& Text) {
    // Between read-outs the status bar shows the last reload's summary.
    Ui->StatusBar1->showMessage(Text.empty() ? FIdleStatus : ToQt(Text));
}

void TFormMain::PassRead(const TReloadProgress& Progress) {
    constexpr qint64 ProgressEveryMs = 100;
    if (FProgressShown.isValid() && FProgressShown.elapsed() < ProgressEveryMs &&
        Progress.Pass != Progress.PassCount)
        return;
    FProgressShown.start();
    Ui->StatusBar1->showMessage(ToQt(ProgressText(Progress)));
}

void TFormMain::AntennaKept(int Number, const TAntennaData& Antenna, const TAntennaReport&) {
    AddAntennaTab(Number, Antenna.Name);
    Ui->PaintBoxDistance->update();
    Ui->PaintBoxElevation->update();
    Ui->PaintBoxAzimuth->update();
}

void TFormMain::AddAntennaTab(int N, const std::string& Name) {
    auto* Page = new TAntennaPage(N, Name);
    TPaintBox& Polar = *Page->Map();
    Polar.OnPaint = [this](TPaintBox& Sender, QPainter& Canvas) {
        PaintBoxAnt0Paint(Sender, Canvas);
    };
    ApplyPolarHint(Polar);
    WatchPointer(Polar);
    FExports->AddPolarActions(Polar);
    const QScopedValueRollback Arranging(FArrangingPages, true);
    const int Index = Ui->PageControlPlots->insertTab(FirstAntennaPage + N, Page, TabCaption(Name));
    if (FReturnToAntenna == Name) {
        Ui->PageControlPlots->setCurrentIndex(Index);
        FReturnToAntenna.reset();
    }
}

void TFormMain::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TFormMain::PaintBoxAnt0Paint(TPaintBox& Sender, QPainter& Canvas) {
    PaintAntennaTab(Sender.Tag(), Canvas);
}

void TFormMain::PaintAntennaTab(int N, QPainter& Canvas) {
    const TPaintBox* Polar = PolarView(N);
    if (N >= FCycle.ImagesKept() || Polar == nullptr)
        return;
    const int Side = std::min(Polar->width(), Polar->height());
    PaintPolarImage(Canvas, FCycle.Images(N).Shown(PolarByElevation), Side);
    PaintMapLabels(Canvas, PolarByElevation, Side);
}

void TFormMain::PaintBoxDistancePaint(TPaintBox&, QPainter& Canvas) {
    PaintChartPaper(Canvas);
    PaintDistanceChart(Canvas, *FAntennas, PlotMinDb, PlotMaxDb, HiddenCurves());
    if (!FNotice.empty())
        PaintChartNotice(Canvas, FNotice);
}

void TFormMain::PaintBoxElevationPaint(TPaintBox&, QPainter& Canvas) {
    PaintChartPaper(Canvas);
    PaintElevationChart(Canvas, *FAntennas, PlotMinDb, PlotMaxDb, HiddenCurves());
    if (!FNotice.empty())
        PaintChartNotice(Canvas, FNotice);
}

void TFormMain::PaintBoxAzimuthPaint(TPaintBox&, QPainter& Canvas) {
    PaintChartPaper(Canvas);
    PaintAzimuthChart(Canvas, *FAntennas, PlotMinDb, PlotMaxDb, SmoothAzimuth(), HiddenCurves());
    if (!FNotice.empty())
        PaintChartNotice(Canvas, FNotice);
}

std::vector<bool> TFormMain::HiddenCurves() const {
    std::vector<bool> Hidden(static_cast<std::size_t>(FAntennas->Count()));
    for (int N = 0; N < FAntennas->Count(); ++N)
        Hidden[static_cast<std::size_t>(N)] = FHiddenNames.contains(FAntennas->Items(N).Name);
    return Hidden;
}

bool TFormMain::CurveShown(int N) const {
    return N < FAntennas->Count() && !FHiddenNames.contains(FAntennas->Items(N).Name);
}

bool TFormMain::ToggleCurveAt(const TPaintBox& Box, const QPoint& At) {
    const TChartLayout Layout = ChartLayoutFor(*ChartKindOf(Box), Box.font(), Box.width(),
                                               Box.height(), *FAntennas, PlotMinDb, PlotMaxDb);
    for (std::size_t N = 0; N < Layout.Legend.size(); ++N) {
        const TLegendEntry& Entry = Layout.Legend[N];
        if (!QRect(Entry.TopLeft.X, Entry.TopLeft.Y, Entry.Width, Layout.Frame.H).contains(At))
            continue;
        if (!FHiddenNames.erase(Entry.Name))
            FHiddenNames.insert(Entry.Name);
        for (TPaintBox* Chart : {Ui->PaintBoxDistance, Ui->PaintBoxElevation, Ui->PaintBoxAzimuth})
            Chart->update();
        return true;
    }
    return false;
}

QString TFormMain::ChartValuesTip(const TPaintBox& Box, QPoint At) const {
    const std::optional<TChartKind> Kind = ChartKindOf(Box);
    if (!Kind)
        return {};
    const TChartFrame Frame = ChartLayoutFor(*Kind, Box.font(), Box.width(), Box.height(),
                                             *FAntennas, PlotMinDb, PlotMaxDb)
                                  .Frame;
    const std::optional<TChartValues> Values =
        ChartValuesAt(*Kind, *FAntennas, Frame, SmoothAzimuth(), At.x(), At.y(), HiddenCurves());
    if (!Values || Values->Readings.empty())
        return {};
    // On white whatever the tooltip's colours, as the curves are drawn.
    QString Tip = "<table bgcolor=\"#ffffff\" cellspacing=\"0\" cellpadding=\"1\">"
                  "<tr><td><font color=\"#000000\"><b>" +
                  ToQt(ChartValuesHeading(*Values)).toHtmlEscaped() + "</b></font></td></tr>";
    for (const TCurveReading& Reading : Values->Readings) {
        const QColor Colour(Reading.Colour.R, Reading.Colour.G, Reading.Colour.B);
        Tip += "<tr><td><font color=\"" + Colour.name() + "\">\u25A0 " +
               ToQt(CurveReadingText(Reading)).toHtmlEscaped() + "</font></td></tr>";
    }
    return Tip + "</table>";
}

void TFormMain::WatchPointer(TPaintBox& Box) {
    Box.setMouseTracking(true);
    Box.installEventFilter(this);
    Box.setContextMenuPolicy(Qt::ActionsContextMenu);
    // Reachable by Tab, so that the keyboard opens its menu too.
    Box.setFocusPolicy(Qt::StrongFocus);
}

void TFormMain::ShowContextMenu(QWidget& Box) {
    const QPoint Centre(Box.width() / 2, Box.height() / 2);
    QContextMenuEvent Menu(QContextMenuEvent::Keyboard, Centre, Box.mapToGlobal(Centre));
    QApplication::sendEvent(&Box, &Menu);
}

// A reload replaces and fills the list while events run: read-outs and
// exports wait until it has ended, so they never see a record mid-fill.
bool TFormMain::eventFilter(QObject* Watched, QEvent* Event) {
    auto* Box = qobject_cast<TPaintBox*>(Watched);
    if (Box != nullptr && Event->type() == QEvent::KeyPress) {
        // The Menu key and Shift+F10 open the context menu, as everywhere.
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Menu ||
            (Key->key() == Qt::Key_F10 && Key->modifiers() == Qt::ShiftModifier)) {
            ShowContextMenu(*Box);
            return true;
        }
    }
    if (Box != nullptr && !FReloading) {
        if (Event->type() == QEvent::MouseButtonPress && ChartKindOf(*Box) &&
            static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton &&
            ToggleCurveAt(*Box, static_cast<QMouseEvent*>(Event)->position().toPoint()))
            return true;
        if (Event->type() == QEvent::MouseMove) {
            const QPoint At = static_cast<QMouseEvent*>(Event)->position().toPoint();
            ShowReadout(*Box, At.x(), At.y());
        } else if (Event->type() == QEvent::Leave) {
            SetStatusText({});
        } else if (Event->type() == QEvent::ToolTip && ChartKindOf(*Box)) {
            const auto* Help = static_cast<QHelpEvent*>(Event);
            return ShowLegendTip(*Box, Help->pos(), Help->globalPos());
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

bool TFormMain::ShowLegendTip(const TPaintBox& Box, const QPoint& At, const QPoint& GlobalAt) {
    const TChartLayout Layout = ChartLayoutFor(*ChartKindOf(Box), Box.font(), Box.width(),
                                               Box.height(), *FAntennas, PlotMinDb, PlotMaxDb);
    for (const TLegendEntry& Entry : Layout.Legend) {
        const QRect Area(Entry.TopLeft.X, Entry.TopLeft.Y, Entry.Width, Layout.Frame.H);
        if (Entry.Elided() && Area.contains(At)) {
            QToolTip::showText(GlobalAt, ToQt(Entry.Name), const_cast<TPaintBox*>(&Box), Area);
            return true;
        }
    }
    // Elsewhere over the plot: every curve's value under the pointer.
    if (const QString Values = ChartValuesTip(Box, At); !Values.isEmpty())
        QToolTip::showText(GlobalAt, Values, const_cast<TPaintBox*>(&Box));
    else
        QToolTip::hideText();
    return true;
}

std::optional<TChartKind> TFormMain::ChartKindOf(const TPaintBox& Box) const {
    if (&Box == Ui->PaintBoxDistance)
        return TChartKind::ckDistance;
    if (&Box == Ui->PaintBoxElevation)
        return TChartKind::ckElevation;
    if (&Box == Ui->PaintBoxAzimuth)
        return TChartKind::ckAzimuth;
    return std::nullopt;
}

void TFormMain::ShowReadout(const TPaintBox& Box, int X, int Y) {
    std::string Text;
    if (const std::optional<TChartKind> Kind = ChartKindOf(Box)) {
        const TChartFrame Frame = ChartLayoutFor(*Kind, Box.font(), Box.width(), Box.height(),
                                                 *FAntennas, PlotMinDb, PlotMaxDb)
                                      .Frame;
        if (const auto Readout = ChartReadoutAt(*Kind, *FAntennas, Frame, SmoothAzimuth(),
                                                PlotMinDb, PlotMaxDb, X, Y))
            Text = ChartReadoutText(*Readout);
    } else if (Box.Tag() < FAntennas->Count()) {
        const int Side = std::min(Box.width(), Box.height());
        if (const auto Readout =
                PolarReadoutAt(FAntennas->Items(Box.Tag()), PolarByElevation, X, Y, Side))
            Text = PolarReadoutText(*Readout);
    }
    SetStatusText(Text);
}

} // namespace vantreo
