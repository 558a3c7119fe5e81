/*
 * Starts the Qt application and runs the main window, either for the user or as a scripted
 * screenshot. In screenshot mode errors go to standard error instead of a message box, and the
 * first ReloadFinished picks the requested tab, saves a PNG of the window and ends the event loop
 * with a status: 0 success, 1 a reload error or unwritable picture, 2 a tab that is missing or
 * hidden.
 */
#include "app/VantreoForm.h"
#include "app/Window.h"

#include <QApplication>
#include <QTabWidget>

#include <iostream>

namespace vantreo {

int RunWindow(int argc, char** argv, const TCommandLine& Line) {
    QApplication Application(argc, argv);
    // The organisation and application names are set before the window is made.
    QApplication::setOrganizationName("Vantreo");
    QApplication::setApplicationName("Polar response");
    // A screenshot is scripted: it neither reads nor changes what the user
    // left in the settings.
    TFormMain FormMain(RootFolderOf(Line), Line.LowNoiseOnly, Line.Mode != TRunMode::rmScreenshot);

    if (Line.Mode != TRunMode::rmScreenshot) {
        FormMain.show();
        return QApplication::exec();
    }

    // Screenshot: the first reload, the tab asked for, a picture, the end.
    int Status = 0;
    FormMain.ShowError = [&Status](const QString& Message) {
        std::cerr << Message.toStdString() << "\n";
        Status = 1;
    };
    QObject::connect(&FormMain, &TFormMain::ReloadFinished, &FormMain, [&] {
        auto* Pages = FormMain.findChild<QTabWidget*>("PageControlPlots");
        // ScreenshotTab is never negative (the parser rejects it), so only the upper bound and
        // visibility need checking.
        if (Line.ScreenshotTab >= Pages->count() || !Pages->isTabVisible(Line.ScreenshotTab)) {
            std::cerr << "There is no tab " << Line.ScreenshotTab << " to show.\n";
            Status = 2;
        } else {
            Pages->setCurrentIndex(Line.ScreenshotTab);
            if (!FormMain.grab().save(QString::fromStdString(Line.ScreenshotFile), "PNG")) {
                std::cerr << Line.ScreenshotFile << ": cannot write the picture\n";
                Status = 1;
            }
        }
        QApplication::exit(Status);
    });
    if (Line.ScreenshotMaximised)
        FormMain.showMaximized();
    else
        FormMain.show();
    const int Result = QApplication::exec();
    // A failure recorded by the handlers takes precedence over the event loop's own result.
    return Status != 0 ? Status : Result;
}

} // namespace vantreo
