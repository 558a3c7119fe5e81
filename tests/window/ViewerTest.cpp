/*
 * Qt Test cases that drive the main viewer window, TFormMain, against small antenna trees written
 * into temporary directories. Most tests follow the same steps: build a tree with MakeTree,
 * construct and show the form on it, and wait for ReloadFinished. They then check widgets looked
 * up by object name, pixels of grabbed charts located with ChartLayoutFor, or values stored
 * through QSettings. initTestCase moves QSettings into test mode and init clears it before every
 * test, so no remembered choice carries over from one test to the next. The dialog hooks
 * AskFolder, AskSaveFileName and ShowError are replaced with lambdas so that no modal dialog
 * blocks a run. Two tests start a separate process: one runs this test binary again as an
 * unprivileged user, the other runs the program binary itself.
 */
#include "TestSupport.h"
#include "window/SettingsKeys.h"
#include "window/VantreoForm.h"
#include "plots/ChartGeometry.h"
#include "window/ChartPainter.h"
#include "window/PaintBox.h"
#include "plots/PolarLabels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <set>

#include <unistd.h>

namespace vantreo {
namespace {

using test::WritePassPair;

// What the unwritable-root case runs as an unprivileged child: the tree to
// read comes in this variable.
constexpr const char* ReadOnlyTreeVariable = "VANTREO_TEST_READ_ONLY_TREE";

// Qt Test runs each slot under "private slots" as a test case; the static helpers above them are
// plain functions the tests call.
class TViewerTest : public QObject {
    Q_OBJECT

private:
    // Antenna K of a tree of Count: one pass with samples every 5 degrees of
    // elevation, its noise 1.2 times the one before, so that the curves lie
    // whole decibels apart.
    static void MakeTree(const test::TTempDir& Dir, int Count) {
        for (int K = 0; K < Count; ++K) {
            char Name[16];
            // For K = 5 the name is "ant05/P". snprintf truncates rather than overflows if K ever
            // has more digits than the 16-byte buffer allows.
            std::snprintf(Name, sizeof Name, "ant%02d/P", K);
            std::vector<std::pair<double, double>> Samples;
            // E takes the values 5, 10, …, 85, which is 17 samples per pass. With four antennas
            // that gives the 68 samples the summary test expects. The first member, 10·K, is the
            // same for every sample of one antenna.
            for (int E = 5; E <= 85; E += 5)
                Samples.push_back({10.0 * K, E});
            // The value is truncated to int: K = 0 gives 150, K = 1 gives 180, K = 2 gives 216 and
            // K = 3 gives 259 (from 259.2).
            WritePassPair(Dir, Name, Samples, static_cast<int>(150 * std::pow(1.2, K)));
        }
    }

    static void WaitForReload(TFormMain& Form) {
        // The spy only records emissions made after it exists, so callers must reach this helper
        // while the reload is still running. A failed QVERIFY returns from this helper only; the
        // failure is recorded but the caller carries on.
        QSignalSpy Finished(&Form, &TFormMain::ReloadFinished);
        QVERIFY(Finished.wait(20000));
    }

    static QTabWidget* Pages(TFormMain& Form) {
        return Form.findChild<QTabWidget*>("PageControlPlots");
    }

    static TPaintBox* Chart(TFormMain& Form, const char* Name) {
        return Form.findChild<TPaintBox*>(Name);
    }

    static QString Summary(TFormMain& Form) {
        return Form.findChild<QStatusBar*>("StatusBar1")->currentMessage();
    }

    // QRect's right() and bottom() are inclusive, so both loops cover the whole area. Masking with
    // 0xFFFFFF drops alpha, so colours compare by RGB alone.
    static std::set<QRgb> ColoursIn(const QImage& Image, const QRect& Area) {
        std::set<QRgb> Colours;
        for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
            for (int X = Area.left(); X <= Area.right(); ++X)
                Colours.insert(Image.pixel(X, Y) & 0xFFFFFF);
        return Colours;
    }

