/*
 * The program's main window runs the reload cycle with itself as driver and gives each kept
 * antenna a tab with its polar map and colour scale. It draws three charts over all antennas,
 * shows read-outs in the status bar as the pointer moves, and offers exports from context menus. A
 * reload starts after the first show, on Refresh and on a change of signal range. TimerReloadTimer
 * runs reloads one at a time, since events are processed during a reload, and while FReloading is
 * set read-outs and exports are held off. Antenna tabs past the first are cloned from its boxes
 * and found again by object name and number.
 */
#include "app/VantreoForm.h"

#include "app/DataExport.h"
#include "app/OutputFiles.h"
#include "app/PictureExport.h"
#include "components/Paths.h"
#include "components/Text.h"
#include "plots/AntennaTab.h"
#include "plots/AntennaTabPainter.h"
#include "plots/ChartGeometry.h"
#include "plots/ChartPainter.h"
#include "plots/PaintBox.h"
#include "ui_VantreoForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vantreo {

namespace {
// Delay of the single-shot reload timer, which is started when the window is first shown.
constexpr int ReloadDelayMs = 500;
// Antenna N sits on page FirstAntennaPage + N; the pages before it are not antenna tabs.
constexpr int FirstAntennaPage = 3;
// Tabs 1 .. 9 are cloned at creation, so ten antenna tabs exist before any reload; later ones are
// cloned as antennas arrive.
constexpr int TemplateTabs = 10;
constexpr int PlotMaxDb = TopOfDbAxis;

QString ToQt(const std::string& Text) {
    return QString::fromStdString(Text);
}

// A tab caption shows '&' as a mnemonic; an antenna name means it literally.
QString TabCaption(const std::string& Name) {
    // For example "A&B" becomes "A&&B", which the tab shows as A&B.
    return ToQt(Name).replace('&', "&&");
}

// The extension is matched case-insensitively, so "h.CSV" counts.
bool EndsWithCsv(const QString& FileName) {
    return FileName.endsWith(".csv", Qt::CaseInsensitive);
}

// The failure's message, and what became of the reload.
QString FailureMessage(const std::exception& E) {
    return QString::fromStdString(E.what()) +
           "\n\nThe reload stopped here. Antennas read before this failure are shown, "
           "and their files were written.";
}
} // namespace

