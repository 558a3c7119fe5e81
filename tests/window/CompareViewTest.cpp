// The window's time range and its comparison window, offscreen: what the
// user chooses, what is read, and what the maps, charts and read-out show.
#include "window/CompareView.h"
#include "Simulator.h"
#include "TestSupport.h"
#include "window/SettingsKeys.h"
#include "window/VantreoForm.h"
#include "components/Paths.h"
#include "window/ChartPainter.h"
#include "plots/ComparisonView.h"
#include "window/PaintBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>

namespace vantreo {
namespace {

using test::WritePassPair;

// Roof with a pass on each of three days, each at its own azimuth.
void MakeDatedTree(const test::TTempDir& Dir) {
    // The date in each pass name is what the ranges below filter on: a range of 2026-01-02 alone
    // keeps only the azimuth-100 pass, and a range from 2026-01-03 keeps only the azimuth-200 one.
    WritePassPair(Dir, "Roof/NOAA19-20260101-1200", {{10, 30}, {10, 31}});
    WritePassPair(Dir, "Roof/NOAA19-20260102-1200", {{100, 30}, {100, 31}});
    WritePassPair(Dir, "Roof/NOAA19-20260103-1200", {{200, 30}, {200, 31}});
    // Attic has a pass on the first day only, so any range that leaves out 2026-01-01 leaves Roof
    // as the only antenna, which the range test relies on.
    WritePassPair(Dir, "Attic/NOAA19-20260101-1200", {{10, 30}}, 20);
}

// Azimuth degrees where the record's horizon was measured: where passes were.
std::vector<int> HeardAzimuths(const TAntennaData& Antenna) {
    // Cell index K is taken as the azimuth in degrees, and the scan runs upwards, so the result is
    // sorted and compares directly with lists such as {10, 200}.
    std::vector<int> Azimuths;
    for (int K = 0; K < AzimuthCells; ++K)
        if (Antenna.Horizon[static_cast<std::size_t>(K)] != NoHorizon)
            Azimuths.push_back(K);
    return Azimuths;
}

// Qt Test runs each private slot below as one test, calling init before every one of them.
class TCompareViewTest : public QObject {
    Q_OBJECT

private:
    // Spins the event loop for up to 20 seconds until the form reports a finished reload, and
    // fails the test if none arrives.
    static void WaitForReload(TFormMain& Form) {
        QSignalSpy Finished(&Form, &TFormMain::ReloadFinished);
        QVERIFY(Finished.wait(20000));
    }

    // Comparisons finish later than the call that starts them, so this waits up to a minute on the
    // event loop for ComparisonFinished.
    static void WaitForComparison(TCompareView& View) {
        QSignalSpy Finished(&View, &TCompareView::ComparisonFinished);
        QVERIFY(Finished.wait(60000));
    }

    // Looks the widget up by object name and ends the whole run with qFatal if it is absent, so a
    // renamed widget fails loudly rather than as a null dereference.
    template <typename T>
    static T* Child(QWidget& Parent, const char* Name) {
        T* Found = Parent.findChild<T*>(Name);
        if (Found == nullptr)
            qFatal("no child %s", Name);
        return Found;
    }

    // Fills both sides' antenna and range fields without starting a comparison; an empty date
    // leaves that end of the range open, which the summary reports as 'from' or 'until' only.
    static void Choose(TCompareView& View, const QString& A, const QString& FromA,
                       const QString& ToA, const QString& B, const QString& FromB,
                       const QString& ToB) {
        Child<QComboBox>(View, "ComboAntennaA")->setCurrentText(A);
        Child<QLineEdit>(View, "EditFromA")->setText(FromA);
        Child<QLineEdit>(View, "EditToA")->setText(ToA);
        Child<QComboBox>(View, "ComboAntennaB")->setCurrentText(B);
        Child<QLineEdit>(View, "EditFromB")->setText(FromB);
        Child<QLineEdit>(View, "EditToB")->setText(ToB);
    }

    // The view pixel at the middle of the map's cell (X, Y).
    static QPoint ViewPixelOf(const TCompareView& View, const TDiffGrid& Grid, int X, int Y) {
        // Assumes the map is drawn as a square of the paint box's smaller side, Grid.Size() cells
        // across from the top-left; with a 400-pixel side and 200 cells, cell (3, 5) gives pixel
        // (3.5 * 2, 5.5 * 2) = (7, 11).
        const TPaintBox* Map = View.MapView();
        const int Side = std::min(Map->width(), Map->height());
        return {static_cast<int>((X + 0.5) * Side / Grid.Size()),
                static_cast<int>((Y + 0.5) * Side / Grid.Size())};
    }

