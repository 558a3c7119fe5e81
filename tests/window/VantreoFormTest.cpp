#include "window/VantreoForm.h"
#include "TestSupport.h"
#include "window/PictureExport.h"
#include "window/VersionControls.h"
#include "window/AntennaTabPainter.h"
#include "plots/ChartGeometry.h"
#include "window/ChartPainter.h"
#include "window/ColourBar.h"
#include "window/PaintBox.h"
#include "plots/PolarLabels.h"
#include "plots/PolarLayout.h"
#include "plots/Readout.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QXmlStreamReader>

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

    static QTabWidget* Pages(TFormMain& Form) {
        return Form.findChild<QTabWidget*>("PageControlPlots");
    }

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

    // Runs Action, which asks for a reload, and waits until the window is
    // idle again: the reload runs on a thread of its own.
    template <typename TAction>
    static void AfterReload(TFormMain& Form, TAction Action) {
        QSignalSpy Finished(&Form, &TFormMain::ReloadFinished);
        Action();
        QVERIFY(Finished.wait(10000));
    }

    // The same for a change of the signal range, which draws the maps anew.
    template <typename TAction>
    static void AfterRedraw(TFormMain& Form, TAction Action) {
        QSignalSpy Redrawn(&Form, &TFormMain::MapsRedrawn);
        Action();
        QVERIFY(Redrawn.wait(10000));
    }

    static void Refresh(TFormMain& Form) {
        AfterReload(Form, [&] { Form.findChild<QPushButton*>("ButtonRefresh")->click(); });
    }

    // A folder of passes that give no sample but take a while to read: the
    // reloads of tests that act while one runs last long enough for that.
    // Such tests read without the cache, which would make later reloads quick.
    // Walked first, before any folder a failure may end the walk at.
    static void AddSlowFolder(const test::TTempDir& Dir, const std::string& Folder = "0 slow",
                              std::size_t Samples = 200000) {
        const std::vector<std::pair<double, double>> Low(Samples, {10, 0.5});
        WritePassPair(Dir, Folder + "/Slow", Low);
    }

    // "3 antennas, 3 pass pairs, 6 samples, 0.0 s", what the status bar
    // shows between reloads and read-outs.
    static bool IsSummary(const QString& Text, int Antennas) {
        return QRegularExpression(QString("^%1 antennas?, [0-9,]+ pass pairs?, [0-9,]+ samples?, "
                                          "[0-9]+\\.[0-9] s$")
                                      .arg(Antennas))
            .match(Text)
            .hasMatch();
    }

    static QString Status(TFormMain& Form) {
        return Form.findChild<QStatusBar*>("StatusBar1")->currentMessage();
    }

    static TChartFrame FrameOf(TFormMain& Form, TPaintBox* Box, TChartKind Kind,
                               int PlotMinDb = 0) {
        return ChartLayoutFor(Kind, Box->font(), Box->width(), Box->height(), Form.Antennas(),
                              PlotMinDb, TopOfDbAxis)
            .Frame;
    }

    // The view pixel whose centre lies on the centre of image pixel I.
    static int ViewPixelOf(int I, int ViewSide, int ImageSize) {
        return static_cast<int>((I + 0.5) * ViewSide / ImageSize);
    }

    static int SideOf(const QWidget* View) { return std::min(View->width(), View->height()); }

    // A map side at which the image is drawn at one or two screen pixels per
    // image pixel, or 0 when the ratio allows neither.
    static int WholeZoomSide(qreal Ratio, int Image) {
        for (int Zoom = 1; Zoom <= 2; ++Zoom)
            if (const double Logical = double(Image) * Zoom / Ratio; Logical == std::floor(Logical))
                return static_cast<int>(Logical);
        return 0;
    }

    // Resizes the window until the map has the given side.
    static bool ResizeMapTo(TFormMain& Form, TPaintBox* View, int Side) {
        Form.resize(Form.width() + Side - SideOf(View), Form.height() + Side - SideOf(View));
        return QTest::qWaitFor([&] { return SideOf(View) == Side; });
    }

    // The pointer moved to Pos of Widget, as the widget receives it.
    static void PointAt(QWidget* Widget, QPoint Pos) {
        QMouseEvent Move(QEvent::MouseMove, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Widget, &Move);
    }

    static QAction* ActionOf(QWidget* Box, const QString& Text) {
        for (QAction* Action : Box->actions())
            if (Action->text() == Text)
                return Action;
        return nullptr;
    }

    // The fonts the window is tried with: the design font (8 pt at 96 dpi,
    // 11 pixels) and a large desktop font.
    static QFont DesignFont() {
        QFont Font("MS Sans Serif");
        Font.setPixelSize(11);
        return Font;
    }

    static QFont LargeFont() {
        QFont Font = QApplication::font();
        Font.setPointSize(14);
        return Font;
    }

    static void Settle(TFormMain& Form) {
        for (int Round = 0; Round < 3; ++Round) {
            QCoreApplication::processEvents();
            Form.layout()->activate();
        }
    }

    static QRect InWindow(const QWidget* Widget, const TFormMain& Form) {
        return QRect(Widget->mapTo(&Form, QPoint(0, 0)), Widget->size());
    }

    // The controls a user reads or clicks, visible on the current page.
    static QList<QWidget*> VisibleControls(TFormMain& Form) {
        QList<QWidget*> Controls;
        for (QWidget* W : Form.findChildren<QWidget*>()) {
            if (!W->isVisibleTo(&Form) || qobject_cast<QToolButton*>(W) != nullptr)
                continue;
            if (qobject_cast<QAbstractButton*>(W) || qobject_cast<QLabel*>(W) ||
                qobject_cast<QGroupBox*>(W) || qobject_cast<TPaintBox*>(W) ||
                qobject_cast<QStatusBar*>(W) || qobject_cast<QTabBar*>(W))
                Controls << W;
        }
        return Controls;
    }

    // Checks one window state: returns what is wrong, empty when nothing.
    static QStringList LayoutFaults(TFormMain& Form, const QString& Where) {
        QStringList Faults;
        const auto Fault = [&](const QString& Text) { Faults << Where + ": " + Text; };
        const QRect Screen = Form.screen()->availableGeometry();
        if (!Screen.contains(Form.frameGeometry()))
            Fault(QString("window %1 outside the screen %2")
                      .arg(QDebug::toString(Form.frameGeometry()), QDebug::toString(Screen)));
        const QList<QWidget*> Controls = VisibleControls(Form);
        for (QWidget* W : Controls) {
            const QString Name =
                W->objectName().isEmpty() ? W->metaObject()->className() : W->objectName();
            const QRect R = InWindow(W, Form);
            if (!Form.rect().contains(R))
                Fault(Name + " leaves the window");
            if (R.isEmpty())
                Fault(Name + " has no room");
            if (auto* Label = qobject_cast<QLabel*>(W)) {
                const int Needed = Label->wordWrap() ? Label->heightForWidth(Label->width())
                                                     : Label->sizeHint().height();
                if (Label->height() < Needed ||
                    (!Label->wordWrap() && Label->width() < Label->sizeHint().width()))
                    Fault(Name + " cuts its text");
            } else if (auto* Button = qobject_cast<QAbstractButton*>(W)) {
                if (Button->width() < Button->sizeHint().width() ||
                    Button->height() < Button->sizeHint().height())
                    Fault(Name + " cuts its text");
            } else if (auto* Group = qobject_cast<QGroupBox*>(W)) {
                if (Group->width() < Group->minimumSizeHint().width())
                    Fault(Name + " cuts its title");
            } else if (auto* Bar = qobject_cast<QTabBar*>(W)) {
                for (int I = 0; I < Bar->count(); ++I)
                    if (Bar->tabRect(I).width() <
                        Bar->fontMetrics().horizontalAdvance(Bar->tabText(I)))
                        Fault("tab " + Bar->tabText(I) + " cuts its text");
            }
            for (QWidget* Other : Controls)
                if (Other < W && !W->isAncestorOf(Other) && !Other->isAncestorOf(W) &&
                    R.intersects(InWindow(Other, Form)))
                    Fault(Name + " overlaps " + Other->objectName());
        }
        return Faults;
    }

    // The text a chart draws, as rectangles in its box: none may overlap
    // another or leave the box.
    static QStringList ChartLabelFaults(TFormMain& Form, TPaintBox* Box, TChartKind Kind,
                                        const QString& Where) {
        QStringList Faults;
        const QFontMetrics Metrics(Box->font());
        const TChartLayout Layout = ChartLayoutFor(Kind, Box->font(), Box->width(), Box->height(),
                                                   Form.Antennas(), 0, TopOfDbAxis);
        const TChartScene Scene = ChartScene(Kind, Form.Antennas(), Layout, false, 0);
        QList<QPair<QString, QRect>> Labels;
        const auto Add = [&](const std::string& Text, int Left, int Top) {
            if (!Text.empty()) {
                const QString Q = QString::fromStdString(Text);
                Labels.append(
                    {Q, QRect(Left, Top, Metrics.horizontalAdvance(Q), Metrics.height())});
            }
        };
        for (const TGridLine& Line : Scene.Grid)
            Add(Line.Label, Line.LabelTopLeft.X, Line.LabelTopLeft.Y);
        for (const TTick& Tick : Scene.Ticks)
            Add(Tick.Label,
                CentredLeft(Tick.X, Metrics.horizontalAdvance(QString::fromStdString(Tick.Label))),
                Tick.LabelTop);
        for (const TChartSeries& Series : Scene.Series)
            Add(Series.Name, Series.LegendTopLeft.X, Series.LegendTopLeft.Y);
        for (int I = 0; I < Labels.size(); ++I) {
            if (!Box->rect().contains(Labels[I].second))
                Faults << Where + ": " + Labels[I].first + " leaves " + Box->objectName();
            for (int J = 0; J < I; ++J)
                if (Labels[I].second.intersects(Labels[J].second))
                    Faults << Where + ": " + Labels[I].first + " overlaps " + Labels[J].first;
        }
        return Faults;
    }