    // Applies the same mask as ColoursIn so that set lookups match exactly.
    static QRgb Rgb(TRgb C) { return qRgb(C.R, C.G, C.B) & 0xFFFFFF; }

    // grab() can return a pixmap scaled by the device pixel ratio. Scaling back to the widget's
    // size makes image coordinates equal the widget coordinates that the layout uses.
    static QImage Grab(QWidget* Widget) {
        return Widget->grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .scaled(Widget->size());
    }

    // Rebuilds the chart layout from the box's current font and size and the form's antennas. This
    // lets tests find the frame and legend positions in a grabbed image.
    static TChartLayout LayoutOf(TFormMain& Form, TPaintBox* Box, TChartKind Kind) {
        return ChartLayoutFor(Kind, Box->font(), Box->width(), Box->height(), Form.Antennas(), 0,
                              TopOfDbAxis);
    }

    static void ClickAt(QWidget* Widget, QPoint At) {
        QTest::mouseClick(Widget, Qt::LeftButton, Qt::NoModifier, At);
    }

private slots:
    // Runs once before all tests. Test mode points QStandardPaths at test locations, and the
    // organisation and application names decide where QSettings keeps its data.
    void initTestCase() {
        // Settings go to a test location, never the user's.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("VantreoTest");
        QCoreApplication::setApplicationName("Polar response test");
    }

    // Runs before every test. The default QSettings constructor uses the names set in
    // initTestCase.
    void init() { QSettings().clear(); }

    void TwelveAntennasInTwelveColoursAndLegendClicksHideCurves() {
        test::TTempDir Dir;
        MakeTree(Dir, 12);
        TFormMain Form(Dir.Path());
        Form.resize(1000, 800);
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Form.Antennas().Count(), 12);
        TPaintBox* Box = Chart(Form, "PaintBoxElevation");
        // Page 1 holds the elevation chart. processEvents lets it lay out and paint before its
        // geometry is read.
        Pages(Form)->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const TChartLayout Layout = LayoutOf(Form, Box, TChartKind::ckElevation);
        // Covers x from Frame.Left + 1 to Frame.Right − 1, which keeps out the frame's side lines,
        // and rows 0 to Frame.Bottom − 1.
        const QRect Plot(Layout.Frame.Left + 1, 0, Layout.Frame.Right - Layout.Frame.Left - 1,
                         Layout.Frame.Bottom);
        std::set<QRgb> Colours = ColoursIn(Grab(Box), Plot);
        for (int N = 0; N < 12; ++N) {
            // A std::set holds each colour at most once, so count() is 1 exactly when the
            // antenna's colour appears somewhere in the plot.
            QVERIFY2(Colours.count(Rgb(AntennaColour(N))) == 1, qPrintable(QString::number(N)));
            QVERIFY(Rgb(AntennaColour(N)) != 0);
        }
        // A click on the legend entry of antenna 5 hides its curve, a second
        // click shows it again.
        QCOMPARE(Layout.Legend.size(), std::size_t(12));
        const TLegendEntry& Entry = Layout.Legend[5];
        // The click lands 2 px right of the entry's left edge and half a frame height (Frame.H /
        // 2) below its top.
        const QPoint On(Entry.TopLeft.X + 2, Entry.TopLeft.Y + Layout.Frame.H / 2);
        ClickAt(Box, On);
        QVERIFY(!Form.CurveShown(5));
        QVERIFY(Form.CurveShown(4));
        Colours = ColoursIn(Grab(Box), Plot);
        QVERIFY(Colours.count(Rgb(AntennaColour(5))) == 0);
        QVERIFY(Colours.count(Rgb(AntennaColour(4))) == 1);
        // The other charts hide it too; a reload keeps it hidden.
        QSignalSpy Finished(&Form, &TFormMain::ReloadFinished);
        Form.findChild<QPushButton*>("ButtonRefresh")->click();
        QVERIFY(Finished.wait(10000));
        QVERIFY(!Form.CurveShown(5));
        // Clicking the same legend point again toggles the curve back on.
        ClickAt(Box, On);
        QVERIFY(Form.CurveShown(5));
        QVERIFY(ColoursIn(Grab(Box), Plot).count(Rgb(AntennaColour(5))) == 1);
    }