    // Sends a button-less move straight to the widget, so the hover read-out is updated before
    // this returns and StatusText can be read on the next line.
    static void MoveTo(QWidget* Widget, QPoint At) {
        QMouseEvent Move(QEvent::MouseMove, QPointF(At), Widget->mapToGlobal(QPointF(At)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Widget, &Move);
    }

private slots:
    // Default-constructed QSettings use these organisation and application names, so the clearing
    // in init and the reads in the range test all use one store.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("VantreoTest");
        QCoreApplication::setApplicationName("Polar response compare test");
    }

    // Runs before every test, so a range or choice saved by one test does not start the next
    // test's window with it.
    void init() { QSettings().clear(); }

    void TheMainWindowOpensItWithItsAntennas() {
        test::TTempDir Dir;
        MakeDatedTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        // No comparison window exists until the compare button is first pressed.
        QVERIFY(Form.CompareView() == nullptr);
        QTest::mouseClick(Child<QToolButton>(Form, "ButtonCompare"), Qt::LeftButton);
        TCompareView* View = Form.CompareView();
        QVERIFY(View != nullptr);
        QVERIFY(View->isVisible());
        // The antennas in the window's order, the first two chosen.
        auto* A = Child<QComboBox>(*View, "ComboAntennaA");
        auto* B = Child<QComboBox>(*View, "ComboAntennaB");
        QCOMPARE(A->count(), 2);
        QCOMPARE(A->itemText(0), QString("Attic"));
        QCOMPARE(A->currentText(), QString("Attic"));
        QCOMPARE(B->currentText(), QString("Roof"));
        // A choice the user made survives the next reload; closing the main
        // window closes the comparison too.
        B->setCurrentText("Attic");
        Child<QPushButton>(Form, "ButtonRefresh")->click();
        QTRY_VERIFY(!Form.Reloading());
        QCOMPARE(B->currentText(), QString("Attic"));
        View->close();
        // Reopening after a close hands back the same window object instead of building a new one.
        Form.OpenCompareView();
        QCOMPARE(Form.CompareView(), View);
        QVERIFY(View->isVisible());
        Form.close();
        QVERIFY(!View->isVisible());
    }

