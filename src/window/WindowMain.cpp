#include "window/StartFolder.h"
#include "window/VantreoForm.h"
#include "cli/Window.h"
#include "components/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QTabWidget>

#include <iostream>

namespace vantreo {

namespace {

// The folder the window reads first: ROOT, the program's own folder, the one
// remembered, or the user's choice; empty when the user declined to choose.
// A folder other than the program's own is remembered for the next start.
std::string StartFolder(const TCommandLine& Line) {
    QSettings Settings;
    TStartFacts Facts;
    Facts.OwnFolder = ExecutableFolder();
    if (!Line.Root.empty()) {
        Facts.Root = RootFolderOf(Line);
    } else {
        Facts.OwnFolderWritable = QFileInfo(QString::fromStdString(Facts.OwnFolder)).isWritable();
        Facts.OwnFolderHoldsPasses = FolderHoldsPasses(Facts.OwnFolder);
        Facts.OwnFolderIsInstall = FolderIsInstall(Facts.OwnFolder);
        const QString Last = Settings.value(LastFolderSetting).toString();
        Facts.LastFolder = Last.toStdString();
        Facts.LastFolderExists = !Last.isEmpty() && QFileInfo(Last).isDir();
    }
    const TStartFolder Start = ChooseStartFolder(Facts);
    std::string Folder = Start.Folder;
    if (Start.Action == TStartAction::saAsk) {
        const QString Chosen = QFileDialog::getExistingDirectory(
            nullptr, QApplication::applicationName() + " - choose the folder of the recordings",
            QDir::homePath());
        if (Chosen.isEmpty())
            return {};
        Folder = WithTrailingDelim(QDir::fromNativeSeparators(Chosen).toStdString());
    }
    if (Folder != Facts.OwnFolder)
        Settings.setValue(LastFolderSetting,
                          QDir(QString::fromStdString(Folder)).absolutePath() + PathDelim);
    return Folder;
}

} // namespace

int RunWindow(int argc, char** argv, const TCommandLine& Line) {
    QApplication Application(argc, argv);
    QApplication::setOrganizationName("Vantreo");
    QApplication::setApplicationName("Polar response");
    QApplication::setDesktopFileName(DesktopId);
    QApplication::setWindowIcon(QIcon::fromTheme(DesktopId));

    if (Line.Mode != TRunMode::rmScreenshot) {
        const std::string Folder = StartFolder(Line);
        if (Folder.empty())
            return 0;
        // The choices the user left last time, the command line over them.
        TFormMain FormMain(Folder, Line.LowNoiseOnly, true);
        FormMain.SetCacheEnabled(!Line.NoCache);
        FormMain.show();
        return QApplication::exec();
    }

    // Screenshot: the first reload, the tab asked for, a picture, the end.
    // Scripted, so it reads the folder it is told and remembers nothing.
    TFormMain FormMain(RootFolderOf(Line), Line.LowNoiseOnly);
    FormMain.SetCacheEnabled(!Line.NoCache);
    int Status = 0;
    FormMain.ShowError = [&Status](const QString& Message) {
        std::cerr << Message.toStdString() << "\n";
        Status = 1;
    };
    QObject::connect(&FormMain, &TFormMain::ReloadFinished, &FormMain, [&] {
        auto* Pages = FormMain.findChild<QTabWidget*>("PageControlPlots");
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
    return Status != 0 ? Status : Result;
}

} // namespace vantreo