// FCycle is built with the form as its driver, so the cycle's reports arrive at this form's driver
// methods.
TFormMain::TFormMain(std::string RootFolder, bool LowNoiseOnly, QWidget* Parent)
    : QWidget(Parent), Ui(std::make_unique<Ui::TFormMain>()), FCycle(*this),
      FRootFolder(std::move(RootFolder)) {
    Ui->setupUi(this);
    VI.Loaded();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The window keeps the size the designer gave it.
    setFixedSize(size());
    move(192, 107);

    TimerReload.setSingleShot(true);
    TimerReload.setInterval(ReloadDelayMs);
    connect(&TimerReload, &QTimer::timeout, this, &TFormMain::TimerReloadTimer);
    connect(Ui->ButtonClose, &QPushButton::clicked, this, &TFormMain::ButtonCloseClick);
    connect(Ui->ButtonRefresh, &QPushButton::clicked, this, &TFormMain::ButtonRefreshClick);
    connect(Ui->CheckBoxSmoothAz, &QCheckBox::clicked, this, &TFormMain::CheckBoxSmoothAzClick);

    // Chosen before the groups report changes, so that it starts no reload.
    if (LowNoiseOnly) {
        Ui->RadioGroupGoodSignalItem1->setChecked(true);
        this->LowNoiseOnly = true;
        PlotMinDb = BottomOfDbAxis(true);
    }

    // A radio group reports the index of the item chosen, once it changes.
    const auto MakeGroup = [this](QRadioButton* Item0, QRadioButton* Item1, auto Handler) {
        auto* Group = new QButtonGroup(this);
        Group->addButton(Item0, 0);
        Group->addButton(Item1, 1);
        connect(Group, &QButtonGroup::idToggled, this, [this, Handler](int Id, bool Checked) {
            // Choosing item 1 toggles item 0 off (Id 0, false, dropped) and item 1 on (Id 1,
            // true), so the handler runs once, with 1.
            if (Checked)
                (this->*Handler)(Id);
        });
    };
    MakeGroup(Ui->RadioGroupPolarItem0, Ui->RadioGroupPolarItem1, &TFormMain::RadioGroupPolarClick);
    MakeGroup(Ui->RadioGroupGoodSignalItem0, Ui->RadioGroupGoodSignalItem1,
              &TFormMain::RadioGroupGoodSignalClick);

    // Turns a member function into the OnPaint callback of any paint box.
    const auto Paint = [this](auto Handler) {
        return [this, Handler](TPaintBox& Sender, QPainter& Canvas) {
            (this->*Handler)(Sender, Canvas);
        };
    };
    Ui->PaintBoxDistance->OnPaint = Paint(&TFormMain::PaintBoxDistancePaint);
    Ui->PaintBoxElevation->OnPaint = Paint(&TFormMain::PaintBoxElevationPaint);
    Ui->PaintBoxAzimuth->OnPaint = Paint(&TFormMain::PaintBoxAzimuthPaint);
    Ui->PaintBoxAnt0->OnPaint = Paint(&TFormMain::PaintBoxAnt0Paint);
    Ui->PaintBoxAntScale0->OnPaint = Paint(&TFormMain::PaintAntennaScale);

    // Messages and the save dialog go through these members; RunReload and ExportTo reach the user
    // only through them.
    ShowError = [this](const QString& Message) {
        QMessageBox::critical(this, QApplication::applicationName(), Message);
    };
    AskSaveFileName = [this](const QString& Caption, const QString& SuggestedFile,
                             const QString& Filter) {
        return QFileDialog::getSaveFileName(this, Caption, SuggestedFile, Filter);
    };
    const std::pair<TPaintBox*, TChartKind> Charts[] = {
        {Ui->PaintBoxDistance, TChartKind::ckDistance},
        {Ui->PaintBoxElevation, TChartKind::ckElevation},
        {Ui->PaintBoxAzimuth, TChartKind::ckAzimuth}};
    for (const auto& [Box, Kind] : Charts) {
        // Each chart reports pointer moves to eventFilter and carries its export actions in its
        // context menu.
        WatchPointer(*Box);
        AddChartActions(*Box, Kind);
    }
    // The first antenna tab's boxes are templates: clones copy their geometry and OnPaint.
    WatchPointer(*Ui->PaintBoxAnt0);
    AddPolarActions(*Ui->PaintBoxAnt0);
    FormCreate();
}

TFormMain::~TFormMain() = default;

void TFormMain::FormCreate() {
    // The desktop's general font, so the charts' text metrics are the user's.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // The scale keeps its own font, as the form designed it.
    QFont ScaleFont("MS Sans Serif");
    ScaleFont.setPixelSize(11);
    Ui->PaintBoxAntScale0->setFont(ScaleFont);
    setWindowTitle(windowTitle() + " - V" + ToQt(VI.FileVersion().DisplayText()));
    // A desktop font larger than the design font needs more lines for the
    // captions under the charts; they grow downwards rather than lose words.
    for (QLabel* Caption : {Ui->Label1, Ui->Label2, Ui->Label3})
        Caption->resize(Caption->width(),
                        std::max(Caption->height(), Caption->heightForWidth(Caption->width())));
    // An empty list before the first reload lets the paint handlers dereference FAntennas from the
    // start.
    FAntennas = std::make_unique<TAntennaList>();
    // Antenna 0's tab stays hidden until its antenna is kept.
    Ui->PageControlPlots->setTabVisible(FirstAntennaPage, false);
    for (int I = 1; I < TemplateTabs; ++I)
        CloneAntennaTab(I);
}