    void ReadOutListsEveryCurveInItsColour() {
        test::TTempDir Dir;
        MakeTree(Dir, 3);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        TPaintBox* Box = Chart(Form, "PaintBoxElevation");
        Pages(Form)->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const TChartFrame Frame = LayoutOf(Form, Box, TChartKind::ckElevation).Frame;
        // The point sits at elevation 45 on the x axis and halfway down the plot.
        const QPoint At(ElevationToX(Frame.Left, Frame.Right, 45), Frame.Bottom / 2);
        const QString Tip = Form.ChartValuesTip(*Box, At);
        for (int N = 0; N < 3; ++N) {
            QVERIFY2(Tip.contains(QString::fromStdString(Form.Antennas().Items(N).Name)),
                     qPrintable(Tip));
            // QColor::name() gives "#rrggbb", so the tip must contain each curve's colour in that
            // form.
            QVERIFY2(Tip.contains(QColor(Rgb(AntennaColour(N))).name()), qPrintable(Tip));
        }
        QVERIFY(Tip.contains("Elevation"));
        QVERIFY(Tip.contains(" dB"));
        // Outside the plot box there is no list.
        QVERIFY(Form.ChartValuesTip(*Box, QPoint(0, Frame.Bottom + 2)).isEmpty());
    }

    void ChoicesAreRememberedAndTheCommandLineWins() {
        test::TTempDir Dir;
        MakeTree(Dir, 1);
        QSize Saved;
        {
            // With the third constructor argument true, choices are both restored and stored. The
            // Scripted form below passes false and does not get the stored polar choice.
            TFormMain Form(Dir.Path(), false, true);
            Form.show();
            WaitForReload(Form);
            Form.findChild<QRadioButton*>("RadioGroupPolarItem1")->click();
            Form.findChild<QCheckBox*>("CheckBoxSmoothAz")->click();
            // The maps are drawn anew before click() returns.
            Form.findChild<QRadioButton*>("RadioGroupGoodSignalItem1")->click();
            // Clicking the options does not start a reload beyond the first one.
            QCOMPARE(Form.ReloadsRun(), 1);
            Form.resize(Form.width() - 40, Form.height() - 30);
            Saved = Form.size();
            Form.close();
        }
        // Settings are read after the form has been destroyed. Polar item 1 is stored as
        // "elevation" and good-signal item 1 as "low-noise".
        QCOMPARE(QSettings().value(SettingsKey::PolarPlot).toString(), QString("elevation"));
        QCOMPARE(QSettings().value(SettingsKey::SignalRange).toString(), QString("low-noise"));
        {
            // This form is never shown, so the stored choices and size must already be applied by
            // the constructor.
            TFormMain Form(Dir.Path(), false, true);
            QVERIFY(Form.findChild<QRadioButton*>("RadioGroupPolarItem1")->isChecked());
            QVERIFY(Form.findChild<QCheckBox*>("CheckBoxSmoothAz")->isChecked());
            QVERIFY(Form.findChild<QRadioButton*>("RadioGroupGoodSignalItem1")->isChecked());
            QCOMPARE(Form.size(), Saved);
            Form.findChild<QRadioButton*>("RadioGroupGoodSignalItem0")->click();
        }
        // Checked after the form is gone, so the test passes whether the choice is stored on the
        // click or on destruction.
        QCOMPARE(QSettings().value(SettingsKey::SignalRange).toString(), QString("all"));
        {
            // --low-noise over the stored "All data"; nothing read without
            // remembering (scripted runs).
            TFormMain Given(Dir.Path(), true, true);
            QVERIFY(Given.findChild<QRadioButton*>("RadioGroupGoodSignalItem1")->isChecked());
            TFormMain Scripted(Dir.Path(), false, false);
            QVERIFY(!Scripted.findChild<QRadioButton*>("RadioGroupPolarItem1")->isChecked());
        }
    }