    void TwoAntennasSixDecibelsApartShowPlusSixAndBlue() {
        test::TTempDir Dir;
        TSimSettings Settings;
        Settings.OutputFolder = Dir.MakeDir("station");
        // New is described as qfh and Old as qfh-6; the checks below expect A - B near +6 dB
        // across the sky.
        Settings.Antennas = {ParseAntenna("New:qfh:open"), ParseAntenna("Old:qfh-6:open")};
        Settings.PassesPerAntenna = 120;
        // A fixed seed makes the simulated passes the same on every run, so the tolerances below
        // hold.
        Settings.Seed = 19;
        WriteAntennaTree(Settings);

        TCompareView View;
        View.resize(900, 620);
        // The folder is given with its trailing separator; the first two names become A and B.
        View.SetSource(Settings.OutputFolder + PathDelim, {"New", "Old"});
        View.show();
        QVERIFY(QTest::qWaitForWindowExposed(&View));
        QCOMPARE(Child<QComboBox>(View, "ComboAntennaA")->currentText(), QString("New"));
        QCOMPARE(Child<QComboBox>(View, "ComboAntennaB")->currentText(), QString("Old"));
        Child<QPushButton>(View, "ButtonCompare")->click();
        // Comparing is true as soon as the button is clicked, before any result has arrived.
        QVERIFY(View.Comparing());
        WaitForComparison(View);
        QVERIFY(!View.Comparing());
        QVERIFY(View.Shown() != nullptr);

        // Every band's median within a decibel of +6.
        const QString Summary = Child<QPlainTextEdit>(View, "MemoSummary")->toPlainText();
        // Captures the signed number after each 'degrees:' band label; for a line ending 'degrees:
        // +5.8 dB' it yields 5.8, which is within 1 of 6.
        const QRegularExpression Band("degrees: +([-+][0-9.]+) dB");
        int Bands = 0;
        for (auto Match = Band.globalMatch(Summary); Match.hasNext(); ++Bands) {
            const double Db = Match.next().captured(1).toDouble();
            QVERIFY2(std::abs(Db - 6) <= 1, qPrintable(Summary));
        }
        // Exactly four band lines must match, so a summary that lost or gained a band fails even
        // when every value found is near +6.
        QCOMPARE(Bands, 4);
        // 120 equals PassesPerAntenna: with no range set, every one of A's passes is read.
        QVERIFY(Summary.contains("A: New, all passes - 120 pass pairs"));

        // The map is blue (A stronger) and hardly red anywhere.
        QCoreApplication::processEvents();
        const QImage Map = View.MapView()->grab().toImage();
        int Blue = 0;
        int Red = 0;
        for (int Y = 0; Y < Map.height(); ++Y)
            for (int X = 0; X < Map.width(); ++X) {
                const QColor C = Map.pixelColor(X, Y);
                // A pixel counts only when one channel exceeds the other by more than 40, so
                // pixels whose red and blue are close count for neither.
                Blue += C.blue() > C.red() + 40;
                Red += C.red() > C.blue() + 40;
            }
        // Requires over 1000 blue pixels and more than twenty times as many blue as red.
        QVERIFY2(Blue > 1000 && Blue > 20 * Red, qPrintable(QString("%1 / %2").arg(Blue).arg(Red)));

        // The read-out at a cell both saw names A, B and the difference.
        const TDiffGrid& Grid = View.Shown()->Elevation;
        // Takes the first cell marked dkBoth inside that block of rows and columns; cells of other
        // kinds end their read-out differently, as the next test shows.
        std::optional<QPoint> Cell;
        for (int Y = 170; Y < 190 && !Cell; ++Y)
            for (int X = 100; X < 260 && !Cell; ++X)
                if (Grid.At(X, Y).Kind == TDiffKind::dkBoth)
                    Cell = QPoint(X, Y);
        QVERIFY(Cell);
        const QPoint At = ViewPixelOf(View, Grid, Cell->x(), Cell->y());
        MoveTo(View.MapView(), At);
        const TDiffCell& Seen = Grid.At(Cell->x(), Cell->y());
        // StatusText is read straight after the synchronous move, so it describes the cell under
        // that pixel.
        const QString Readout = View.StatusText();
        QVERIFY2(
            Readout.endsWith(QString(": A %1 dB, B %2 dB, A - B %3")
                                 .arg(Seen.A)
                                 .arg(Seen.B)
                                 .arg(QString::fromStdString(SignedDbText(Seen.Difference())))),
            qPrintable(Readout));
        QVERIFY(Readout.startsWith("Azimuth "));
        // Off the map, the status line tells what is compared again.
        QEvent Leave(QEvent::Leave);
        QApplication::sendEvent(View.MapView(), &Leave);
        QVERIFY2(View.StatusText().startsWith("A: New, all passes against B: Old, all passes"),
                 qPrintable(View.StatusText()));

        // The elevation chart draws A - B about +6, on the difference's own scale.
        Child<QTabWidget>(View, "PageControlCompare")->setCurrentIndex(2);
        QCoreApplication::processEvents();
        TPaintBox* Chart = Child<TPaintBox>(View, "PaintBoxCompareElevation");
        const QImage Picture = Chart->grab().toImage();
        // Recomputes the chart layout from the paint box's own size and font and the two antenna
        // names, to find the frame the difference line is drawn in.
        const TChartLayout Layout =
            CompareChartLayout(TChartKind::ckElevation, Chart->width(), Chart->height(),
                               TextMetricsOf(Chart->font()), "New", "Old");
        const QRgb Difference =
            qRgb(CompareColourDifference.R, CompareColourDifference.G, CompareColourDifference.B);
        std::vector<int> Rows;
        // Collects the row of every pixel strictly between the frame's left and right edges that
        // has exactly the difference colour.
        for (int Y = 0; Y < Picture.height(); ++Y)
            for (int X = Layout.Frame.Left + 1; X < Layout.Frame.Right; ++X)
                if (Picture.pixel(X, Y) == Difference)
                    Rows.push_back(Y);
        QVERIFY(Rows.size() > 50);
        const auto Middle = Rows.begin() + static_cast<std::ptrdiff_t>(Rows.size() / 2);
        // nth_element puts the median row at Middle, so a few stray pixels of that colour do not
        // move the check.
        std::nth_element(Rows.begin(), Middle, Rows.end());
        const int Expected = DbToY(Layout.Frame.Bottom, Layout.Frame.Top, 36, 0);
        // PerDb is the frame height divided by TopOfDbAxis in whole pixels; the median row may be
        // off from the expected row by one such step plus a pixel.
        const int PerDb = (Layout.Frame.Bottom - Layout.Frame.Top) / TopOfDbAxis;
        QVERIFY2(std::abs(*Middle - Expected) <= PerDb + 1,
                 qPrintable(QString("%1 / %2").arg(*Middle).arg(Expected)));
    }

