/*
 * Drives TFormMain as a user would, over trees of pass pairs written into a fresh TTempDir, and
 * checks its caption, tabs, layout, reload bookkeeping, error reporting, chart colours, pointer
 * read-outs and context-menu exports. Showing the form starts the first reload, and WaitForReload
 * blocks on the ReloadFinished signal. Several tests run zero-interval timers that act only while
 * Reloading() is true; that they fire at all shows the reload processes events while it runs.
 * ShowError and AskSaveFileName are replaced with lambdas, so no dialog waits for input. The
 * helpers find widgets by object name.
 */
#include "app/VantreoForm.h"
#include "TestSupport.h"
#include "app/VersionControls.h"
#include "plots/AntennaTabPainter.h"
#include "plots/ChartGeometry.h"
#include "plots/PaintBox.h"
#include "plots/Readout.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <filesystem>

namespace vantreo {
namespace {

using test::WritePassPair;

// Q_OBJECT, together with the moc include at the end, lets QTest find the private slots and run
// each one as a test.
class TFormMainTest : public QObject {
    Q_OBJECT

private:
    // A tree of three antennas in the order the walk finds them, and one
    // folder whose passes give no sample.
    static void MakeTree(const test::TTempDir& Dir) {
        // The pairs are written out of order on purpose: gamma first, then beta, then Alpha. The
        // default noise gives gamma 33 dB; the noise values 20 and 1638 give beta 58 dB and Alpha
        // 20 dB, the levels later tests rely on.
        WritePassPair(Dir, "gamma/A", {{45, 10}, {90, 20}, {100, 21}});
        WritePassPair(Dir, "beta/A", {{180, 45}}, 20);
        WritePassPair(Dir, "Alpha/A", {{0, 90}, {270, 30}}, 1638);
        // This folder never gets a tab: after the first reload only Alpha, beta and gamma show.
        WritePassPair(Dir, "Alpha/none/A", {{0, 0.5}});
    }

    static QTabWidget* Pages(TFormMain& Form) {
        return Form.findChild<QTabWidget*>("PageControlPlots");
    }

    // Hidden tabs are skipped: the form keeps all its pages and shows an antenna's page only once
    // that antenna is loaded.
    static QStringList VisibleTabs(TFormMain& Form) {
        QStringList Captions;
        QTabWidget* P = Pages(Form);
        for (int I = 0; I < P->count(); ++I)
            if (P->isTabVisible(I))
                Captions << P->tabText(I);
        return Captions;
    }

    static void WaitForReload(TFormMain& Form) {
        QSignalSpy Finished(&Form, &TFormMain::ReloadFinished);
        QVERIFY(Finished.wait(10000));
    }

    // The read-outs and progress texts are read from this message.
    static QString Status(TFormMain& Form) {
        return Form.findChild<QStatusBar*>("StatusBar1")->currentMessage();
    }

    // The match is on the full text, ellipsis included. Returns null when no action has that text.
    static QAction* ActionOf(QWidget* Box, const QString& Text) {
        for (QAction* Action : Box->actions())
            if (Action->text() == Text)
                return Action;
        return nullptr;
    }

private slots:
    // The form is never shown here, so no reload runs and only the state the constructor builds is
    // checked.
    void CaptionAndTabsBeforeTheFirstReload() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        QCOMPARE(Form.windowTitle(), QString("WX satellite antenna response plot - V1.3.0.17"));
        QCOMPARE(VisibleTabs(Form), (QStringList{" Distance ", "Elevation ", " Azimuth "}));
        // Thirteen pages: three charts plus ten antenna pages, whose views exist and carry their
        // index as Tag before any antenna is loaded.
        QCOMPARE(Pages(Form)->count(), 13);
        for (int N = 0; N < 10; ++N) {
            QVERIFY(Form.AntennaTab(N) != nullptr);
            QCOMPARE(Form.PolarView(N)->Tag(), N);
            QCOMPARE(Form.ScaleView(N)->Tag(), N);
            QCOMPARE(Form.PolarView(N)->geometry(), QRect(8, 8, 401, 401));
            QCOMPARE(Form.ScaleView(N)->geometry(), QRect(424, 8, 97, 177));
        }
        // The minimum size equals the maximum, so the window cannot be resized.
        QCOMPARE(Form.size(), QSize(564, 547));
        QCOMPARE(Form.minimumSize(), Form.maximumSize());
    }

