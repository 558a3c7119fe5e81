/*
 * Runs a comparison of two antenna choices off the window's thread and shows its results. Compare
 * checks both sides' antenna and range, stops any earlier worker and starts a thread running
 * MakeComparison; the result is posted back as a queued call to Finish, which joins the thread,
 * keeps the result in FShown and repaints every box. The paint callbacks and the map's read-out
 * all read FShown, so they show placeholders until a comparison succeeds. FCancel is shared by the
 * worker and its posted call; StopWorker sets it and joins, so a superseded result is dropped
 * rather than shown.
 */
#include "window/CompareView.h"

#include "engine/RangeChoice.h"
#include "components/Text.h"
#include "window/AntennaTabPainter.h"
#include "window/ChartPainter.h"
#include "window/ComparisonPainter.h"
#include "plots/ComparisonView.h"
#include "window/PaintBox.h"
#include "plots/PolarImages.h"
#include "window/PolarLabelsPainter.h"
#include "ui_CompareView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

namespace vantreo {

namespace {
QString ToQt(const std::string& Text) {
    return QString::fromStdString(Text);
}

std::string SideText(const char* Label, const TCompareChoice& Side) {
    return std::string(Label) + ": " + Side.Antenna + ", " + Side.Range.Text();
}

// The side as the charts' legend names it: the range too, where there is one.
std::string LegendName(const TCompareSide& Side) {
    // An open range adds no range text, so the legend then names only the antenna.
    return PrintableText(Side.Antenna) + (Side.Range.Open() ? "" : ", " + Side.Range.Text());
}

// Offers Names in Box, keeping what it shows when that is still one of them,
// else taking the name at Preferred (or the last).
void OfferNames(QComboBox& Box, const std::vector<std::string>& Names, std::size_t Preferred) {
    // The current text is taken before clear so that it can be looked up among the new names.
    const QString Current = Box.currentText();
    Box.clear();
    for (const std::string& Name : Names)
        Box.addItem(ToQt(Name));
    // Otherwise Preferred is clamped to the last index: with one name, Preferred 1 picks index 0;
    // with no names, the text typed before is put back.
    if (const int Kept = Box.findText(Current); !Current.isEmpty() && Kept >= 0)
        Box.setCurrentIndex(Kept);
    else if (!Names.empty())
        Box.setCurrentIndex(static_cast<int>(std::min(Preferred, Names.size() - 1)));
    else
        Box.setCurrentText(Current);
}
} // namespace

std::unique_ptr<TComparison> MakeComparison(const std::string& Root, const TCompareChoice& A,
                                            const TCompareChoice& B,
                                            const std::atomic<bool>* Cancel,
                                            const std::string& CacheFolder) {
    // A cache of the thread's own over the same folder: the window may let
    // go of its own meanwhile.
    std::optional<TPassCache> Cache;
    // An empty folder means no cache, and ReadComparison gets a null cache pointer.
    if (!CacheFolder.empty())
        Cache.emplace(CacheFolder);
    auto Result = std::make_unique<TComparison>();
    try {
        // Binding the base part lets the whole TComparedSides from ReadComparison be assigned,
        // leaving the derived fields as constructed.
        TComparedSides& Sides = *Result;
        Sides = ReadComparison({Root, A, B, Cache ? &*Cache : nullptr}, Cancel);
        // The order matters: each image is rendered from its grid, and the summary is built from
        // the elevation grid.
        Result->Elevation = ElevationDifference(Result->RecordA(), Result->RecordB());
        Result->Distance = DistanceDifference(Result->RecordA(), Result->RecordB());
        Result->ElevationMap = RenderDifferenceImage(Result->Elevation);
        Result->DistanceMap = RenderDifferenceImage(Result->Distance);
        Result->SummaryText =
            ComparisonSummaryText(Result->A, Result->B, SummariseDifference(Result->Elevation));
    } catch (const std::exception& E) {
        // Only std::exception is caught; its text becomes the error and both lists are reset,
        // while whatever was computed before the throw stays.
        Result->Error = E.what();
        Result->ListA.reset();
        Result->ListB.reset();
    }
    return Result;
}

TCompareView::TCompareView(QWidget* Parent)
    : QWidget(Parent, Qt::Window), Ui(std::make_unique<Ui::TCompareView>()) {
    Ui->setupUi(this);
    setFont(QApplication::font());
    ShowError = [this](const QString& Message) {
        QMessageBox::critical(this, QApplication::applicationName(), Message);
    };
    connect(Ui->ButtonCompare, &QPushButton::clicked, this, &TCompareView::Compare);
    // Return in any field compares, as a dialog's default button would.
    for (QLineEdit* Edit : {Ui->EditFromA, Ui->EditToA, Ui->EditFromB, Ui->EditToB,
                            Ui->ComboAntennaA->lineEdit(), Ui->ComboAntennaB->lineEdit()})
        connect(Edit, &QLineEdit::returnPressed, this, &TCompareView::Compare);
    // Ids 0 and 1 follow the two radio buttons; MapByElevation tests item 0.
    auto* MapGroup = new QButtonGroup(this);
    MapGroup->addButton(Ui->RadioGroupCompareMapItem0, 0);
    MapGroup->addButton(Ui->RadioGroupCompareMapItem1, 1);
    connect(MapGroup, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
        // idToggled fires for the button turned off as well as the one turned on; reacting only to
        // the checked one refits and repaints once per switch.
        if (!Checked)
            return;
        FitScale();
        Ui->PaintBoxDiffMap->update();
        Ui->PaintBoxDiffScale->update();
    });