    void OneAntennaInTwoRangesComparesBeforeWithAfter() {
        test::TTempDir Dir;
        MakeDatedTree(Dir);
        // A later Roof pass at azimuth 10 on 2026-01-03 gives A a second pass, placed where B's
        // one pass was.
        WritePassPair(Dir, "Roof/NOAA19-20260103-1300", {{10, 30}, {10, 31}}, 20);
        TCompareView View;
        View.SetSource(Dir.Path(), {"Roof", "Attic"});
        View.show();
        // A is Roof from 2026-01-03 with no end, B is Roof with no start until 2026-01-01: one
        // antenna split into after and before.
        Choose(View, "Roof", "2026-01-03", "", "Roof", "", "2026-01-01");
        Child<QPushButton>(View, "ButtonCompare")->click();
        WaitForComparison(View);
        QVERIFY(View.Shown() != nullptr);
        const QString Summary = Child<QPlainTextEdit>(View, "MemoSummary")->toPlainText();
        // Each pass writes two points, so A's two passes give four samples and B's single pass
        // gives two.
        QVERIFY2(Summary.contains("A: Roof, from 2026-01-03 - 2 pass pairs, 4 samples"),
                 qPrintable(Summary));
        QVERIFY2(Summary.contains("B: Roof, until 2026-01-01 - 1 pass pairs, 2 samples"),
                 qPrintable(Summary));
        // Only A heard azimuth 200; both heard azimuth 10, A weaker since.
        QCOMPARE(HeardAzimuths(View.Shown()->RecordA()), (std::vector<int>{10, 200}));
        QCOMPARE(HeardAzimuths(View.Shown()->RecordB()), (std::vector<int>{10}));
        // A's two points at azimuth 10 fall in cells B also has, and its two at azimuth 200 in
        // cells only A has; B has nothing A lacks.
        const TComparisonSummary Counts = SummariseDifference(View.Shown()->Elevation);
        QCOMPARE(Counts.Both, std::int64_t{2});
        QCOMPARE(Counts.OnlyA, std::int64_t{2});
        QCOMPARE(Counts.OnlyB, std::int64_t{0});
        // The cells are whatever the grid says; the window shows their sides.
        const TDiffGrid& Grid = View.Shown()->Elevation;
        // Walks every cell, so each A-only cell's hover text is checked against its own A value.
        for (int Y = 0; Y < Grid.Size(); ++Y)
            for (int X = 0; X < Grid.Size(); ++X)
                if (Grid.At(X, Y).Kind == TDiffKind::dkOnlyA) {
                    MoveTo(View.MapView(), ViewPixelOf(View, Grid, X, Y));
                    QVERIFY2(View.StatusText().endsWith(
                                 QString(": A %1 dB, B no sample").arg(Grid.At(X, Y).A)),
                             qPrintable(View.StatusText()));
                }
    }