void TFormMain::CloneAntennaTab(int N) {
    // Returns at once for an existing tab, so AntennaKept may call it for every number.
    if (AntennaTab(N) != nullptr)
        return;
    auto* Page = new QWidget();
    Page->setObjectName(QStringLiteral("TabSheetAnt%1").arg(N));
    // addTab appends, so the page index equals FirstAntennaPage + N only while tabs are cloned in
    // rising order without gaps. FormCreate and the contiguous numbers of kept antennas keep that
    // order.
    const int Index = Ui->PageControlPlots->addTab(Page, QStringLiteral("Ant%1").arg(N));
    Ui->PageControlPlots->setTabVisible(Index, false);
    const auto Clone = [&](const TPaintBox* Template, const QString& Name) {
        auto* Box = new TPaintBox(Page);
        Box->setObjectName(Name.arg(N));
        Box->setGeometry(Template->geometry());
        // One shared handler serves every tab because it reads the antenna number from the box's
        // tag.
        Box->OnPaint = Template->OnPaint;
        Box->SetTag(N);
        return Box;
    };
    TPaintBox* Polar = Clone(Ui->PaintBoxAnt0, QStringLiteral("PaintBoxAnt%1"));
    WatchPointer(*Polar);
    AddPolarActions(*Polar);
    // The scale has no read-out or actions, so it is not watched.
    Clone(Ui->PaintBoxAntScale0, QStringLiteral("PaintBoxAntScale%1"));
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

int TFormMain::AntennaTabCount() const {
    // Counts every page from FirstAntennaPage on, hidden ones included.
    return Ui->PageControlPlots->count() - FirstAntennaPage;
}

void TFormMain::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // Only the first show starts a reload; showing again after a minimise does not.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TFormMain::FormShow() {
    TimerReload.start();
}

void TFormMain::closeEvent(QCloseEvent* Event) {
    // Always granted; a running reload reads no further pass and then returns.
    FClosing = true;
    Event->accept();
}

void TFormMain::ButtonCloseClick() {
    close();
}

void TFormMain::ButtonRefreshClick() {
    // Runs the reload at once, without the delay.
    TimerReloadTimer();
}

void TFormMain::CheckBoxSmoothAzClick() {
    // Smoothing changes only how the azimuth chart is drawn, so it is repainted without a reload.
    Ui->PaintBoxAzimuth->update();
}

void TFormMain::RadioGroupGoodSignalClick(int ItemIndex) {
    // Any item but 0 means low-noise only. The reload is needed because the cycle reads with this
    // setting.
    LowNoiseOnly = ItemIndex != 0;
    PlotMinDb = BottomOfDbAxis(LowNoiseOnly);
    TimerReloadTimer();
}

void TFormMain::RadioGroupPolarClick(int ItemIndex) {
    // The images hold both views, so switching only lays out and repaints the polar boxes.
    PolarByElevation = ItemIndex == 1;
    for (int N = 0; N < AntennaTabCount(); ++N) {
        ApplyPolarLayout(N);
        if (TPaintBox* View = PolarView(N))
            View->update();
    }
}

void TFormMain::ApplyPolarLayout(int N) {
    TPaintBox* Polar = PolarView(N);
    TPaintBox* Scale = ScaleView(N);
    // Tabs not yet cloned are skipped.
    if (Polar == nullptr || Scale == nullptr)
        return;
    const TAntennaTabLayout Layout = AntennaTabLayout(PolarByElevation);
    Polar->resize(Layout.PolarSize, Layout.PolarSize);
    Polar->setToolTip(ToQt(PolarHint(PolarByElevation)));
    Polar->setToolTipDuration(HintHidePause);
    Scale->move(Layout.ScaleLeft, Scale->y());
}

// A reload asked for while one runs is run once when it ends, so that the
// last choice of the signal range always governs what is shown.
void TFormMain::TimerReloadTimer() {
    // Stopping the timer keeps a delayed start that is still pending from running a second reload
    // after a direct call.
    TimerReload.stop();
    // RunReload processes events, so a click can re-enter here; the request is marked and run by
    // the loop below.
    if (FReloading) {
        FReloadPending = true;
        return;
    }
    FReloading = true;
    SetExportsEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs again once for any number of requests made meanwhile, unless the window is closing.
    do {
        FReloadPending = false;
        RunReload();
    } while (FReloadPending && !FClosing);
    QApplication::restoreOverrideCursor();
    FReloading = false;
    SetExportsEnabled(true);
    emit ReloadFinished();
}

void TFormMain::RunReload() {
    ++FReloadsRun;
    TReloadSettings Settings;
    Settings.RootFolder = FRootFolder;
    Settings.OutputFolder = FRootFolder;
    Settings.LowNoiseOnly = LowNoiseOnly;
    try {
        // Run replaces FAntennas with a new list before reading, so painting sees only antennas of
        // this reload.
        FCycle.Run(Settings, FAntennas);
    } catch (const std::exception& E) {
        Ui->StatusBar1->clearMessage();
        // A failed reload ends the loop in TimerReloadTimer instead of running again.
        FReloadPending = false;
        ShowError(FailureMessage(E));
    }
}