    Ui->PaintBoxDiffMap->OnPaint = [this](TPaintBox&, QPainter& Canvas) { PaintMap(Canvas); };
    Ui->PaintBoxDiffScale->OnPaint = [this](TPaintBox&, QPainter& Canvas) { PaintScale(Canvas); };
    const std::pair<TPaintBox*, TChartKind> Charts[] = {
        {Ui->PaintBoxCompareDistance, TChartKind::ckDistance},
        {Ui->PaintBoxCompareElevation, TChartKind::ckElevation},
        {Ui->PaintBoxCompareAzimuth, TChartKind::ckAzimuth}};
    for (const auto& [Box, ChartKind] : Charts)
        Box->OnPaint = [this, Kind = ChartKind](TPaintBox&, QPainter& Canvas) {
            if (FShown) {
                PaintCompareChart(Canvas, Kind, FShown->RecordA(), FShown->RecordB(),
                                  LegendName(FShown->A), LegendName(FShown->B));
                return;
            }
            // Without a shown comparison a chart box gets white paper and a prompt.
            PaintChartPaper(Canvas);
            PaintChartNotice(Canvas, "Choose A and B, then Compare.");
        };
    // Tracking lets moves with no button held reach the filter for the read-out.
    Ui->PaintBoxDiffMap->setMouseTracking(true);
    Ui->PaintBoxDiffMap->installEventFilter(this);
    Ui->MemoSummary->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for a date and the field's frame.
    for (QLineEdit* Edit : {Ui->EditFromA, Ui->EditToA, Ui->EditFromB, Ui->EditToB})
        Edit->setFixedWidth(fontMetrics().horizontalAdvance("2026-12-31") + fontMetrics().height());
    // Fitted here before the map has its final size; the map's resize events refit it later.
    FitScale();
    SetIdleStatus();
}

TCompareView::~TCompareView() {
    // Joining here keeps the thread from outliving the window it posts to, and a joinable
    // std::thread must not be destroyed.
    StopWorker();
}

void TCompareView::SetSource(const std::string& RootFolder,
                             const std::vector<std::string>& Antennas) {
    FRoot = RootFolder;
    // Two antennas to start with, or one against itself in two ranges.
    OfferNames(*Ui->ComboAntennaA, Antennas, 0);
    // Preferred 0 and 1 pick the first two names; with one name both sides take it.
    OfferNames(*Ui->ComboAntennaB, Antennas, 1);
}

TPaintBox* TCompareView::MapView() const {
    return Ui->PaintBoxDiffMap;
}