    void WhatCannotBeComparedIsSaidAndNothingIsRead() {
        test::TTempDir Dir;
        MakeDatedTree(Dir);
        TCompareView View;
        QStringList Errors;
        // Messages are collected in a list instead of being shown to the user.
        View.ShowError = [&Errors](const QString& Message) { Errors << Message; };
        View.SetSource(Dir.Path(), {"Roof", "Attic"});
        struct TCase {
            QString A, FromA, ToA, B, FromB, ToB;
            QString Error; // the start of the message
            bool Reads;
        };
        // The first three rows fail while the fields are checked, so nothing is read and Comparing
        // stays false; the last two pass those checks and fail only after the folders are read.
        const TCase Cases[] = {
            {"Roof", "2026-13-01", "", "Attic", "", "", "A: From: '2026-13-01' is not a date",
             false},
            {"Roof", "", "", "Attic", "2026-01-02", "2026-01-01",
             "B: the range ends before it starts (2026-01-02 to 2026-01-01)", false},
            {" ", "", "", "Attic", "", "", "A: choose an antenna", false},
            {"Roof", "", "", "Cellar", "", "", "", true},
            {"Roof", "2027-01-01", "", "Roof", "", "", "", true},
        };
        // Matched in order against the rows that read; Read counts how many of those have run.
        const char* ReadErrors[] = {"no antenna folder named 'Cellar'",
                                    "antenna 'Roof' has no accepted sample in from 2027-01-01"};
        int Read = 0;
        for (const TCase& C : Cases) {
            Errors.clear();
            Choose(View, C.A, C.FromA, C.ToA, C.B, C.FromB, C.ToB);
            View.Compare();
            QCOMPARE(View.Comparing(), C.Reads);
            if (C.Reads)
                WaitForComparison(View);
            QCOMPARE(Errors.size(), 1);
            const QString Expected = C.Reads ? QString(ReadErrors[Read++]) : C.Error;
            QVERIFY2(Errors[0].contains(Expected), qPrintable(Errors[0]));
            // Neither kind of failure leaves a result shown.
            QVERIFY(View.Shown() == nullptr);
        }
    }

    void ClosingWhileReadingDropsTheReading() {
        test::TTempDir Dir;
        MakeDatedTree(Dir);
        TCompareView View;
        int Errors = 0;
        View.ShowError = [&Errors](const QString&) { ++Errors; };
        View.SetSource(Dir.Path(), {"Roof", "Attic"});
        View.show();
        QSignalSpy Finished(&View, &TCompareView::ComparisonFinished);
        // Closing straight after starting drops the reading at once: Comparing is already false
        // before any event runs.
        View.Compare();
        View.close();
        QVERIFY(!View.Comparing());
        // Waiting 200 ms gives a late result time to arrive; none may, and no error may be
        // reported for the dropped reading.
        QTest::qWait(200);
        QCOMPARE(Finished.count(), 0);
        QCOMPARE(Errors, 0);
        // A second comparison while one reads replaces it: one result arrives.
        View.Compare();
        // The second call replaces the first; the extra 100 ms after the first finish would catch
        // a second, late ComparisonFinished.
        View.Compare();
        WaitForComparison(View);
        QTest::qWait(100);
        QCOMPARE(Finished.count(), 1);
        QVERIFY(View.Shown() != nullptr);
    }