void TFormMain::ReloadStarted() {
    // Hides and renames every antenna tab; AntennaKept shows each one again as its antenna is
    // kept.
    for (int N = 0; N < AntennaTabCount(); ++N) {
        const int Page = FirstAntennaPage + N;
        Ui->PageControlPlots->setTabText(Page, QStringLiteral("Antenna %1").arg(N));
        Ui->PageControlPlots->setTabVisible(Page, false);
    }
}

void TFormMain::SetStatusText(const std::string& Text) {
    if (Text.empty())
        Ui->StatusBar1->clearMessage();
    else
        Ui->StatusBar1->showMessage(ToQt(Text));
}

void TFormMain::AntennaKept(int Number, const TAntennaData& Antenna, const TAntennaReport&) {
    // A kept number past the existing tabs, for example 10, clones TabSheetAnt10 first, so
    // PolarView below finds a box.
    CloneAntennaTab(Number);
    const int Page = FirstAntennaPage + Number;
    Ui->PageControlPlots->setTabText(Page, TabCaption(Antenna.Name));
    ApplyPolarLayout(Number);
    PolarView(Number)->update();
    Ui->PageControlPlots->setTabVisible(Page, true);
    // The charts compare all antennas, so each repaints with the new one.
    Ui->PaintBoxDistance->update();
    Ui->PaintBoxElevation->update();
    Ui->PaintBoxAzimuth->update();
}

void TFormMain::ProcessMessages() {
    // Runs queued events during a reload, which is why the reload, read-out and export paths check
    // FReloading.
    QCoreApplication::processEvents();
}

void TFormMain::PaintBoxAnt0Paint(TPaintBox& Sender, QPainter& Canvas) {
    PaintAntennaTab(Sender.Tag(), Canvas);
}

void TFormMain::PaintAntennaTab(int N, QPainter& Canvas) {
    // An antenna without kept images draws nothing.
    if (N >= FCycle.ImagesKept())
        return;
    PaintPolarImage(Canvas, FCycle.Images(N).Shown(PolarByElevation), Canvas.device()->width(),
                    Canvas.device()->height());
}

void TFormMain::PaintAntennaScale(TPaintBox& Sender, QPainter& Canvas) {
    // The scale is drawn only on tabs that hold an antenna.
    if (Sender.Tag() >= FAntennas->Count())
        return;
    PaintColourScale(Canvas, Sender.width(), Sender.height());
}

void TFormMain::PaintBoxDistancePaint(TPaintBox&, QPainter& Canvas) {
    PaintDistanceChart(Canvas, *FAntennas, PlotMinDb, PlotMaxDb);
}

void TFormMain::PaintBoxElevationPaint(TPaintBox&, QPainter& Canvas) {
    PaintElevationChart(Canvas, *FAntennas, PlotMinDb, PlotMaxDb);
}

void TFormMain::PaintBoxAzimuthPaint(TPaintBox&, QPainter& Canvas) {
    PaintAzimuthChart(Canvas, *FAntennas, PlotMinDb, PlotMaxDb, Ui->CheckBoxSmoothAz->isChecked());
}

void TFormMain::WatchPointer(TPaintBox& Box) {
    // Tracking makes MouseMove arrive without a pressed button, and the context menu lists the
    // actions added to the box.
    Box.setMouseTracking(true);
    Box.installEventFilter(this);
    Box.setContextMenuPolicy(Qt::ActionsContextMenu);
}

// A reload replaces and fills the list while events run: read-outs and
// exports wait until it has ended, so they never see a record mid-fill.
bool TFormMain::eventFilter(QObject* Watched, QEvent* Event) {
    const auto* Box = qobject_cast<TPaintBox*>(Watched);
    if (Box != nullptr && !FReloading) {
        if (Event->type() == QEvent::MouseMove) {
            const QPoint At = static_cast<QMouseEvent*>(Event)->position().toPoint();
            ShowReadout(*Box, At.x(), At.y());
        } else if (Event->type() == QEvent::Leave) {
            Ui->StatusBar1->clearMessage();
        }
    }
    // The event goes on to its box after the read-out.
    return QWidget::eventFilter(Watched, Event);
}