    void OpenFolderAndTheRecentList() {
        test::TTempDir First, Second;
        MakeTree(First, 1);
        MakeTree(Second, 2);
        TFormMain Form(First.Path(), false, true);
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Form.Antennas().Count(), 1);
        // Replaces the folder dialog with a lambda that returns the second tree's path.
        Form.AskFolder = [&Second] { return QString::fromStdString(Second.Path()); };
        auto* Open = Form.findChild<QAction*>("ActionOpenFolder");
        QVERIFY(Open != nullptr);
        QCOMPARE(Open->shortcut(), QKeySequence(QKeySequence::Open));
        Open->trigger();
        // The reload may have finished before trigger() returns. Waiting only when the count has
        // not changed avoids waiting for a signal that was already emitted.
        if (Form.Antennas().Count() != 2)
            WaitForReload(Form);
        QCOMPARE(Form.Antennas().Count(), 2);
        QCOMPARE(Form.RootFolder(), Second.Path());
        // Outputs go into the folder read.
        QVERIFY(std::filesystem::exists(Second.Path() + "ant01-dist.bmp"));

        auto* Button = Form.findChild<QToolButton*>("ButtonOpenFolder");
        QVERIFY(Button != nullptr && Button->menu() != nullptr);
        QStringList Recent;
        // Only actions that carry a folder in data() count; separators and other menu items are
        // skipped. The expected order is newest first.
        for (QAction* Action : Button->menu()->actions())
            if (!Action->isSeparator() && Action->data().isValid())
                Recent << Action->data().toString();
        QCOMPARE(Recent, (QStringList{QString::fromStdString(Second.Path()),
                                      QString::fromStdString(First.Path())}));
        // Choosing the second entry reads the first folder again.
        for (QAction* Action : Button->menu()->actions())
            if (Action->data().toString() == QString::fromStdString(First.Path())) {
                Action->trigger();
                break;
            }
        if (Form.Antennas().Count() != 1)
            WaitForReload(Form);
        QCOMPARE(Form.Antennas().Count(), 1);
        // Reading a folder from the recent list also stores it as the last folder.
        QCOMPARE(QSettings().value(SettingsKey::LastFolder).toString(),
                 QString::fromStdString(First.Path()));
        // Cancelling the dialog changes nothing.
        Form.AskFolder = [] { return QString(); };
        // An empty string from the hook stands for a cancelled dialog. The root is compared at
        // once, with no wait.
        Open->trigger();
        QCOMPARE(Form.RootFolder(), First.Path());
    }

    void SummaryAndProgress() {
        test::TTempDir Dir;
        MakeTree(Dir, 4);
        TFormMain Form(Dir.Path());
        QStringList Seen;
        auto* Bar = Form.findChild<QStatusBar*>("StatusBar1");
        // Connected before show() so the progress messages sent during the first reload are
        // captured.
        connect(Bar, &QStatusBar::messageChanged, [&Seen](const QString& M) { Seen << M; });
        Form.show();
        WaitForReload(Form);
        // While the third antenna (ant02) is being read, the message counts the two antennas
        // finished before it.
        QVERIFY2(Seen.contains(" Processing files in: " + QString::fromStdString(Dir.Path()) +
                               "ant02/ - pass 1 of 1 - 2 antennas so far"),
                 qPrintable(Seen.join('\n')));
        // 4 × 17 = 68 samples. The time is shown with exactly one decimal.
        QVERIFY2(QRegularExpression("^4 antennas, 4 pass pairs, 68 samples, \\d+\\.\\d s$")
                     .match(Summary(Form))
                     .hasMatch(),
                 qPrintable(Summary(Form)));
    }