    void ARangeLimitsTheMapsAndLeavesTheFolderFilesAlone() {
        test::TTempDir Dir;
        MakeDatedTree(Dir);
        auto Form = std::make_unique<TFormMain>(Dir.Path(), false, true);
        Form->show();
        WaitForReload(*Form);
        // Before any range, Roof is item 1, after Attic, and has heard all three days' azimuths.
        QCOMPARE(HeardAzimuths(Form->Antennas().Items(1)), (std::vector<int>{10, 100, 200}));
        // The folder's written Roof image and horizon are kept so that later steps can show that
        // ranged reloads leave them byte for byte unchanged.
        const std::string Image = test::ReadWholeFile(Dir.Path() + "Roof-elev.bmp");
        const std::string Horizon = test::ReadWholeFile(Dir.Path() + "Roof-horiz.dat");

        auto* From = Child<QLineEdit>(*Form, "EditFrom");
        auto* To = Child<QLineEdit>(*Form, "EditTo");
        auto* Status = Child<QStatusBar>(*Form, "StatusBar1");
        From->setText("2026-01-02");
        To->setText("2026-01-02");
        // Emitting editingFinished applies the typed range at once.
        emit To->editingFinished();
        QTRY_VERIFY(!Form->Reloading());
        // Both ends hold the same day, so the range is that one day inclusive.
        QCOMPARE(Form->Range().SinceDay, IsoDateDays("2026-01-02"));
        QCOMPARE(Form->Range().UntilDay, IsoDateDays("2026-01-02"));
        // Attic recorded nothing that day: Roof alone, its one pass.
        QCOMPARE(Form->Antennas().Count(), 1);
        QCOMPARE(HeardAzimuths(Form->Antennas().Items(0)), (std::vector<int>{100}));
        QVERIFY2(Status->currentMessage().endsWith("Only passes recorded 2026-01-02 to 2026-01-02"),
                 qPrintable(Status->currentMessage()));
        // The tooltip tells that the folder's files were left as they were; the reads below check
        // it.
        QVERIFY(Status->toolTip().contains("were not rewritten"));
        QCOMPARE(test::ReadWholeFile(Dir.Path() + "Roof-elev.bmp"), Image);
        QCOMPARE(test::ReadWholeFile(Dir.Path() + "Roof-horiz.dat"), Horizon);
        // The map shown is the range's: only the cells of azimuth 100 lit.
        const TBitmap32& Map = Form->Images(0).Elevation;
        int Lit = 0;
        for (int Y = 0; Y < Map.Height(); ++Y)
            for (int X = 0; X < Map.Width(); ++X)
                if (Form->Antennas().Items(0).ElevationGrid[static_cast<std::size_t>(X)]
                                                           [static_cast<std::size_t>(Y)] > 0) {
                    ++Lit;
                    const TSkyPosition P = ElevationCellPosition(X, Y);
                    // Every lit cell must lie within 2 degrees of azimuth 100; the one pass's two
                    // points light exactly two cells.
                    QVERIFY2(std::abs(P.Azimuth - 100) < 2, qPrintable(QString::number(P.Azimuth)));
                }
        QCOMPARE(Lit, 2);

        // Text that makes no range changes nothing and says why.
        const int Reloads = Form->ReloadsRun();
        // February has no 30th, so the range stays 2026-01-02 to 2026-01-02 and the message says
        // so.
        From->setText("2026-02-30");
        emit From->editingFinished();
        QCOMPARE(Form->ReloadsRun(), Reloads);
        QVERIFY2(Status->currentMessage().startsWith(
                     "From: '2026-02-30' is not a date YYYY-MM-DD; still showing 2026-01-02 to "
                     "2026-01-02"),
                 qPrintable(Status->currentMessage()));

        // A change of the signal range draws the range's maps anew, on screen only.
        Child<QRadioButton>(*Form, "RadioGroupGoodSignalItem1")->click();
        QTRY_VERIFY(!Form->Reloading());
        // The reload for the new signal range keeps the date range, so azimuth 100 is still the
        // only one heard.
        QCOMPARE(HeardAzimuths(Form->Antennas().Items(0)), (std::vector<int>{100}));
        QCOMPARE(test::ReadWholeFile(Dir.Path() + "Roof-elev.bmp"), Image);
        QCOMPARE(test::ReadWholeFile(Dir.Path() + "Roof-horiz.dat"), Horizon);

        // The range is remembered: the next window starts with it.
        From->setText("2026-01-03");
        // With To cleared, the end is open, and the stored value for it becomes an empty string.
        To->clear();
        QTRY_VERIFY(!Form->Reloading());
        QCOMPARE(QSettings().value(SettingsKey::RangeFrom).toString(), QString("2026-01-03"));
        QCOMPARE(QSettings().value(SettingsKey::RangeTo).toString(), QString(""));
        Form->close();
        // The old form is destroyed before the new one is built, so the new form's range can come
        // only from the stored settings.
        Form.reset();
        TFormMain Again(Dir.Path(), false, true);
        QCOMPARE(Child<QLineEdit>(Again, "EditFrom")->text(), QString("2026-01-03"));
        QCOMPARE(Again.Range().SinceDay, IsoDateDays("2026-01-03"));
        // An empty stored end gives no UntilDay.
        QVERIFY(!Again.Range().UntilDay);
        Again.show();
        WaitForReload(Again);
        // From 2026-01-03 on, only Roof's azimuth-200 pass is in range.
        QCOMPARE(HeardAzimuths(Again.Antennas().Items(0)), (std::vector<int>{200}));
        // Emptied, every pass is shown again and the files are written.
        Child<QLineEdit>(Again, "EditFrom")->clear();
        QTRY_VERIFY(!Again.Reloading());
        // An open range reads every pass again, so Attic is back and there are two antennas.
        QVERIFY(Again.Range().Open());
        QCOMPARE(Again.Antennas().Count(), 2);
    }
};

} // namespace
} // namespace vantreo

// QTEST_MAIN builds the QApplication that the widgets need and runs every private slot; the moc
// include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(vantreo::TCompareViewTest)
#include "CompareViewTest.moc"