std::optional<TChartKind> TFormMain::ChartKindOf(const TPaintBox& Box) const {
    if (&Box == Ui->PaintBoxDistance)
        return TChartKind::ckDistance;
    if (&Box == Ui->PaintBoxElevation)
        return TChartKind::ckElevation;
    if (&Box == Ui->PaintBoxAzimuth)
        return TChartKind::ckAzimuth;
    // Polar boxes have no chart kind.
    return std::nullopt;
}

void TFormMain::ShowReadout(const TPaintBox& Box, int X, int Y) {
    std::string Text;
    if (const std::optional<TChartKind> Kind = ChartKindOf(Box)) {
        // The frame is built from the box's own font and size, so the read-out follows the box as
        // shown.
        const TChartFrame Frame = ChartFrameFor(Box.font(), Box.width(), Box.height());
        if (const auto Readout =
                ChartReadoutAt(*Kind, *FAntennas, Frame, Ui->CheckBoxSmoothAz->isChecked(),
                               PlotMinDb, PlotMaxDb, X, Y))
            Text = ChartReadoutText(*Readout);
    } else if (Box.Tag() < FAntennas->Count()) {
        // A polar read-out needs an antenna at the box's tag.
        if (const auto Readout =
                PolarReadoutAt(FAntennas->Items(Box.Tag()), PolarByElevation, X, Y))
            Text = PolarReadoutText(*Readout);
    }
    // An empty text, with nothing under the pointer, clears the status bar.
    SetStatusText(Text);
}

void TFormMain::AddAction(TPaintBox& Box, const char* Text, std::function<void()> Handler) {
    auto* Action = new QAction(QString::fromUtf8(Text), &Box);
    connect(Action, &QAction::triggered, this, [Handler = std::move(Handler)] { Handler(); });
    // Actions added while a reload runs, by tabs cloned in AntennaKept, start disabled like the
    // rest.
    Action->setEnabled(!FReloading);
    Box.addAction(Action);
    // Kept so that SetExportsEnabled can switch every action.
    FExportActions.push_back(Action);
}

void TFormMain::AddPolarActions(TPaintBox& Box) {
    // The tag is read when the action fires, so each clone's actions act on its own antenna.
    TPaintBox* Polar = &Box;
    AddAction(Box, "Save map as PNG\u2026", [this, Polar] { SaveMapPng(Polar->Tag()); });
    AddAction(Box, "Export horizon\u2026", [this, Polar] { ExportHorizon(Polar->Tag()); });
    AddAction(Box, "Export data as CSV\u2026", [this, Polar] { ExportMapData(Polar->Tag()); });
}

void TFormMain::AddChartActions(TPaintBox& Box, TChartKind Kind) {
    AddAction(Box, "Save chart as PNG\u2026", [this, Kind] { SaveChart(Kind, false); });
    AddAction(Box, "Save chart as SVG\u2026", [this, Kind] { SaveChart(Kind, true); });
    AddAction(Box, "Export data as CSV\u2026", [this, Kind] { ExportChartData(Kind); });
}

void TFormMain::SetExportsEnabled(bool Enabled) {
    for (QAction* Action : FExportActions)
        Action->setEnabled(Enabled);
}

void TFormMain::ExportTo(const QString& Caption, const std::string& Suggested,
                         const QString& Filter,
                         const std::function<void(const std::string& FileName)>& Export) {
    if (FReloading)
        return;
    const QString FileName = AskSaveFileName(Caption, ToQt(Suggested), Filter);
    // An empty name means the dialog was cancelled. FReloading is checked again because other
    // handlers run during the dialog.
    if (FileName.isEmpty() || FReloading)
        return;
    try {
        Export(FileName.toStdString());
    } catch (const std::exception& E) {
        // A failed write is reported here, not passed on.
        ShowError(QString::fromStdString(E.what()));
    }
}

// The handlers look the antenna up again once the dialog has closed.
void TFormMain::SaveMapPng(int N) {
    if (N >= FCycle.ImagesKept())
        return;
    // Suggests a name in the root folder, made from the antenna and the view shown.
    ExportTo("Save map as PNG",
             FRootFolder + FAntennas->Items(N).Name + MapPngSuffix(PolarByElevation),
             "PNG image (*.png)", [this, N](const std::string& FileName) {
                 if (N < FCycle.ImagesKept())
                     WritePicture(FileName, MapPng(FCycle.Images(N).Shown(PolarByElevation)));
             });
}

