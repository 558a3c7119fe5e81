/*
 * Decides which folder the window reads first from facts gathered at start. It also gathers two of
 * those facts: whether a folder tree holds a pass file, and whether a folder is where the program
 * was installed.
 */
#include "window/StartFolder.h"

#include "components/Paths.h"
#include "components/TreeScan.h"
#include "data/PassPair.h"

namespace vantreo {

TStartFolder ChooseStartFolder(const TStartFacts& Facts) {
    if (!Facts.Root.empty())
        return {TStartAction::saRead, Facts.Root};
    if (Facts.OwnFolderHoldsPasses || (Facts.OwnFolderWritable && !Facts.OwnFolderIsInstall))
        return {TStartAction::saRead, Facts.OwnFolder};
    // A remembered folder that no longer exists is passed over, and the user is asked.
    if (!Facts.LastFolder.empty() && Facts.LastFolderExists)
        return {TStartAction::saRead, Facts.LastFolder};
    return {TStartAction::saAsk, {}};
}

bool FolderHoldsPasses(const std::string& Folder) {
    bool Found = false;
    TTreeScanner Scanner;
    Scanner.SetInitialDirectory(Folder);
    Scanner.SetFileMask(PassFileMask);
    Scanner.SetRecursive(true);
    // Going no deeper is all a handler can do; the folders listed already are
    // only looked into, not read.
    Scanner.OnFileFound = [&Found](TTreeScanner& Sender) {
        Found = true;
        Sender.SetRecursive(false);
    };
    Scanner.Scan();
    return Found;
}

bool FolderIsInstall(const std::string& Folder) {
    // Folder must end in its separator for this join to work: "/usr/bin/" gives
    // "/usr/bin/../share/applications/".
    return IsRegularFile(Folder + "../share/applications/" + DesktopId + ".desktop");
}

} // namespace vantreo