private slots:
    void init() { QApplication::setFont(DesignFont()); }

    // Both fonts, at the opening size, the smallest size and maximised on
    // the screen: every page is checked. The scale factor is the test run's
    // (QT_SCALE_FACTOR); the screen is 1280 x 1024.
    void LayoutFitsAtEveryFontAndSize() {
        test::TTempDir Dir;
        for (const char* Name : {"Roof QFH", "Balcony turnstile", "Garden dipole", "Attic"})
            WritePassPair(Dir, std::string(Name) + "/A", {{45, 10}, {90, 20}, {100, 21}});
        QStringList Faults;
        for (const bool Large : {false, true}) {
            QApplication::setFont(Large ? LargeFont() : DesignFont());
            TFormMain Form(Dir.Path());
            Form.show();
            WaitForReload(Form);
            QVERIFY(QTest::qWaitForWindowExposed(&Form));
            const QString Font = Large ? "14 pt" : "design font";
            for (const char* Size : {"default", "minimum", "maximised"}) {
                if (QString(Size) == "minimum")
                    Form.resize(Form.minimumSize());
                else if (QString(Size) == "maximised")
                    Form.showMaximized();
                Settle(Form);
                for (int Page = 0; Page < Pages(Form)->count(); ++Page) {
                    Pages(Form)->setCurrentIndex(Page);
                    Settle(Form);
                    const QString Where = QString("%1, %2 (%3x%4), page %5")
                                              .arg(Font, Size)
                                              .arg(Form.width())
                                              .arg(Form.height())
                                              .arg(Page);
                    Faults << LayoutFaults(Form, Where);
                    if (Page < 3) {
                        const TChartKind Kind = static_cast<TChartKind>(Page);
                        auto* Box = Pages(Form)->widget(Page)->findChild<TPaintBox*>();
                        Faults << ChartLabelFaults(Form, Box, Kind, Where);
                    }
                }
                qInfo("%s, %s: %dx%d (minimum %dx%d, at ease %dx%d)", qPrintable(Font), Size,
                      Form.width(), Form.height(), Form.minimumWidth(), Form.minimumHeight(),
                      Form.minimumSizeHint().width(), Form.minimumSizeHint().height());
            }
        }
        QVERIFY2(Faults.isEmpty(), qPrintable(Faults.join('\n')));
    }

    // A font set on the shown window refits it as the desktop's font does.
    void AFontChangeRefitsTheWindow() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        const QSize Before = Form.minimumSize();
        Form.setFont(LargeFont());
        Settle(Form);
        QVERIFY(Form.minimumWidth() > Before.width());
        QVERIFY(Form.minimumHeight() > Before.height());
        Form.resize(Form.minimumSize());
        Settle(Form);
        QStringList Faults;
        for (int Page = 0; Page < Pages(Form)->count(); ++Page) {
            Pages(Form)->setCurrentIndex(Page);
            Settle(Form);
            Faults << LayoutFaults(Form, QString("page %1").arg(Page));
        }
        QVERIFY2(Faults.isEmpty(), qPrintable(Faults.join('\n')));
        QCOMPARE(Form.ScaleView(0)->font(), Form.font());
    }

    // Each tab is clicked where the bar shows it, after the scroll arrows
    // have brought it into view; it becomes current, shows whole and is not
    // empty. The keyboard walks the same tabs.
    void EveryAntennaTabCanBeMadeCurrent() {
        for (const int Count : {4, 12}) {
            test::TTempDir Dir;
            for (int I = 0; I < Count; ++I)
                WritePassPair(Dir, "Antenna number " + std::to_string(I + 10) + "/A", {{10, 20}});
            TFormMain Form(Dir.Path());
            Form.show();
            WaitForReload(Form);
            QTabBar* Bar = Pages(Form)->tabBar();
            QCOMPARE(Bar->count(), 3 + Count);
            const auto Arrow = [&](Qt::ArrowType Type) -> QToolButton* {
                for (QToolButton* B : Bar->findChildren<QToolButton*>())
                    if (B->arrowType() == Type && B->isVisible())
                        return B;
                return nullptr;
            };
            for (int Tab = 0; Tab < Bar->count(); ++Tab) {
                // Scroll with the arrows until the tab is in view.
                for (int Clicks = 0; Clicks < 40; ++Clicks) {
                    const QRect R = Bar->tabRect(Tab);
                    QToolButton* Right = Arrow(Qt::RightArrow);
                    const int Visible = Right != nullptr ? Right->x() : Bar->width();
                    if (R.left() >= 0 && R.right() < Visible)
                        break;
                    QToolButton* Towards = Arrow(R.left() < 0 ? Qt::LeftArrow : Qt::RightArrow);
                    QVERIFY2(Towards != nullptr && Towards->isEnabled(), "no arrow to scroll");
                    QTest::mouseClick(Towards, Qt::LeftButton);
                }
                QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(Tab).center());
                QCOMPARE(Pages(Form)->currentIndex(), Tab);
                const QRect R = Bar->tabRect(Tab);
                QToolButton* Right = Arrow(Qt::RightArrow);
                QVERIFY(R.left() >= 0);
                QVERIFY(R.right() < (Right != nullptr ? Right->x() : Bar->width()));
                // Not empty: an antenna page's map shows its image.
                if (Tab >= 3) {
                    TPaintBox* Map = Form.PolarView(Tab - 3);
                    QVERIFY(Map->isVisible() && SideOf(Map) >= SmallestMapSide);
                    QCOMPARE(Map->grab().toImage().pixel(2, 2), qRgb(0, 0, 0));
                }
            }
            // The keyboard: Left to the first tab, then Right to the last.
            Bar->setFocus();
            for (int I = 0; I < Bar->count(); ++I)
                QTest::keyClick(Bar, Qt::Key_Left);
            QCOMPARE(Pages(Form)->currentIndex(), 0);
            for (int I = 1; I < Bar->count(); ++I) {
                QTest::keyClick(Bar, Qt::Key_Right);
                QCOMPARE(Pages(Form)->currentIndex(), I);
                QVERIFY(Pages(Form)->currentWidget()->findChild<TPaintBox*>() != nullptr);
            }
            QTest::keyClick(Bar, Qt::Key_Right);
            QCOMPARE(Pages(Form)->currentIndex(), Bar->count() - 1);
        }
    }

    void TheCurrentAntennaPageSurvivesReloads() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        Pages(Form)->setCurrentWidget(Form.AntennaTab(1)); // beta
        Form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form));
        // The accelerator clicks the button as the eye can follow it.
        AfterReload(Form, [&] {
            QTest::keySequence(Pages(Form)->currentWidget(), QKeySequence("Alt+R"));
        });
        QCOMPARE(Form.ReloadsRun(), 2);
        QCOMPARE(Pages(Form)->tabText(Pages(Form)->currentIndex()), QString("beta"));
        AfterRedraw(Form,
                    [&] { Form.findChild<QRadioButton*>("RadioGroupGoodSignalItem1")->click(); });
        QCOMPARE(Pages(Form)->tabText(Pages(Form)->currentIndex()), QString("beta"));
        // Found by name: with a new antenna before it, beta moves one page on.
        WritePassPair(Dir, "Aardvark/A", {{10, 20}});
        Refresh(Form);
        QCOMPARE(Pages(Form)->tabText(Pages(Form)->currentIndex()), QString("beta"));
        QCOMPARE(Pages(Form)->currentIndex(), 5);
        // A page picked while the reload runs is where the user stays.
        Pages(Form)->setCurrentWidget(Form.AntennaTab(2));
        QTimer Picker;
        connect(&Picker, &QTimer::timeout, &Form, [&] {
            if (Form.Reloading() && Pages(Form)->currentIndex() != 0)
                Pages(Form)->setCurrentIndex(0);
        });
        Picker.start(0);
        Refresh(Form);
        Picker.stop();
        QCOMPARE(Pages(Form)->currentIndex(), 0);
        // A chart page stays current as well.
        Pages(Form)->setCurrentIndex(1);
        Refresh(Form);
        QCOMPARE(Pages(Form)->currentIndex(), 1);
    }

    // A name too long for the legend is shortened, and its tooltip names it.
    void LegendNamesALongNameInATooltip() {
        test::TTempDir Dir;
        const std::string Long = "A very long antenna name that no legend has room for";
        WritePassPair(Dir, Long + "/A", {{10, 20}});
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        auto* Box = Form.findChild<TPaintBox*>("PaintBoxDistance");
        const TChartLayout Layout =
            ChartLayoutFor(TChartKind::ckDistance, Box->font(), Box->width(), Box->height(),
                           Form.Antennas(), 0, TopOfDbAxis);
        QVERIFY(Layout.Legend.at(0).Elided());
        const QPoint At(Layout.Legend[0].TopLeft.X + 3, Layout.Legend[0].TopLeft.Y + 3);
        QHelpEvent Help(QEvent::ToolTip, At, Box->mapToGlobal(At));
        QApplication::sendEvent(Box, &Help);
        QTRY_COMPARE(QToolTip::text(), QString::fromStdString(Long));
        QToolTip::hideText();
    }

    void EveryAntennaHasTheSameColourBar() {
        test::TTempDir Dir;
        MakeTree(Dir);
        WritePassPair(Dir, "delta/A", {{10, 20}});
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        QImage Bars[2];
        for (const int N : {0, 2}) {
            Pages(Form)->setCurrentWidget(Form.AntennaTab(N));
            Settle(Form);
            Bars[N / 2] = Form.ScaleView(N)->grab().toImage();
        }
        QVERIFY(!Bars[0].isNull());
        QCOMPARE(Bars[0], Bars[1]);
        QCOMPARE(Form.ScaleView(0)->font(), Form.font());
    }

    // A cell under the pointer at the opening size is named the same when
    // the pointer is on it in the maximised window.
    void TheReadoutFollowsTheMapAtAnySize() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        Pages(Form)->setCurrentIndex(3);
        TPaintBox* View = Form.PolarView(0);
        // The view pixel nearest the centre of image pixel I, and the image
        // pixel the map shows there: the two differ only where a shrunk map
        // leaves image pixels out.
        const auto Probe = [&](int I, int Image) {
            const int V = ViewPixelOf(I, SideOf(View), Image);
            return std::pair{V, PolarViewToImage(V, SideOf(View), Image).value_or(-1)};
        };
        const std::pair<int, int> Cells[] = {{200, 200}, {60, 180}, {330, 77}, {123, 321}};
        QStringList Seen[2];
        QList<QPair<int, int>> Shown[2];
        for (const bool Maximised : {false, true}) {
            if (Maximised) {
                const int Before = SideOf(View);
                Form.showMaximized();
                QTRY_VERIFY(SideOf(View) > Before);
            }
            for (const bool ByElevation : {false, true}) {
                Form.findChild<QRadioButton*>(ByElevation ? "RadioGroupPolarItem1"
                                                          : "RadioGroupPolarItem0")
                    ->click();
                const int Image = ByElevation ? 360 : 401;
                for (const auto& [Ix, Iy] : Cells) {
                    const auto [X, ShownX] = Probe(Ix, Image);
                    const auto [Y, ShownY] = Probe(Iy, Image);
                    PointAt(View, QPoint(X, Y));
                    Seen[Maximised] << Status(Form);
                    Shown[Maximised] << qMakePair(ShownX, ShownY);
                }
            }
        }
        QVERIFY(!Seen[0].contains(QString()));
        int Compared = 0;
        for (int I = 0; I < Seen[0].size(); ++I)
            if (Shown[0][I] == Shown[1][I]) {
                QCOMPARE(Seen[1][I], Seen[0][I]);
                ++Compared;
            }
        QVERIFY(Compared >= 4);
    }

    void CaptionAndTabsBeforeTheFirstReload() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        QCOMPARE(Form.windowTitle(), QString("WX satellite antenna response plot - V") +
                                         QString::fromUtf8(test::ProjectVersion));
        // No hidden pages wait in the tab bar.
        QCOMPARE(VisibleTabs(Form), (QStringList{" Distance ", "Elevation ", " Azimuth "}));
        QCOMPARE(Pages(Form)->count(), 3);
        QVERIFY(Form.AntennaTab(0) == nullptr);
        // The design size with the design font and the row of the range
        // under the pages, centred, and resizable.
        const int RangeRow = Form.findChild<QLayout*>("LayoutRangeRow")->sizeHint().height();
        QCOMPARE(Form.size(), QSize(564, 547 + RangeRow));
        const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(std::abs(Form.geometry().center().x() - Screen.center().x()) <= 1);
        QVERIFY(Form.minimumSize().width() < 564 && Form.minimumSize().height() < 547);
        QVERIFY(Form.maximumSize().width() > Screen.width());
        // The page of every antenna, named and tagged with its number.
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Pages(Form)->count(), 6);
        for (int N = 0; N < 3; ++N) {
            QCOMPARE(Pages(Form)->widget(3 + N), Form.AntennaTab(N));
            QCOMPARE(Form.PolarView(N)->Tag(), N);
            QCOMPARE(Form.ScaleView(N)->Tag(), N);
        }
        QVERIFY(Form.AntennaTab(3) == nullptr);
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
        // The status bar sums the reload up.
        QVERIFY2(IsSummary(Status(Form), 3), qPrintable(Status(Form)));
        QVERIFY(std::filesystem::exists(Dir.Path() + "gamma-horiz.dat"));

        // Refresh: the same antennas and statistics.
        const auto Sums = Form.Antennas().Items(2).AzSnrSum;
        QTest::mouseClick(Form.findChild<QPushButton*>("ButtonRefresh"), Qt::LeftButton);
        QCOMPARE(Form.ReloadsRun(), 2);
        QCOMPARE(Form.Antennas().Count(), 3);
        QCOMPARE(Form.Antennas().Items(2).AzSnrSum, Sums);
    }

    // The choice is on at first and remembered from one window to the next.
    void WatchForNewPassesIsOnAtFirstAndRemembered() {
        test::TTempDir Dir;
        const auto WatchBox = [](TFormMain& Form) {
            return Form.findChild<QCheckBox*>("CheckBoxWatch");
        };
        {
            TFormMain Form(Dir.Path(), false, true);
            QVERIFY(WatchBox(Form)->isChecked());
            QCOMPARE(WatchBox(Form)->text(), QString("Watch for new passes"));
            WatchBox(Form)->click();
        }
        {
            TFormMain Form(Dir.Path(), false, true);
            QVERIFY(!WatchBox(Form)->isChecked());
            WatchBox(Form)->click();
        }
        TFormMain Form(Dir.Path(), false, true);
        QVERIFY(WatchBox(Form)->isChecked());
        // A window that remembers nothing watches.
        TFormMain Plain(Dir.Path());
        QVERIFY(WatchBox(Plain)->isChecked());
    }

    // Passes appear in a watched tree: one reload, once they have been quiet,
    // and the page shown stays shown although a new antenna now comes first.
    void AWatchedTreeReloadsOnceNewPassesAreQuietAndKeepsThePage() {
        test::TTempDir Dir;
        MakeTree(Dir);
        test::AgeFiles(Dir.Path());
        TFormMain Form(Dir.Path());
        Form.WatchTimings = {std::chrono::milliseconds(20), std::chrono::milliseconds(400)};
        Form.show();
        WaitForReload(Form);
        Pages(Form)->setCurrentIndex(static_cast<int>(VisibleTabs(Form).indexOf("beta")));
        const std::int64_t Samples = Form.Antennas().Items(2).SampleCount;

        WritePassPair(Dir, "gamma/B", {{10, 20}});
        WritePassPair(Dir, "Aardvark/A", {{10, 20}});
        WaitForReload(Form);
        QCOMPARE(Form.ReloadsRun(), 2);
        QCOMPARE(VisibleTabs(Form), (QStringList{" Distance ", "Elevation ", " Azimuth ",
                                                 "Aardvark", "Alpha", "beta", "gamma"}));
        QCOMPARE(Pages(Form)->tabText(Pages(Form)->currentIndex()), QString("beta"));
        QCOMPARE(Form.Antennas().Items(3).SampleCount, Samples + 1);
        // Quiet from now on: no further reload.
        QTest::qWait(1000);
        QCOMPARE(Form.ReloadsRun(), 2);

        // Not watching: new passes wait for "Refresh".
        Form.findChild<QCheckBox*>("CheckBoxWatch")->click();
        WritePassPair(Dir, "gamma/C", {{10, 20}});
        QTest::qWait(1000);
        QCOMPARE(Form.ReloadsRun(), 2);
        Form.findChild<QCheckBox*>("CheckBoxWatch")->click();
    }

    // The signal range draws the grids held anew, maps and files, exactly as
    // a reload with that range draws them, without reading the tree.
    void SignalRangeRedrawsAsAReloadWouldAndAllDataGivesTheFirstImagesAgain() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        const std::vector<std::string> Files = {"Alpha-elev.bmp", "Alpha-dist.bmp", "beta-elev.bmp",
                                                "Alpha-horiz.dat"};
        std::vector<std::string> First;
        First.reserve(Files.size());
        for (const std::string& File : Files)
            First.push_back(test::ReadWholeFile(Dir.Path() + File));
        const QImage AllData = Form.PolarView(0)->grab().toImage();
        AfterRedraw(Form,
                    [&] { Form.findChild<QRadioButton*>("RadioGroupGoodSignalItem1")->click(); });
        QCOMPARE(Form.ReloadsRun(), 1);
        QVERIFY(test::ReadWholeFile(Dir.Path() + "Alpha-elev.bmp") != First[0]);
        QVERIFY(Form.PolarView(0)->grab().toImage() != AllData);
        // What a reload with the low-noise range writes, byte for byte.
        std::vector<std::string> Redrawn1;
        Redrawn1.reserve(Files.size());
        for (const std::string& File : Files)
            Redrawn1.push_back(test::ReadWholeFile(Dir.Path() + File));
        Refresh(Form);
        QCOMPARE(Form.ReloadsRun(), 2);
        for (std::size_t I = 0; I < Files.size(); ++I)
            QCOMPARE(test::ReadWholeFile(Dir.Path() + Files[I]), Redrawn1[I]);
        AfterRedraw(Form,
                    [&] { Form.findChild<QRadioButton*>("RadioGroupGoodSignalItem0")->click(); });
        QCOMPARE(Form.ReloadsRun(), 2);
        for (std::size_t I = 0; I < Files.size(); ++I)
            QCOMPARE(test::ReadWholeFile(Dir.Path() + Files[I]), First[I]);
        QCOMPARE(Form.PolarView(0)->grab().toImage(), AllData);
        // Smooth repaints the azimuth chart only and reloads nothing.
        Form.findChild<QCheckBox*>("CheckBoxSmoothAz")->click();
        QCOMPARE(Form.ReloadsRun(), 2);
    }

    void PolarModeKeepsTheSquareAndChangesTheHint() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        const QRect Map = Form.PolarView(0)->geometry();
        const QRect Bar = Form.ScaleView(0)->geometry();
        QCOMPARE(Map.width(), Map.height());
        QCOMPARE(Bar.left(), Map.right() + 1 + MapToBarGap);
        QCOMPARE(Form.PolarView(0)->toolTip(),
                 QString("Plot of SNR as colour versus azimuth angle and distance. \n"
                         "Radial grid lines are at 500km intervals.\n"
                         "Brighter is better, and yellow/white is \"noise free\"."));
        Form.findChild<QRadioButton*>("RadioGroupPolarItem1")->click();
        for (int N = 0; N < 3; ++N) {
            QCOMPARE(Form.PolarView(N)->geometry(), Map);
            QCOMPARE(Form.ScaleView(N)->geometry(), Bar);
        }
        QCOMPARE(Form.PolarView(1)->toolTip(),
                 QString::fromUtf8("Plot of SNR as colour versus azimuth angle and elevation. \n"
                                   "Radial grid lines are at 10\u00B0 intervals.\n"
                                   "Brighter is better, and yellow/white is \"noise free\"."));
        Form.findChild<QRadioButton*>("RadioGroupPolarItem0")->click();
        QVERIFY(Form.PolarView(2)->toolTip().contains("500km"));
        QCOMPARE(Form.ReloadsRun(), 1);
    }

    void TheScaleShowsTheSixBands() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        Pages(Form)->setCurrentIndex(3);
        auto* Bar = static_cast<TColourBar*>(Form.ScaleView(0));
        const TColourBarLayout& Layout = Bar->Layout();
        const QImage Scale = Bar->grab().toImage();
        const qreal Ratio = Bar->devicePixelRatioF();
        const auto At = [&](double X, double Y) {
            return Scale.pixel(int(X * Ratio), int(Y * Ratio));
        };
        const std::pair<int, QRgb> Bands[] = {{15, qRgb(0, 0, 204)},     {19, qRgb(0, 0, 204)},
                                              {20, qRgb(0, 102, 153)},   {25, qRgb(0, 153, 0)},
                                              {30, qRgb(204, 204, 102)}, {35, qRgb(255, 255, 153)},
                                              {40, qRgb(255, 255, 255)}, {43, qRgb(255, 255, 255)}};
        for (const auto& [Db, Colour] : Bands) {
            const TColourBand& Band = Layout.Bands[static_cast<std::size_t>(Db - 15)];
            QCOMPARE(At(Band.Left + Band.Width / 2, Band.Top + Band.Height / 2), Colour);
        }
        const TColourBand& Last = Layout.Bands.back();
        QCOMPARE(At(Last.Left + Last.Width / 2, Last.Top + Last.Height + 2), qRgb(0, 0, 0));
        QCOMPARE(At(Layout.Bands[0].Left + 1, Layout.Bands[0].Top - 2), qRgb(0, 0, 0));
        const TColourBarTick& Tick = Layout.Ticks[0];
        // Ticks are whole pixels thick, about their row.
        const int Thickness = std::max(1, int(std::lround(Layout.Zoom)));
        const double TickTop = static_cast<double>(std::lround(Tick.Y - (Thickness - 1) / 2.0));
        QCOMPARE(At((Tick.Left + Tick.Right) / 2, TickTop + Thickness / 2.0), qRgb(192, 192, 192));
        // In elevation mode the centre pixel shows the zenith sample of Alpha
        // (20 dB, steel blue), and so does the cell of azimuth 270, elevation 30:
        // single cells, seen exactly with sharp pixels.
        Form.findChild<QRadioButton*>("RadioGroupPolarItem1")->click();
        TPaintBox* View = Form.PolarView(0);
        const int Side = WholeZoomSide(Ratio, 360);
        // Not every ratio has a whole-number zoom that fits this screen.
        if (Side == 0 || !ResizeMapTo(Form, View, Side))
            return;
        const QImage Polar = View->grab().toImage();
        const auto Shown = [&](int Ix, int Iy) {
            return Polar.pixel(int((Ix + 0.5) * Side / 360 * Ratio),
                               int((Iy + 0.5) * Side / 360 * Ratio));
        };
        QCOMPARE(Shown(180, 180), qRgb(0, 102, 153));
        QCOMPARE(Shown(60, 180), qRgb(0, 102, 153));
    }

    void ARefreshDuringAReloadRunsOnceAfterIt() {
        test::TTempDir Dir;
        MakeTree(Dir);
        AddSlowFolder(Dir);
        TFormMain Form(Dir.Path());
        Form.SetCacheEnabled(false);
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
        AfterReload(Form, [&] { Refresh->click(); });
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

    // A signal range chosen while a reload runs that then fails is still
    // read with: the radio button never shows a choice the antennas lack.
    void AChoiceMadeDuringAFailedReloadStillRuns() {
        test::TTempDir Dir;
        MakeTree(Dir);
        AddSlowFolder(Dir);
        Dir.Write("delta/Xpass.dat", "NOAA 19\nt 1 20\n");
        Dir.Write("delta/Xtelem.dat", "1 f 12000 350\n");
        TFormMain Form(Dir.Path());
        Form.SetCacheEnabled(false);
        QStringList Messages;
        Form.ShowError = [&](const QString& Message) { Messages << Message; };
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Messages.size(), 1);
        auto* LowNoise = Form.findChild<QRadioButton*>("RadioGroupGoodSignalItem1");
        QTimer Chooser;
        connect(&Chooser, &QTimer::timeout, &Form, [&] {
            if (Form.Reloading() && !LowNoise->isChecked())
                LowNoise->click();
        });
        Chooser.start(0);
        Refresh(Form);
        Chooser.stop();
        QVERIFY(LowNoise->isChecked());
        QCOMPARE(Form.ReloadsRun(), 3);
        // Said once, after the reload that ran last.
        QCOMPARE(Messages.size(), 2);
        // The grids of a failed reload are not drawn anew: the tree is read.
        AfterReload(Form,
                    [&] { Form.findChild<QRadioButton*>("RadioGroupGoodSignalItem0")->click(); });
        QCOMPARE(Form.ReloadsRun(), 4);
        QCOMPARE(Messages.size(), 3);
    }

    // A folder that cannot be read is named once after the reload, and the
    // antennas around it are all there.
    void AFolderThatCannotBeReadIsNamedOnceAfterTheReload() {
        test::TTempDir Dir;
        WritePassPair(Dir, "a/A", {{10, 20}});
        // Folder a takes a while (a tenth of a second and more), so that c
        // goes while a is read.
        AddSlowFolder(Dir, "a", 2000000);
        WritePassPair(Dir, "b/A", {{10, 20}});
        WritePassPair(Dir, "c/A", {{10, 20}});
        TFormMain Form(Dir.Path());
        Form.SetCacheEnabled(false);
        QStringList Messages;
        Form.ShowError = [&](const QString& Message) { Messages << Message; };
        // Folder c goes once the walk has listed the root and reads folder a.
        QTimer Remover;
        connect(&Remover, &QTimer::timeout, &Form, [&] {
            if (Status(Form).contains(QString::fromStdString(" " + Dir.Path() + "a/")))
                std::filesystem::remove_all(Dir.Path() + "c");
        });
        Remover.start(0);
        Form.show();
        WaitForReload(Form);
        Remover.stop();
        QCOMPARE(VisibleTabs(Form),
                 (QStringList{" Distance ", "Elevation ", " Azimuth ", "a", "b"}));
        QCOMPARE(Messages,
                 QStringList{QString::fromStdString(
                     "This folder could not be read; antennas in or below it are missing:\n\n" +
                     Dir.Path() + "c/: cannot open the folder: No such file or directory")});
    }

    // A name with control characters and markup draws as text: the chart's
    // SVG stays well-formed XML.
    void ChartSvgHoldsAnyNameAsText() {
        TAntennaList Antennas;
        auto Record = std::make_unique<TAntennaData>();
        Record->Name = "a\x01\x1B<b>&\"'\n\x7F]]>";
        Record->AddSample(100, 10, 350);
        Record->AddSample(200, 45, 350);
        Antennas.Add(std::move(Record));
        for (const TChartKind Kind :
             {TChartKind::ckDistance, TChartKind::ckElevation, TChartKind::ckAzimuth}) {
            TChartPicture Chart;
            Chart.Kind = Kind;
            QXmlStreamReader Svg(ChartSvg(Chart, Antennas));
            QString Texts;
            while (!Svg.atEnd())
                if (Svg.readNext() == QXmlStreamReader::Characters)
                    Texts += Svg.text();
            QVERIFY2(!Svg.hasError(), qPrintable(Svg.errorString()));
            QVERIFY2(Texts.contains("a?\?<b>&\"'?\?]]>"), qPrintable(Texts));
        }
    }

    void AntennasBeyondTheTenthGetTabsOfTheirOwn() {
        test::TTempDir Dir;
        for (int I = 0; I < 12; ++I)
            WritePassPair(Dir, "ant" + std::string(I < 10 ? "0" : "") + std::to_string(I) + "/A",
                          {{10, 20}});
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Form.Antennas().Count(), 12);
        QCOMPARE(VisibleTabs(Form).size(), 15);
        QCOMPARE(VisibleTabs(Form).last(), QString("ant11"));
        QCOMPARE(Form.PolarView(11)->Tag(), 11);
    }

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
            const TChartKind Kind = QString(Name) == "PaintBoxDistance"    ? TChartKind::ckDistance
                                    : QString(Name) == "PaintBoxElevation" ? TChartKind::ckElevation
                                                                           : TChartKind::ckAzimuth;
            const TChartFrame Frame = FrameOf(Form, Box, Kind);
            // Pixels as the screen has them; the probes below are in logical
            // pixels, which at a whole-number ratio are blocks of these.
            const qreal Ratio = Box->devicePixelRatioF();
            const QImage Device = Box->grab().toImage();
            const QImage Image =
                Device.scaled(Box->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            if (Ratio != std::floor(Ratio))
                QSKIP("curve pixels are probed at whole-number ratios");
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
            const int SecondCurve = CountIn(Second, 0, Frame.LegendX);
            if (QString(Name) == "PaintBoxAzimuth")
                QCOMPARE(SecondCurve, 0);
            else
                QVERIFY(SecondCurve > 0);
        }
    }

    void VersionControlsShowTheProgramsOwnBlock() {
        TVersionInfoResource VI;
        VI.Loaded();
        TQtVersionListView List;
        {
            TQtVersionLabel Label;
            VI.SetVersionLabel(&Label);
            QCOMPARE(Label.text(), QString::fromUtf8(test::ProjectVersion));
            VI.SetVersionListView(&List);
            QCOMPARE(List.headerItem()->text(0), QString("Resource"));
            QCOMPARE(List.headerItem()->text(1), QString("Value"));
            QStringList Captions;
            for (int I = 0; I < List.topLevelItemCount(); ++I)
                Captions << List.topLevelItem(I)->text(0);
            // The linked label shows the file version, so the list leaves it out.
            QVERIFY(!Captions.contains("File Version"));
            QCOMPARE(Captions.first(), QString("Product Name"));
            QCOMPARE(List.topLevelItem(1)->text(1), QString::fromStdString(test::ProductVersion()));
        }
        // The label is gone: the component forgot it and goes on working.
        QVERIFY(VI.VersionLabel() == nullptr);
        VI.SetFilename("");
        QVERIFY(List.topLevelItemCount() > 0);
    }

    void NameWithAmpersandShowsLiterally() {
        test::TTempDir Dir;
        WritePassPair(Dir, "R&D/A", {{10, 20}});
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        QCOMPARE(Pages(Form)->tabText(3), QString("R&&D"));
    }
    void PointerReadoutsFollowThePolarModeAndClearOnLeaving() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        // Alpha: 20 dB at the zenith and at azimuth 270, elevation 30.
        Pages(Form)->setCurrentIndex(3);
        TPaintBox* View = Form.PolarView(0);
        const int Side = SideOf(View);
        PointAt(View, QPoint(ViewPixelOf(200, Side, 401), ViewPixelOf(200, Side, 401)));
        QCOMPARE(Status(Form),
                 QString::fromUtf8("Azimuth 0.0\u00B0, distance 0 km: best SNR 20 dB"));
        PointAt(View, QPoint(ViewPixelOf(200, Side, 401), ViewPixelOf(10, Side, 401)));
        QCOMPARE(Status(Form), QString::fromUtf8("Azimuth 0.0\u00B0, distance 2850 km: no sample"));

        Form.findChild<QRadioButton*>("RadioGroupPolarItem1")->click();
        PointAt(View, QPoint(ViewPixelOf(60, Side, 360), ViewPixelOf(180, Side, 360)));
        QCOMPARE(Status(Form),
                 QString::fromUtf8("Azimuth 270.0\u00B0, elevation 30.0\u00B0: best SNR 20 dB"));
        PointAt(View, QPoint(ViewPixelOf(180, Side, 360), ViewPixelOf(90, Side, 360)));
        QCOMPARE(Status(Form),
                 QString::fromUtf8("Azimuth 0.0\u00B0, elevation 45.0\u00B0: no sample"));
        QEvent Leave(QEvent::Leave);
        QApplication::sendEvent(View, &Leave);
        QVERIFY2(IsSummary(Status(Form), 3), qPrintable(Status(Form)));
    }

    // At a whole-number zoom every screen pixel shows the image pixel the
    // read-out names.
    void TheMapShowsTheCellsTheReadoutNames() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        Pages(Form)->setCurrentIndex(3);
        TPaintBox* View = Form.PolarView(0);
        const qreal Ratio = View->devicePixelRatioF();
        const int Side = WholeZoomSide(Ratio, 401);
        if (Side == 0)
            QSKIP("no whole-number zoom fits at this ratio");
        QVERIFY(ResizeMapTo(Form, View, Side));
        const QImage Shown = View->grab().toImage();
        QCOMPARE(Shown.width() % 401, 0);
        const QImage Image = ToQImage(Form.Images(0).Distance);
        QImage Pixels = Shown.scaled(401, 401, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .convertToFormat(QImage::Format_RGB32);
        Pixels.setDevicePixelRatio(1);
        // The compass and ring labels cover a few cells; the rest is the image.
        QImage Expected = Image.convertToFormat(QImage::Format_RGB32);
        const QFontMetrics Metrics(View->font());
        const double ToImage = 401.0 / Side;
        for (const TMapLabel& Label : PolarMapLabels(false, Side, Metrics.height())) {
            QRectF Box(0, 0, Metrics.horizontalAdvance(QString::fromStdString(Label.Text)) + 8,
                       Metrics.height() + 4);
            Box.moveCenter(QPointF(Label.X, Label.Y));
            const QRect Covered(
                QPoint(int(Box.left() * ToImage) - 1, int(Box.top() * ToImage) - 1),
                QPoint(int(Box.right() * ToImage) + 1, int(Box.bottom() * ToImage) + 1));
            for (QImage* Picture : {&Pixels, &Expected}) {
                QPainter Blank(Picture);
                Blank.fillRect(Covered, Qt::magenta);
            }
        }
        QCOMPARE(Pixels, Expected);
    }

    void ChartReadoutNamesTheNearestCurve() {
        test::TTempDir Dir;
        MakeTree(Dir);
        TFormMain Form(Dir.Path());
        Form.show();
        WaitForReload(Form);
        auto* Box = Form.findChild<TPaintBox*>("PaintBoxElevation");
        Pages(Form)->setCurrentWidget(Box->parentWidget());
        const TChartFrame Frame = FrameOf(Form, Box, TChartKind::ckElevation);
        // At 15 degrees only gamma (33 dB over 10 to 21 degrees) has a curve.
        const int X = ElevationToX(Frame.Left, Frame.Right, 15);
        QTest::mouseMove(Box, QPoint(X, Frame.Top + 2));
        QVERIFY2(Status(Form).startsWith("Elevation 1"), qPrintable(Status(Form)));
        QVERIFY2(Status(Form).endsWith(": gamma 33.0 dB"), qPrintable(Status(Form)));
        QTest::mouseMove(Box, QPoint(Frame.Right + 5, Frame.Top + 2)); // the legend
        QVERIFY2(IsSummary(Status(Form), 3), qPrintable(Status(Form)));
    }

    void NoReadoutWhileAReloadRuns() {
        test::TTempDir Dir;
        MakeTree(Dir);
        AddSlowFolder(Dir);
        TFormMain Form(Dir.Path());
        Form.SetCacheEnabled(false);
        Form.show();
        WaitForReload(Form);
        auto* Box = Form.findChild<TPaintBox*>("PaintBoxDistance");
        QStringList Seen;
        QTimer Mover;
        connect(&Mover, &QTimer::timeout, &Form, [&] {
            // Moving the pointer runs events, among them perhaps the end of
            // the reload: only what it showed while the reload ran counts.
            if (Form.Reloading()) {
                QTest::mouseMove(Box, QPoint(200, 100 + int(Seen.size())));
                if (Form.Reloading())
                    Seen << Status(Form);
            }
        });
        Mover.start(0);
        Refresh(Form);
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
        QCOMPARE(Suggested.last(), QString::fromStdString(Dir.Path() + "beta-dist.png"));
        // The map at its own size with the colour bar beside it.
        QCOMPARE(QImage(Answer).height(), 401);
        QVERIFY(QImage(Answer).width() > 401 + MapToBarGap);

        Answer = Out + "h.csv";
        ActionOf(Polar, Ellipsis("Export horizon"))->trigger();
        const QStringList Csv = QString::fromStdString(test::ReadWholeFile(Answer.toStdString()))
                                    .split('\n', Qt::SkipEmptyParts);
        QCOMPARE(Csv.size(), 361);
        QCOMPARE(Csv[176], QString("175,45,1,1"));
        QVERIFY(Status(Form).contains("recommended minimum elevation: 45"));
        Answer = Out + "h.txt";
        ActionOf(Polar, Ellipsis("Export horizon"))->trigger();
        QVERIFY(test::ReadWholeFile(Answer.toStdString())
                    .starts_with("# Measured horizon of antenna: beta\n"));

        Answer = Out + "grid.csv";
        ActionOf(Polar, Ellipsis("Export data as CSV"))->trigger();
        QCOMPARE(QString::fromStdString(test::ReadWholeFile(Answer.toStdString())).split('\n')[0],
                 QString("x,y,azimuth_deg,distance_km,best_snr_db"));

        Answer = Out + "chart.png";
        ActionOf(Chart, Ellipsis("Save chart as PNG"))->trigger();
        // At the size the batch mode draws, whatever the window's size.
        QCOMPARE(QImage(Answer).size(), QSize(505, 257));
        Answer = Out + "chart.svg";
        ActionOf(Chart, Ellipsis("Save chart as SVG"))->trigger();
        QXmlStreamReader Svg(QByteArray::fromStdString(test::ReadWholeFile(Answer.toStdString())));
        QStringList Elements;
        while (!Svg.atEnd())
            if (Svg.readNext() == QXmlStreamReader::StartElement)
                Elements << Svg.name().toString();
        QVERIFY2(!Svg.hasError(), qPrintable(Svg.errorString()));
        QCOMPARE(Elements.value(0), QString("svg"));
        QVERIFY(Elements.contains("text") || Elements.contains("path"));
        Answer = Out + "az.csv";
        ActionOf(Chart, Ellipsis("Export data as CSV"))->trigger();
        QCOMPARE(QString::fromStdString(test::ReadWholeFile(Answer.toStdString())).count('\n'),
                 1 + 3 * 360);

        // Cancelled: nothing written. A folder that is not there: the message names the file.
        Answer.clear();
        ActionOf(Chart, Ellipsis("Save chart as PNG"))->trigger();
        Answer = QString::fromStdString(Dir.Path()) + "missing/chart.png";
        ActionOf(Chart, Ellipsis("Save chart as PNG"))->trigger();
        QCOMPARE(Errors.size(), 1);
        QVERIFY2(Errors[0].contains(Answer), qPrintable(Errors[0]));
        QVERIFY(!std::filesystem::exists(Answer.toStdString()));
    }
};

} // namespace
} // namespace vantreo

QTEST_MAIN(vantreo::TFormMainTest)
#include "VantreoFormTest.moc"