void TFormMain::ExportHorizon(int N) {
    if (N >= FAntennas->Count())
        return;
    ExportTo("Export horizon", FRootFolder + FAntennas->Items(N).Name + HorizonTextSuffix,
             "Horizon text (*.txt);;CSV (*.csv)", [this, N](const std::string& FileName) {
                 if (N >= FAntennas->Count())
                     return;
                 const TAntennaData& Antenna = FAntennas->Items(N);
                 // Writes CSV when the name typed ends with .csv, whatever filter was chosen, and
                 // text otherwise.
                 WriteFileAtomically(FileName, EndsWithCsv(ToQt(FileName))
                                                   ? MeasuredHorizonCsv(Antenna)
                                                   : MeasuredHorizonText(Antenna));
                 const std::optional<int> Minimum =
                     RecommendedMinimumElevation(MeasuredHorizon(Antenna));
                 // The status bar names the file and the minimum elevation, or none when no degree
                 // was measured.
                 SetStatusText("Horizon written to " + FileName +
                               "; recommended minimum elevation: " +
                               (Minimum ? std::to_string(*Minimum) + DegreeSign + " (" +
                                              std::to_string(RecommendedPercentile) +
                                              "th percentile of the measured degrees)"
                                        : std::string("none, no degree measured")));
             });
}

void TFormMain::ExportMapData(int N) {
    if (N >= FAntennas->Count())
        return;
    // The view shown picks both the suggested suffix and the grid written.
    ExportTo("Export data as CSV",
             FRootFolder + FAntennas->Items(N).Name +
                 (PolarByElevation ? ElevationGridSuffix : DistanceGridSuffix),
             "CSV (*.csv)", [this, N](const std::string& FileName) {
                 if (N < FAntennas->Count())
                     WriteFileAtomically(FileName,
                                         PolarGridCsv(FAntennas->Items(N), PolarByElevation));
             });
}

void TFormMain::SaveChart(TChartKind Kind, bool Svg) {
    // Finds the on-screen chart of Kind, whose size and font the saved picture takes.
    const auto Box = [this, Kind]() -> TPaintBox& {
        if (Kind == TChartKind::ckDistance)
            return *Ui->PaintBoxDistance;
        return Kind == TChartKind::ckElevation ? *Ui->PaintBoxElevation : *Ui->PaintBoxAzimuth;
    };
    ExportTo(Svg ? "Save chart as SVG" : "Save chart as PNG",
             FRootFolder + ChartBaseName(Kind) + (Svg ? ".svg" : ".png"),
             Svg ? "SVG image (*.svg)" : "PNG image (*.png)",
             [this, Kind, Svg, Box](const std::string& FileName) {
                 TChartPicture Chart;
                 Chart.Kind = Kind;
                 Chart.Size = Box().size();
                 Chart.Font = Box().font();
                 // The dB range, smoothing and size in the file are those shown at the moment of
                 // writing.
                 Chart.PlotMinDb = PlotMinDb;
                 Chart.PlotMaxDb = PlotMaxDb;
                 Chart.Smooth = Ui->CheckBoxSmoothAz->isChecked();
                 WritePicture(FileName,
                              Svg ? ChartSvg(Chart, *FAntennas) : ChartPng(Chart, *FAntennas));
             });
}

void TFormMain::ExportChartData(TChartKind Kind) {
    // Any chart but the azimuth one exports the elevation curves.
    const bool ByAzimuth = Kind == TChartKind::ckAzimuth;
    ExportTo("Export data as CSV",
             FRootFolder + (ByAzimuth ? "azimuth-curves.csv" : "elevation-curves.csv"),
             "CSV (*.csv)", [this, ByAzimuth](const std::string& FileName) {
                 // Curves of every antenna in the list, in list order.
                 std::vector<const TAntennaData*> All;
                 for (int N = 0; N < FAntennas->Count(); ++N)
                     All.push_back(&FAntennas->Items(N));
                 WriteFileAtomically(FileName,
                                     ByAzimuth ? AzimuthCurveCsv(All) : ElevationCurveCsv(All));
             });
}

} // namespace vantreo
