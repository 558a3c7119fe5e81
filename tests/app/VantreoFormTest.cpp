#include "TestSupport.h"
#include "app/VantreoForm.h"
#include "plots/PaintBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace vantreo {
namespace {

using test::WritePassPair;

class TFormMainTest : public QObject {
    Q_OBJECT

private:
    // A tree of three antennas in the order the walk finds them, and one
    // folder whose passes give no sample.
    static void MakeTree(const test::TTempDir& Dir) {
        WritePassPair(Dir, "gamma/A", {{45, 10}, {90, 20}, {100, 21}});
        WritePassPair(Dir, "beta/A", {{180, 45}}, 20);
        WritePassPair(Dir, "Alpha/A", {{0, 90}, {270, 30}}, 1638);
        WritePassPair(Dir, "Alpha/none/A", {{0, 0.5}});
    }

    static QTabWidget* Pages(TFormMain& Form) { return Form.findChild<QTabWidget*>("PageControlPlots"); }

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

private slots:
    void CaptionAndTabsBeforeTheFirstReload() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        QCOMPARE(Form.windowTitle(), QString("WX satellite antenna response plot - V1.3.0.17"));
        QCOMPARE(VisibleTabs(Form), (QStringList{" Distance ", "Elevation ", " Azimuth "}));
        QCOMPARE(Pages(Form)->count(), 13);
        for (int N = 0; N < 10; ++N) {
            QVERIFY(Form.AntennaTab(N) != nullptr);
            QCOMPARE(Form.PolarView(N)->Tag(), N);
            QCOMPARE(Form.ScaleView(N)->Tag(), N);
            QCOMPARE(Form.PolarView(N)->geometry(), QRect(8, 8, 401, 401));
            QCOMPARE(Form.ScaleView(N)->geometry(), QRect(424, 8, 97, 177));
        }
        QCOMPARE(Form.size(), QSize(564, 547));
        QCOMPARE(Form.minimumSize(), Form.maximumSize());
    }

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
        QVERIFY(std::filesystem::exists(Dir.Path() + "gamma-horiz.dat"));

        // Refresh: the same antennas and statistics.
        const auto Sums = Form.Antennas().Items(2).AzSnrSum;
        QTest::mouseClick(Form.findChild<QPushButton*>("ButtonRefresh"), Qt::LeftButton);
        QCOMPARE(Form.ReloadsRun(), 2);
        QCOMPARE(Form.Antennas().Count(), 3);
        QCOMPARE(Form.Antennas().Items(2).AzSnrSum, Sums);
    }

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

    void TheScaleShowsTheSixBands() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        Pages(Form)->setCurrentIndex(3);
        const QImage Scale = Form.ScaleView(0)->grab().toImage();
        const std::pair<int, QRgb> Rows[] = {{45, qRgb(0, 0, 204)},   {59, qRgb(0, 0, 204)},
                                             {60, qRgb(0, 102, 153)}, {75, qRgb(0, 153, 0)},
                                             {90, qRgb(204, 204, 102)}, {105, qRgb(255, 255, 153)},
                                             {120, qRgb(255, 255, 255)}, {131, qRgb(255, 255, 255)},
                                             {132, qRgb(0, 0, 0)},    {44, qRgb(0, 0, 0)}};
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
        QCOMPARE(Polar.pixel(180, 180), qRgb(0, 102, 153));
        QCOMPARE(Polar.pixel(60, 180), qRgb(0, 102, 153)); // azimuth 270, elevation 30
    }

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

    void AFailingReloadShowsTheMessageAndKeepsEarlierAntennas() {
        test::TTempDir Dir;
        MakeTree(Dir);
        Dir.Write("delta/Xpass.dat", "NOAA 19\nt 1 20\n");
        const std::string Telem = Dir.Write("delta/Xtelem.dat", "1 f 12000 350\n");
        TFormMain Form(Dir.Path());
        QStringList Messages;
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
        for (int I = 0; I < 12; ++I)
            WritePassPair(Dir, "ant" + std::string(I < 10 ? "0" : "") + std::to_string(I) + "/A", {{10, 20}});
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Form.Antennas().Count(), 12);
        QCOMPARE(VisibleTabs(Form).size(), 15);
        QCOMPARE(VisibleTabs(Form).last(), QString("ant11"));
        QCOMPARE(Form.PolarView(11)->Tag(), 11);
    }

    void NameWithAmpersandShowsLiterally() {
        test::TTempDir Dir;
        WritePassPair(Dir, "R&D/A", {{10, 20}});
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Pages(Form)->tabText(3), QString("R&&D"));
    }
};

} // namespace
} // namespace vantreo

QTEST_MAIN(vantreo::TFormMainTest)
#include "VantreoFormTest.moc"