    void EmptyTreeSaysWhatWasExpected() {
        test::TTempDir Dir;
        // The tree has only one empty subdirectory, so no antenna is found.
        Dir.MakeDir("nothing here");
        TFormMain Form(Dir.Path());
        Form.resize(800, 700);
        Form.show();
        WaitForReload(Form);
        const QString Notice = Form.ChartNotice();
        QVERIFY(Notice.contains(QString::fromStdString(Dir.Path())));
        QVERIFY(Notice.contains("pass.dat"));
        // Written in the middle of the chart, over the empty plot.
        TPaintBox* Box = Chart(Form, "PaintBoxDistance");
        const QImage Image = Grab(Box);
        // The middle half of the width and the middle third of the height.
        const QRect Middle(Box->width() / 4, Box->height() / 3, Box->width() / 2,
                           Box->height() / 3);
        // Dark pixels off the grid's rows and columns: the words.
        const auto IsDark = [&Image](int X, int Y) { return qGray(Image.pixel(X, Y)) < 100; };
        std::vector<int> DarkInRow(Image.height()), DarkInColumn(Image.width());
        for (int Y = Middle.top(); Y <= Middle.bottom(); ++Y)
            for (int X = Middle.left(); X <= Middle.right(); ++X)
                if (IsDark(X, Y)) {
                    ++DarkInRow[Y];
                    ++DarkInColumn[X];
                }
        int Words = 0;
        // A dark pixel counts as text only if fewer than half of its row and fewer than half of
        // its column are dark. A full-length grid line fills its whole row or column and is
        // therefore left out.
        for (int Y = Middle.top(); Y <= Middle.bottom(); ++Y)
            for (int X = Middle.left(); X <= Middle.right(); ++X)
                Words += IsDark(X, Y) && DarkInRow[Y] < Middle.width() / 2 &&
                         DarkInColumn[X] < Middle.height() / 2;
        QVERIFY2(Words > 100, qPrintable(QString::number(Words)));
        // Gone once there are antennas.
        MakeTree(Dir, 1);
        Form.findChild<QPushButton*>("ButtonRefresh")->click();
        QVERIFY(Form.ChartNotice().isEmpty());
    }

    void DarkPaletteKeepsTextReadable() {
        test::TTempDir Dir;
        MakeTree(Dir, 2);
        QPalette Dark;
        Dark.setColor(QPalette::Window, QColor(32, 32, 32));
        Dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        Dark.setColor(QPalette::Base, QColor(20, 20, 20));
        Dark.setColor(QPalette::Text, QColor(230, 230, 230));
        Dark.setColor(QPalette::Button, QColor(45, 45, 45));
        Dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        // The application palette is saved here and restored at the end, since it is global and
        // would otherwise affect later tests.
        const QPalette Saved = QApplication::palette();
        QApplication::setPalette(Dark);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        for (const char* Name : {"PaintBoxDistance", "PaintBoxElevation", "PaintBoxAzimuth"}) {
            TPaintBox* Box = Chart(Form, Name);
            // parentWidget() is the tab page that holds the chart.
            Pages(Form)->setCurrentWidget(Box->parentWidget());
            QCoreApplication::processEvents();
            const QImage Image = Grab(Box);
            const TChartFrame Frame = LayoutOf(Form, Box, TChartKind::ckDistance).Frame;
            // The dB labels left of the frame and the tick labels below it
            // differ plainly from the paper they are written on.
            const QRgb Paper = Image.pixel(1, 1);
            int Contrasting = 0;
            for (int Y = 0; Y < Image.height(); ++Y)
                for (int X = 0; X < Frame.Left - 2; ++X)
                    Contrasting += std::abs(qGray(Image.pixel(X, Y)) - qGray(Paper)) > 120;
            QVERIFY2(Contrasting > 20, Name);
            int Grid = 0;
            for (int X = Frame.Left + 2; X < Frame.Right - 2; ++X)
                Grid += std::abs(qGray(Image.pixel(X, Frame.Bottom)) - qGray(Paper)) > 120;
            // More than half of the frame's width along its bottom row must stand out from the
            // paper.
            QVERIFY2(Grid > (Frame.Right - Frame.Left) / 2, Name);
        }
        QApplication::setPalette(Saved);
    }

