// Opens the window on a tree, waits for the first reload, then changes the
// " Signal range " back and forth and reports how long each change takes
// until the maps are drawn anew: the reload (through the cache when it is
// warm) and the repaint it asks for.
//   vantreo_bench_window ROOT [CHANGES]
#include "window/VantreoForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

int main(int Argc, char** Argv) {
    if (Argc < 2) {
        std::fprintf(stderr, "usage: %s ROOT [CHANGES]\n", Argv[0]);
        return 2;
    }
    QApplication Application(Argc, Argv);
    std::string Root = Argv[1];
    if (Root.back() != '/')
        Root += '/';
    const int Changes = Argc > 2 ? std::max(1, std::atoi(Argv[2])) : 10;
    vantreo::TFormMain Form(Root);
    Form.ShowError = [](const QString& Message) {
        std::fprintf(stderr, "%s\n", Message.toLocal8Bit().constData());
    };
    QSignalSpy Finished(&Form, &vantreo::TFormMain::ReloadFinished);
    Form.show();
    if (!Finished.wait(600000)) {
        std::fprintf(stderr, "the first reload did not end\n");
        return 1;
    }
    // The first antenna's map is the page shown, so that its repaint counts.
    auto* Pages = Form.findChild<QTabWidget*>("PageControlPlots");
    Pages->setCurrentIndex(3);
    QApplication::processEvents();
    std::vector<double> Times;
    // Processor time too: on a busy machine the wall time mostly waits.
    const std::clock_t CpuStart = std::clock();
    for (int I = 0; I < Changes; ++I) {
        auto* Choice = Form.findChild<QRadioButton*>(I % 2 == 0 ? "RadioGroupGoodSignalItem1"
                                                                : "RadioGroupGoodSignalItem0");
        QElapsedTimer Clock;
        Clock.start();
        Choice->click();
        Form.repaint();
        QApplication::processEvents();
        Times.push_back(double(Clock.nsecsElapsed()) / 1e6);
    }
    const double CpuMs = double(std::clock() - CpuStart) * 1000 / CLOCKS_PER_SEC / Changes;
    std::sort(Times.begin(), Times.end());
    std::printf("signal_range_ms best %.1f median %.1f worst %.1f, cpu %.1f per change\n",
                Times.front(), Times[Times.size() / 2], Times.back(), CpuMs);
    return 0;
}