QString TCompareView::StatusText() const {
    return Ui->StatusBarCompare->currentMessage();
}

void TCompareView::Compare() {
    TCompareChoice Sides[2];
    const struct {
        const char* Label;
        QComboBox* Antenna;
        QLineEdit* From;
        QLineEdit* To;
    } Choices[] = {{"A", Ui->ComboAntennaA, Ui->EditFromA, Ui->EditToA},
                   {"B", Ui->ComboAntennaB, Ui->EditFromB, Ui->EditToB}};
    for (std::size_t I = 0; I < 2; ++I) {
        const auto& C = Choices[I];
        // An empty name after trimming stops here with the side's label; nothing starts and the
        // shown comparison stays.
        Sides[I].Antenna = std::string(Trim(C.Antenna->currentText().toStdString()));
        if (Sides[I].Antenna.empty()) {
            ShowError(QString("%1: choose an antenna.").arg(C.Label));
            return;
        }
        const TRangeChoice Range =
            ParseRangeChoice(C.From->text().toStdString(), C.To->text().toStdString());
        // A range error aborts in the same way, before any worker is touched.
        if (!Range.Error.empty()) {
            ShowError(QString("%1: %2.").arg(C.Label, ToQt(Range.Error)));
            return;
        }
        Sides[I].Range = Range.Range;
    }
    // The old worker is stopped before FCancel is replaced, so its own flag is set and its posted
    // call, if already queued, drops its result.
    StopWorker();
    FComparing = true;
    // A fresh flag per run; the old flag stays set and is still held by the old posted call.
    FCancel = std::make_shared<std::atomic<bool>>(false);
    Ui->StatusBarCompare->showMessage(
        ToQt("Reading " + SideText("A", Sides[0]) + " and " + SideText("B", Sides[1]) + "\u2026"));
    setCursor(Qt::BusyCursor);
    // The thread gets copies of the root, both sides and the cache folder, so it reads none of the
    // window's members.
    FWorker = std::thread([this, Root = FRoot, A = Sides[0], B = Sides[1], Cancel = FCancel,
                           CacheFolder = FCacheFolder] {
        std::shared_ptr<TComparison> Result = MakeComparison(Root, A, B, Cancel.get(), CacheFolder);
        // Handed to the window's thread; dropped there if cancelled meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, Result, Cancel] {
                // The flag is checked on the window's thread, after any StopWorker that ran before
                // this call was delivered.
                if (!Cancel->load())
                    Finish(Result);
            },
            Qt::QueuedConnection);
    });
}

void TCompareView::StopWorker() {
    if (FWorker.joinable()) {
        // The flag reaches ReadComparison as its Cancel before the join waits for the thread.
        FCancel->store(true);
        FWorker.join();
    }
    // Status and cursor are reset only if a run was going, so a call while idle changes nothing.
    if (FComparing) {
        FComparing = false;
        unsetCursor();
        SetIdleStatus();
    }
}

void TCompareView::Finish(std::shared_ptr<TComparison> Result) {
    // The reading thread's last act was to hand this over.
    if (FWorker.joinable())
        FWorker.join();
    FComparing = false;
    unsetCursor();
    // The error is copied because Result is moved into FShown just below.
    const std::string Error = Result->Error;
    if (Error.empty()) {
        FShown = std::move(Result);
        Ui->MemoSummary->setPlainText(ToQt(FShown->SummaryText));
    } else {
        // A failure drops the comparison shown before as well, so the maps and charts return to
        // placeholders.
        FShown.reset();
        Ui->MemoSummary->clear();
    }
    SetIdleStatus();
    for (TPaintBox* Box : {Ui->PaintBoxDiffMap, Ui->PaintBoxDiffScale, Ui->PaintBoxCompareDistance,
                           Ui->PaintBoxCompareElevation, Ui->PaintBoxCompareAzimuth})
        Box->update();
    // With the default ShowError the modal box blocks until dismissed, so ComparisonFinished is
    // emitted only afterwards.
    if (!Error.empty())
        ShowError(ToQt(Error) + "\n\nNothing is shown for this comparison.");
    emit ComparisonFinished();
}