    void ChartsAndMapsTakeFocusAndOpenTheirMenusByKeyboard() {
        test::TTempDir Dir;
        MakeTree(Dir, 1);
        TFormMain Form(Dir.Path());
        Form.show();
        // Focus and popup menus need the window to be exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        WaitForReload(Form);
        Pages(Form)->setCurrentIndex(3);
        QCoreApplication::processEvents();
        for (QWidget* Box : {static_cast<QWidget*>(Chart(Form, "PaintBoxDistance")),
                             static_cast<QWidget*>(Form.PolarView(0))}) {
            Pages(Form)->setCurrentWidget(Box->parentWidget());
            QCoreApplication::processEvents();
            QVERIFY(Box->focusPolicy() & Qt::TabFocus);
            for (const auto& [Key, Modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier},
                                                 std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
                Box->setFocus();
                bool Opened = false;
                // The timer is armed before the key press because a context menu can run its own
                // event loop until closed. The timer fires inside that loop, checks the popup and
                // closes it.
                QTimer::singleShot(200, [&Opened] {
                    if (auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                        Opened = !Menu->actions().isEmpty();
                        Menu->close();
                    }
                });
                QTest::keyClick(Box, Key, Modifiers);
                // 400 ms is longer than the timer's 200 ms, so the check has run before Opened is
                // read.
                QTest::qWait(400);
                QVERIFY2(Opened, qPrintable(Box->objectName()));
            }
        }
    }

    void MapLabelsOnScreenAndInTheSavedPng() {
        test::TTempDir Dir;
        MakeTree(Dir, 1);
        TFormMain Form(Dir.Path());
        Form.resize(800, 700);
        Form.show();
        WaitForReload(Form);
        Pages(Form)->setCurrentIndex(3);
        QCoreApplication::processEvents();
        TPaintBox* Map = Form.PolarView(0);
        // The map is sized by the shorter side of its box.
        const int Side = std::min(Map->width(), Map->height());
        const QImage Image = Grab(Map);
        // The N label: white on the dark backing just inside the rim.
        const TMapLabel North = PolarMapLabels(false, Side, Map->fontMetrics().height())[0];
        QCOMPARE(North.Text, std::string("N"));
        int White = 0;
        const int H = Map->fontMetrics().height();
        // Searches a window one font height each side of the label horizontally and half a height
        // above and below it.
        for (int Y = int(North.Y) - H / 2; Y <= int(North.Y) + H / 2; ++Y)
            for (int X = int(North.X) - H; X <= int(North.X) + H; ++X)
                White += qGray(Image.pixel(X, Y)) > 200;
        QVERIFY(White > 3);

        QString File = QString::fromStdString(Dir.Path()) + "map.png";
        Form.AskSaveFileName = [&File](const QString&, const QString&, const QString&) {
            return File;
        };
        QAction* Save = nullptr;
        // If several actions match, the loop keeps the last one.
        for (QAction* Action : Map->actions())
            if (Action->text().startsWith("Save map as PNG"))
                Save = Action;
        QVERIFY(Save != nullptr);
        Save->trigger();
        const QImage Saved(File);
        QVERIFY(!Saved.isNull());
        // The map with its colour bar beside it: wider than tall.
        QVERIFY2(Saved.width() > Saved.height(),
                 qPrintable(QString("%1x%2").arg(Saved.width()).arg(Saved.height())));
        int SavedWhite = 0;
        // Label positions in the saved file are recomputed from its height and a font height of
        // 13, then searched within ±10 px horizontally and ±8 px vertically.
        const TMapLabel SavedNorth = PolarMapLabels(false, Saved.height(), 13)[0];
        for (int Y = int(SavedNorth.Y) - 8; Y <= int(SavedNorth.Y) + 8; ++Y)
            for (int X = int(SavedNorth.X) - 10; X <= int(SavedNorth.X) + 10; ++X)
                SavedWhite += qGray(Saved.pixel(X, Y)) > 200;
        QVERIFY(SavedWhite > 3);
    }