    // The tabs come out Alpha, beta, gamma even though gamma was written first, so the walk, not
    // the order of writing, sets the order.
    void FirstReloadShowsTheAntennasInWalkOrder() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        QCOMPARE(VisibleTabs(Form),
                 (QStringList{" Distance ", "Elevation ", " Azimuth ", "Alpha", "beta", "gamma"}));
        QCOMPARE(Form.Antennas().Count(), 3);
        QVERIFY(Form.findChild<QStatusBar*>("StatusBar1")->currentMessage().isEmpty());
        // The reload writes its outputs next to the antenna folders, named after the antenna.
        QVERIFY(std::filesystem::exists(Dir.Path() + "gamma-horiz.dat"));

        // Refresh: the same antennas and statistics.
        const auto Sums = Form.Antennas().Items(2).AzSnrSum;
        // The click returns only after the reload it starts is done: ReloadsRun is already 2 on
        // the next line.
        QTest::mouseClick(Form.findChild<QPushButton*>("ButtonRefresh"), Qt::LeftButton);
        QCOMPARE(Form.ReloadsRun(), 2);
        QCOMPARE(Form.Antennas().Count(), 3);
        QCOMPARE(Form.Antennas().Items(2).AzSnrSum, Sums);
    }

    // The second radio button narrows the samples to a signal range and changes the image. The
    // first restores all data and gives the very same bytes as the first reload.
    void SignalRangeReloadsAndAllDataGivesTheFirstImagesAgain() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        const std::string First = test::ReadWholeFile(Dir.Path() + "Alpha-elev.bmp");
        Form.findChild<QRadioButton*>("RadioGroupGoodSignalItem1")->click();
        QCOMPARE(Form.ReloadsRun(), 2);
        QVERIFY(test::ReadWholeFile(Dir.Path() + "Alpha-elev.bmp") != First);
        Form.findChild<QRadioButton*>("RadioGroupGoodSignalItem0")->click();
        QCOMPARE(Form.ReloadsRun(), 3);
        QCOMPARE(test::ReadWholeFile(Dir.Path() + "Alpha-elev.bmp"), First);
        // Smooth repaints the azimuth chart only and reloads nothing.
        Form.findChild<QCheckBox*>("CheckBoxSmoothAz")->click();
        QCOMPARE(Form.ReloadsRun(), 3);
    }

    // Distance mode shows 400 by 400 views with the scale at x 413; elevation mode shows 360 by
    // 360 with the scale at 373. Switching back and forth never reloads, so ReloadsRun stays 1.
    void PolarModeSizesTheViewsAndChangesTheHint() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Form.PolarView(0)->size(), QSize(400, 400));
        QCOMPARE(Form.ScaleView(0)->x(), 413);
        QCOMPARE(Form.PolarView(0)->toolTip(),
                 QString("Plot of SNR as colour versus azimuth angle and distance. \n"
                         "Radial grid lines are at 500km intervals.\n"
                         "Brighter is better, and yellow/white is \"noise free\"."));
        Form.findChild<QRadioButton*>("RadioGroupPolarItem1")->click();
        for (int N = 0; N < 3; ++N) {
            QCOMPARE(Form.PolarView(N)->size(), QSize(360, 360));
            QCOMPARE(Form.ScaleView(N)->x(), 373);
        }
        QCOMPARE(Form.PolarView(1)->toolTip(),
                 QString::fromUtf8("Plot of SNR as colour versus azimuth angle and elevation. \n"
                                   "Radial grid lines are at 10\u00B0 intervals.\n"
                                   "Brighter is better, and yellow/white is \"noise free\"."));
        Form.findChild<QRadioButton*>("RadioGroupPolarItem0")->click();
        QCOMPARE(Form.PolarView(2)->size(), QSize(400, 400));
        QCOMPARE(Form.ScaleView(2)->x(), 413);
        QCOMPARE(Form.ReloadsRun(), 1);
    }

    // Page 3 is Alpha's, the first antenna; making it current lets grab draw its views.
    void TheScaleShowsTheSixBands() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        Pages(Form)->setCurrentIndex(3);
        const QImage Scale = Form.ScaleView(0)->grab().toImage();
        // Each pair is a row and the band colour expected there. Rows 44 and 132 are black, so the
        // coloured bar spans rows 45 to 131.
        const std::pair<int, QRgb> Rows[] = {{45, qRgb(0, 0, 204)},      {59, qRgb(0, 0, 204)},
                                             {60, qRgb(0, 102, 153)},    {75, qRgb(0, 153, 0)},
                                             {90, qRgb(204, 204, 102)},  {105, qRgb(255, 255, 153)},
                                             {120, qRgb(255, 255, 255)}, {131, qRgb(255, 255, 255)},
                                             {132, qRgb(0, 0, 0)},       {44, qRgb(0, 0, 0)}};
        for (const auto& [Y, Colour] : Rows) {
            for (int X = 14; X <= 16; ++X)
                QCOMPARE(Scale.pixel(X, Y), Colour);
        }
        QCOMPARE(Scale.pixel(30, 46), qRgb(192, 192, 192)); // tick of 15 dB
        QCOMPARE(Scale.pixel(5, 150), qRgb(0, 0, 0));
        // In elevation mode the image is shown at its own size: the centre
        // pixel is the zenith sample of Alpha (20 dB, steel blue).
        Form.findChild<QRadioButton*>("RadioGroupPolarItem1")->click();
        const QImage Polar = Form.PolarView(0)->grab().toImage();
        QCOMPARE(Polar.size(), QSize(360, 360));
        // In the 360-pixel image the centre is the zenith and 180 pixels stand for 90 degrees, so
        // 2 pixels per degree. Pixel (60, 180) lies 120 pixels left of the centre: 60 degrees from
        // the zenith, which is elevation 30 at azimuth 270.
        QCOMPARE(Polar.pixel(180, 180), qRgb(0, 102, 153));
        QCOMPARE(Polar.pixel(60, 180), qRgb(0, 102, 153)); // azimuth 270, elevation 30
    }

    // The first reload runs at show. The click below starts the second, during which the timer
    // clicks three more times, and those three clicks run as one third reload.
    void ARefreshDuringAReloadRunsOnceAfterIt() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        auto* Refresh = Form.findChild<QPushButton*>("ButtonRefresh");
        // Three clicks arrive while the reload runs; they collapse into one.
        int Clicks = 0;
        QTimer Clicker;
        connect(&Clicker, &QTimer::timeout, &Form, [&] {
            if (Form.Reloading() && Clicks < 3) {
                ++Clicks;
                Refresh->click();
            }
        });
        Clicker.start(0);
        Refresh->click();
        Clicker.stop();
        QCOMPARE(Clicks, 3);
        QCOMPARE(Form.ReloadsRun(), 3);
        QCOMPARE(Form.Antennas().Count(), 3);
    }

    // The timer starts before show, so the close lands inside the first reload. ReloadFinished
    // still arrives, with fewer than three antennas read.
    void ClosingDuringAReloadStopsReading() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        QTimer Closer;
        connect(&Closer, &QTimer::timeout, &Form, [&] {
            if (Form.Reloading())
                Form.close();
        });
        Closer.start(0);
        Form.show();
        WaitForReload(Form);
        QVERIFY(Form.Closing());
        QVERIFY(Form.Antennas().Count() < 3);
    }

    // Refresh clicks and a close arrive at ever later points of the reloads;
    // every round ends with the window closed and nothing broken.
    void RepeatedRequestsAndClosingDuringReloads() {
        // In round N the first N events seen while reloading click Refresh, and the next one
        // closes the window; round 0 closes at the first.
        test::TTempDir Dir;
        MakeTree(Dir);
        for (int Round = 0; Round < 20; ++Round) {
            TFormMain Form(Dir.Path());
            auto* Refresh = Form.findChild<QPushButton*>("ButtonRefresh");
            int Events = 0;
            QTimer Poker;
            connect(&Poker, &QTimer::timeout, &Form, [&] {
                if (!Form.Reloading())
                    return;
                if (++Events > Round)
                    Form.close();
                else
                    Refresh->click();
            });
            Poker.start(0);
            Form.show();
            WaitForReload(Form);
            Poker.stop();
            QVERIFY(Form.Closing());
            QVERIFY(Form.Antennas().Count() <= 3);
        }
    }

    // The delta pair fails to read. delta comes after Alpha and beta and before gamma, so the
    // reload stops there: gamma gets no tab, while the antennas read before the error keep theirs.
    void AFailingReloadShowsTheMessageAndKeepsEarlierAntennas() {
        test::TTempDir Dir;
        MakeTree(Dir);
        Dir.Write("delta/Xpass.dat", "NOAA 19\nt 1 20\n");
        const std::string Telem = Dir.Write("delta/Xtelem.dat", "1 f 12000 350\n");
        TFormMain Form(Dir.Path());
        QStringList Messages;
        // Collects messages instead of showing a dialog; exactly one is expected.
        Form.ShowError = [&](const QString& Message) { Messages << Message; };
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Messages.size(), 1);
        QVERIFY(Messages[0].startsWith(QString::fromStdString(Telem + ", line 121: ")));
        QVERIFY(Messages[0].contains("The reload stopped here"));
        QCOMPARE(VisibleTabs(Form),
                 (QStringList{" Distance ", "Elevation ", " Azimuth ", "Alpha", "beta"}));
        QVERIFY(Form.findChild<QStatusBar*>("StatusBar1")->currentMessage().isEmpty());
    }

    void AntennasBeyondTheTenthGetTabsOfTheirOwn() {
        test::TTempDir Dir;
        // The numbers are padded to two digits, ant00 to ant11, so the walk order matches the
        // index.
        for (int I = 0; I < 12; ++I)
            WritePassPair(Dir, "ant" + std::string(I < 10 ? "0" : "") + std::to_string(I) + "/A",
                          {{10, 20}});
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Form.Antennas().Count(), 12);
        // Three chart tabs plus twelve antenna tabs make fifteen.
        QCOMPARE(VisibleTabs(Form).size(), 15);
        QCOMPARE(VisibleTabs(Form).last(), QString("ant11"));
        QCOMPARE(Form.PolarView(11)->Tag(), 11);
    }

    // Antenna 0 is drawn in the first colour and antenna 1 in the second. The three X values are
    // points on antenna 0's 33 dB curve: the distance of elevation 45, elevation 45, and azimuth
    // 115. Antenna 1 has no samples at low elevation, so it draws no azimuth curve.
    void ChartsDrawEachAntennaInItsColour() {
        test::TTempDir Dir;
        // Antenna 0: 33 dB at elevations 30 to 60 and azimuths 100 to 130 at
        // elevation 10. Antenna 1: only high elevations, so no azimuth curve.
        std::vector<std::pair<double, double>> Low;
        std::vector<std::pair<double, double>> High;
        for (int E = 30; E <= 60; ++E)
            Low.emplace_back(200, E);
        for (int A = 100; A <= 130; ++A)
            Low.emplace_back(A, 10);
        for (int E = 40; E <= 80; ++E)
            High.emplace_back(300, E);
        WritePassPair(Dir, "a/A", Low);
        WritePassPair(Dir, "b/A", High, 20);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        const QRgb First = qRgb(0, 0, 153);
        const QRgb Second = qRgb(153, 102, 0);
        for (const char* Name : {"PaintBoxDistance", "PaintBoxElevation", "PaintBoxAzimuth"}) {
            auto* Box = Form.findChild<TPaintBox*>(Name);
            Pages(Form)->setCurrentWidget(Box->parentWidget());
            const QFontMetrics Metrics(Box->font());
            // The frame is rebuilt from the box's size and font, so the ...ToX functions and DbToY
            // give pixel positions; the pixel check passes only if the chart draws with this same
            // frame.
            const TChartFrame Frame = ChartFrame(
                Box->width(), Box->height(), Metrics.horizontalAdvance("40 dB "), Metrics.height());
            const QImage Image = Box->grab().toImage();
            const int Y33 = DbToY(Frame.Bottom, Frame.Top, 33, 0);
            int X = 0;
            if (QString(Name) == "PaintBoxDistance")
                X = DistanceToX(Frame.Left, Frame.Right, GroundDistance(45));
            else if (QString(Name) == "PaintBoxElevation")
                X = ElevationToX(Frame.Left, Frame.Right, 45);
            else
                X = AzimuthToX(Frame.Left, Frame.Right, 115);
            QCOMPARE(Image.pixel(X, Y33), First);
            // Legend entries: some pixels of each colour right of LegendX.
            const auto CountIn = [&](QRgb Colour, int Left, int Right) {
                int Count = 0;
                for (int Yp = 0; Yp < Image.height(); ++Yp)
                    for (int Xp = Left; Xp < Right; ++Xp)
                        Count += Image.pixel(Xp, Yp) == Colour;
                return Count;
            };
            QVERIFY(CountIn(First, Frame.LegendX, Image.width()) > 0);
            QVERIFY(CountIn(Second, Frame.LegendX, Image.width()) > 0);
            // Left of LegendX lies the plot area, so this counts curve pixels only.
            const int SecondCurve = CountIn(Second, 0, Frame.LegendX);
            if (QString(Name) == "PaintBoxAzimuth")
                QCOMPARE(SecondCurve, 0);
            else
                QVERIFY(SecondCurve > 0);
        }
    }

    // Reads the program's own version block: the label gets the four-part file version, and the
    // list's second row shows the two-part product version.
    void VersionControlsShowTheProgramsOwnBlock() {
        TVersionInfoResource VI;
        VI.Loaded();
        TQtVersionListView List;
        {
            TQtVersionLabel Label;
            VI.SetVersionLabel(&Label);
            QCOMPARE(Label.text(), QString("1.3.0.17"));
            VI.SetVersionListView(&List);
            QCOMPARE(List.headerItem()->text(0), QString("Resource"));
            QCOMPARE(List.headerItem()->text(1), QString("Value"));
            QStringList Captions;
            for (int I = 0; I < List.topLevelItemCount(); ++I)
                Captions << List.topLevelItem(I)->text(0);
            // The linked label shows the file version, so the list leaves it out.
            QVERIFY(!Captions.contains("File Version"));
            QCOMPARE(Captions.first(), QString("Product Name"));
            QCOMPARE(List.topLevelItem(1)->text(1), QString("1.3"));
        }
        // The label is gone: the component forgot it and goes on working.
        QVERIFY(VI.VersionLabel() == nullptr);
        VI.SetFilename("");
        QVERIFY(List.topLevelItemCount() > 0);
    }

    // A tab text treats & as a mnemonic marker, so the name is shown with it doubled.
    void NameWithAmpersandShowsLiterally() {
        test::TTempDir Dir;
        WritePassPair(Dir, "R&D/A", {{10, 20}});
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Pages(Form)->tabText(3), QString("R&&D"));
    }
    // In the 400-pixel distance view the centre (200, 200) is distance 0. Pixel (200, 10) lies 190
    // pixels up and reads 2850 km, which is 15 km per pixel, due north.
    void PointerReadoutsFollowThePolarModeAndClearOnLeaving() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        Pages(Form)->setCurrentIndex(
            3); // Alpha: 20 dB at the zenith and at azimuth 270, elevation 30
        TPaintBox* View = Form.PolarView(0);
        QTest::mouseMove(View, QPoint(200, 200));
        QCOMPARE(Status(Form),
                 QString::fromUtf8("Azimuth 0.0\u00B0, distance 0 km: best SNR 20 dB"));
        QTest::mouseMove(View, QPoint(200, 10));
        QCOMPARE(Status(Form), QString::fromUtf8("Azimuth 0.0\u00B0, distance 2850 km: no sample"));
        // What the view shows at a pixel is the image pixel the read-out takes.
        const QImage Shown = View->grab().toImage();
        const QImage Image = ToQImage(Form.Images(0).Distance);
        // The view shows the 401-pixel image in 400 pixels; DistanceViewToImage maps a view pixel
        // to the image pixel behind it, and the read-out uses the same mapping.
        for (int V = 0; V < 400; V += 7)
            QCOMPARE(Shown.pixel(V, V),
                     Image.pixel(DistanceViewToImage(V), DistanceViewToImage(V)));

        Form.findChild<QRadioButton*>("RadioGroupPolarItem1")->click();
        QTest::mouseMove(View, QPoint(60, 180));
        QCOMPARE(Status(Form),
                 QString::fromUtf8("Azimuth 270.0\u00B0, elevation 30.0\u00B0: best SNR 20 dB"));
        // With 2 pixels per degree, (180, 90) lies 90 pixels above the centre: 45 degrees from the
        // zenith, which is elevation 45 at azimuth 0.
        QTest::mouseMove(View, QPoint(180, 90));
        QCOMPARE(Status(Form),
                 QString::fromUtf8("Azimuth 0.0\u00B0, elevation 45.0\u00B0: no sample"));
        // Leaving the view clears the read-out.
        QTest::mouseMove(Form.findChild<QPushButton*>("ButtonClose"));
        QVERIFY(Status(Form).isEmpty());
    }

    void ChartReadoutNamesTheNearestCurve() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        auto* Box = Form.findChild<TPaintBox*>("PaintBoxElevation");
        Pages(Form)->setCurrentWidget(Box->parentWidget());
        const QFontMetrics Metrics(Box->font());
        const TChartFrame Frame = ChartFrame(Box->width(), Box->height(),
                                             Metrics.horizontalAdvance("40 dB "), Metrics.height());
        // At 15 degrees only gamma (33 dB over 10 to 21 degrees) has a curve.
        const int X = ElevationToX(Frame.Left, Frame.Right, 15);
        QTest::mouseMove(Box, QPoint(X, Frame.Top + 2));
        // Only the first digit of the angle is checked, so the exact angle under pixel X is not
        // pinned.
        QVERIFY2(Status(Form).startsWith("Elevation 1"), qPrintable(Status(Form)));
        QVERIFY2(Status(Form).endsWith(": gamma 33.0 dB"), qPrintable(Status(Form)));
        // Right of Frame.Right lies the legend, which gives no read-out.
        QTest::mouseMove(Box, QPoint(Frame.Right + 5, Frame.Top + 2)); // the legend
        QVERIFY(Status(Form).isEmpty());
    }

    // While the reload runs, the timer moves the pointer over the distance chart, one row lower
    // each time so every move is a new position. None of the status texts may be a distance
    // read-out, and the chart's actions are enabled again afterwards.
    void NoReadoutWhileAReloadRuns() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        auto* Box = Form.findChild<TPaintBox*>("PaintBoxDistance");
        QStringList Seen;
        QTimer Mover;
        connect(&Mover, &QTimer::timeout, &Form, [&] {
            if (Form.Reloading()) {
                QTest::mouseMove(Box, QPoint(200, 100 + int(Seen.size())));
                Seen << Status(Form);
            }
        });
        Mover.start(0);
        Form.findChild<QPushButton*>("ButtonRefresh")->click();
        Mover.stop();
        QVERIFY(!Seen.isEmpty());
        for (const QString& Text : Seen)
            QVERIFY2(!Text.startsWith("Distance"), qPrintable(Text));
        for (QAction* Action : Box->actions())
            QVERIFY(Action->isEnabled());
    }

    void ContextMenusExportWhatTheyName() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        QString Answer;
        QStringList Suggested;
        // Whatever Answer holds is the file chosen; an empty Answer cancels. Suggested records the
        // name the form offered.
        Form.AskSaveFileName = [&](const QString&, const QString& File, const QString&) {
            Suggested << File;
            return Answer;
        };
        QStringList Errors;
        Form.ShowError = [&](const QString& Message) { Errors << Message; };
        const auto Ellipsis = [](const char* Text) {
            return QString::fromUtf8(Text) + QChar(0x2026);
        };
        auto* Polar = Form.PolarView(1); // beta: 58 dB at azimuth 180, elevation 45
        auto* Chart = Form.findChild<TPaintBox*>("PaintBoxAzimuth");
        QCOMPARE(Polar->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(Polar->actions().size(), 3);
        QCOMPARE(Chart->actions().size(), 3);
        const QString Out = QString::fromStdString(Dir.Path()) + "out-";

        Answer = Out + "map.png";
        ActionOf(Polar, Ellipsis("Save map as PNG"))->trigger();
        // The offered name is the antenna's output file in the tree folder.
        QCOMPARE(Suggested.last(), QString::fromStdString(Dir.Path() + "beta-dist.png"));
        QCOMPARE(QImage(Answer).size(), QSize(401, 401));

        Answer = Out + "h.csv";
        ActionOf(Polar, Ellipsis("Export horizon"))->trigger();
        const QStringList Csv = QString::fromStdString(test::ReadWholeFile(Answer.toStdString()))
                                    .split('\n', Qt::SkipEmptyParts);
        QCOMPARE(Csv.size(), 361);
        QCOMPARE(Csv[176], QString("175,45,1,1"));
        QVERIFY(Status(Form).contains("recommended minimum elevation: 45"));
        Answer = Out + "h.txt";
        // The same action with a .txt name writes a text report instead of CSV, so the extension
        // picks the format.
        ActionOf(Polar, Ellipsis("Export horizon"))->trigger();
        QVERIFY(test::ReadWholeFile(Answer.toStdString())
                    .starts_with("# Measured horizon of antenna: beta\n"));

        Answer = Out + "grid.csv";
        ActionOf(Polar, Ellipsis("Export data as CSV"))->trigger();
        QCOMPARE(QString::fromStdString(test::ReadWholeFile(Answer.toStdString())).split('\n')[0],
                 QString("x,y,azimuth_deg,distance_km,best_snr_db"));

        Answer = Out + "chart.png";
        ActionOf(Chart, Ellipsis("Save chart as PNG"))->trigger();
        QCOMPARE(QImage(Answer).size(), Chart->size());
        Answer = Out + "chart.svg";
        ActionOf(Chart, Ellipsis("Save chart as SVG"))->trigger();
        QXmlStreamReader Svg(QByteArray::fromStdString(test::ReadWholeFile(Answer.toStdString())));
        QStringList Elements;
        while (!Svg.atEnd())
            if (Svg.readNext() == QXmlStreamReader::StartElement)
                Elements << Svg.name().toString();
        QVERIFY2(!Svg.hasError(), qPrintable(Svg.errorString()));
        // The SVG must parse as XML, with svg as its first element.
        QCOMPARE(Elements.value(0), QString("svg"));
        QVERIFY(Elements.contains("text") || Elements.contains("path"));
        Answer = Out + "az.csv";
        ActionOf(Chart, Ellipsis("Export data as CSV"))->trigger();
        // A header plus 360 rows for each of the three antennas.
        QCOMPARE(QString::fromStdString(test::ReadWholeFile(Answer.toStdString())).count('\n'),
                 1 + 3 * 360);

        // Cancelled: nothing written. A folder that is not there: the message names the file.
        Answer.clear();
        // With an empty Answer the export is cancelled: no file and no message.
        ActionOf(Chart, Ellipsis("Save chart as PNG"))->trigger();
        Answer = QString::fromStdString(Dir.Path()) + "missing/chart.png";
        ActionOf(Chart, Ellipsis("Save chart as PNG"))->trigger();
        // Only the export into the missing folder reported an error, naming the file, and no file
        // was left behind.
        QCOMPARE(Errors.size(), 1);
        QVERIFY2(Errors[0].contains(Answer), qPrintable(Errors[0]));
        QVERIFY(!std::filesystem::exists(Answer.toStdString()));
    }
};

} // namespace
} // namespace vantreo

// Builds the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(vantreo::TFormMainTest)
#include "VantreoFormTest.moc"