void TCompareView::SetIdleStatus() {
    if (FShown)
        FIdleStatus = ToQt(SideText("A", FShown->A) + " against " + SideText("B", FShown->B) +
                           ". Point at the map for A, B and A - B.");
    else
        FIdleStatus = "Choose A and B, each an antenna and perhaps a time range, then Compare.";
    // FIdleStatus is kept so that the read-out and Leave can put it back.
    Ui->StatusBarCompare->showMessage(FIdleStatus);
}

bool TCompareView::MapByElevation() const {
    return Ui->RadioGroupCompareMapItem0->isChecked();
}

const TDiffGrid* TCompareView::ShownGrid() const {
    if (!FShown)
        return nullptr;
    return MapByElevation() ? &FShown->Elevation : &FShown->Distance;
}

int TCompareView::MapSide() const {
    // The map is drawn as a square fitting the shorter side of its box.
    return std::min(Ui->PaintBoxDiffMap->width(), Ui->PaintBoxDiffMap->height());
}

void TCompareView::PaintMap(QPainter& Canvas) {
    const int Side = MapSide();
    if (FShown)
        PaintPolarImage(Canvas, MapByElevation() ? FShown->ElevationMap : FShown->DistanceMap,
                        Side);
    else
        PaintPolarImage(Canvas, PolarGridImage(MapByElevation()), Side);
    PaintMapLabels(Canvas, MapByElevation(), Side);
}

void TCompareView::PaintScale(QPainter& Canvas) {
    // The bar takes the palette's text colour, unlike the charts, which are black on white.
    PaintDifferenceBar(Canvas, DifferenceBarLayoutFor(font(), MapSide()),
                       palette().color(QPalette::WindowText));
}

// The bar takes the width its labels need beside a map of the current size,
// and asks only for the height of its smallest form, so that the window can
// still shrink.
void TCompareView::FitScale() {
    // Width follows the current map side; the minimum height comes from side 0, the bar's smallest
    // form.
    Ui->PaintBoxDiffScale->setFixedWidth(DifferenceBarLayoutFor(font(), MapSide()).Width);
    Ui->PaintBoxDiffScale->setMinimumHeight(DifferenceBarLayoutFor(font(), 0).Height);
}

void TCompareView::ShowReadout(int X, int Y) {
    const TDiffGrid* Grid = ShownGrid();
    const std::optional<TDiffReadout> Readout =
        Grid != nullptr ? DifferenceReadoutAt(*Grid, X, Y, MapSide()) : std::nullopt;
    Ui->StatusBarCompare->showMessage(Readout ? ToQt(DifferenceReadoutText(*Readout))
                                              : FIdleStatus);
}

bool TCompareView::eventFilter(QObject* Watched, QEvent* Event) {
    // While a comparison runs, moves are ignored so the reading message stays in the status line.
    if (Watched == Ui->PaintBoxDiffMap && !FComparing) {
        if (Event->type() == QEvent::MouseMove) {
            const QPoint At = static_cast<QMouseEvent*>(Event)->position().toPoint();
            ShowReadout(At.x(), At.y());
        } else if (Event->type() == QEvent::Leave) {
            Ui->StatusBarCompare->showMessage(FIdleStatus);
        }
    }
    // The map's box is kept square, so that the bar stands right beside the
    // map and the summary takes whatever width is left.
    if (Watched == Ui->PaintBoxDiffMap && Event->type() == QEvent::Resize) {
        TPaintBox* Map = Ui->PaintBoxDiffMap;
        // A box 300 pixels tall may be at most 300 wide, never less than its minimum width.
        Map->setMaximumWidth(std::max(Map->minimumWidth(), Map->height()));
        FitScale();
    }
    // Events are passed on, never consumed here.
    return QWidget::eventFilter(Watched, Event);
}

void TCompareView::closeEvent(QCloseEvent* Event) {
    // Closing abandons a comparison still reading.
    StopWorker();
    Event->accept();
}

} // namespace vantreo