    void UnwritableRootIsShownWithOneMessage() {
        // When the variable is set, this process is the unprivileged child: it only checks the
        // tree it was given.
        const QByteArray Given = qgetenv(ReadOnlyTreeVariable);
        if (!Given.isEmpty()) {
            CheckReadOnlyTree(Given.toStdString());
            return;
        }
        test::TTempDir Dir;
        MakeTree(Dir, 2);
        namespace fs = std::filesystem;
        // Readable by everyone, writable by none but its owner.
        for (const auto& Entry : fs::recursive_directory_iterator(Dir.Path()))
            fs::permissions(Entry.path(), Entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
        fs::permissions(Dir.Path(), fs::perms(0755));
        // Without root, mode 0555 stops new files in the root folder. The mode is reset to 0755
        // afterwards, even after a failed check, because QCOMPARE only leaves the helper and the
        // temporary directory must then be removable.
        if (geteuid() != 0) {
            fs::permissions(Dir.Path(), fs::perms(0555));
            CheckReadOnlyTree(Dir.Path());
            fs::permissions(Dir.Path(), fs::perms(0755));
            return;
        }
        // Root writes everywhere: the check runs again as nobody.
        QProcess Child;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(ReadOnlyTreeVariable, QString::fromStdString(Dir.Path()));
        Environment.insert("HOME", QString::fromStdString(Dir.Path()));
        Environment.insert("QT_QPA_PLATFORM", "offscreen");
        Child.setProcessEnvironment(Environment);
        Child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                QCoreApplication::applicationFilePath(),
                                "UnwritableRootIsShownWithOneMessage"});
        // The child must finish within 60 s and exit normally with code 0. Its output is shown on
        // failure.
        QVERIFY(Child.waitForFinished(60000));
        QVERIFY2(Child.exitStatus() == QProcess::NormalExit && Child.exitCode() == 0,
                 Child.readAllStandardOutput() + Child.readAllStandardError());
    }

    void CheckReadOnlyTree(const std::string& Root) {
        TFormMain Form(Root);
        int Errors = 0;
        // Counts error dialogs instead of showing them. Files that cannot be written must not
        // raise any.
        Form.ShowError = [&Errors](const QString&) { ++Errors; };
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Errors, 0);
        QCOMPARE(Form.Antennas().Count(), 2);
        QVERIFY(Form.AntennaTab(1) != nullptr);
        QVERIFY2(Summary(Form).contains("could not be written"), qPrintable(Summary(Form)));
        // No chart file may have been created in the read-only root.
        QVERIFY(!std::filesystem::exists(Root + "ant00-dist.bmp"));
    }

    void QtStandardOptionsAreAccepted() {
        test::TTempDir Dir;
        MakeTree(Dir, 1);
        QProcess Program;
        const QString Picture = QString::fromStdString(Dir.Path()) + "shot.png";
        // VANTREO_PROGRAM_PATH is a macro that names the built program. -platform and -style are
        // Qt's own options and --screenshot belongs to the program; all of them must be accepted
        // together.
        Program.start(VANTREO_PROGRAM_PATH,
                      {"-platform", "offscreen", "-style", "fusion", "--screenshot", Picture,
                       QString::fromStdString(Dir.Path())});
        QVERIFY(Program.waitForFinished(60000));
        QVERIFY2(Program.exitCode() == 0, Program.readAllStandardError());
        QVERIFY(!QImage(Picture).isNull());
    }
};

} // namespace
} // namespace vantreo

// QTEST_MAIN creates the QApplication and runs the test slots. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(vantreo::TViewerTest)
#include "ViewerTest.moc"
