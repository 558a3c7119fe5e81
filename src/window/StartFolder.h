#pragma once

#include "window/SettingsKeys.h"

#include <string>

namespace vantreo {

// The settings key under which the window remembers the folder it showed last.
constexpr const char* LastFolderSetting = SettingsKey::LastFolder;
// The desktop's name of the program: its installed menu entry and icon.
constexpr const char* DesktopId = "org.vantreo.Vantreo";

// What the window knows at start about the folders it could read first.
struct TStartFacts {
    // ROOT from the command line; empty when none was given.
    std::string Root;
    // The program's own folder, with its trailing separator.
    std::string OwnFolder;
    bool OwnFolderWritable = false;
    bool OwnFolderHoldsPasses = false;
    // The program was installed there, beside its menu entry.
    bool OwnFolderIsInstall = false;
    // The folder the window showed last; empty when none is remembered.
    std::string LastFolder;
    bool LastFolderExists = false;
};

enum class TStartAction {
    saRead, // read Folder
    saAsk,  // ask the user for a folder
};

struct TStartFolder {
    TStartAction Action = TStartAction::saAsk;
    std::string Folder;

    friend bool operator==(const TStartFolder&, const TStartFolder&) = default;
};

// Where the window starts. A ROOT given is read. Without one, the program's
// own folder is read as it always was when it holds recordings, or when the
// program may write there and was not installed there (a build folder). An
// installed program reads the folder it showed last, or asks when there is
// none: its own folder is a place for programs, not for recordings.
TStartFolder ChooseStartFolder(const TStartFacts& Facts);

// True when Folder or a folder below it (hidden ones skipped, as a reload
// skips them) holds a pass file. Stops looking at the first one.
bool FolderHoldsPasses(const std::string& Folder);

// True when Folder is the programs' folder of an installation: the menu entry
// lies in share/applications beside it (PREFIX/bin and PREFIX/share).
bool FolderIsInstall(const std::string& Folder);

} // namespace vantreo
