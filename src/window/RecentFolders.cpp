/*
 * Keeps the list of recent folders and their menu texts. Paths are compared with trailing
 * separators stripped, and without regard to case on Windows. The newest folder always goes first.
 */
#include "window/RecentFolders.h"

#include "components/Paths.h"

#include <algorithm>

namespace vantreo {

namespace {
std::string WithoutTrailingSeparator(std::string Path) {
    // The size test keeps a path that is a lone separator whole; any longer path loses all its
    // trailing separators.
    while (Path.size() > 1 && Path.back() == PathDelim)
        Path.pop_back();
    return Path;
}
} // namespace

bool SameFolderPath(const std::string& A, const std::string& B) {
    const std::string Left = WithoutTrailingSeparator(A);
    const std::string Right = WithoutTrailingSeparator(B);
#ifdef _WIN32
    return CompareTextIgnoringCase(Left, Right) == 0;
#else
    return Left == Right;
#endif
}

std::vector<std::string> WithRecentFolder(std::vector<std::string> Recent,
                                          const std::string& Folder, std::size_t Kept) {
    std::erase_if(Recent, [&Folder](const std::string& Entry) {
        return Entry.empty() || SameFolderPath(Entry, Folder);
    });
    // With an empty Folder nothing is added, so the call only drops empty entries and trims the
    // list to Kept.
    if (!Folder.empty())
        Recent.insert(Recent.begin(), Folder);
    if (Recent.size() > Kept)
        Recent.resize(Kept);
    return Recent;
}

std::string RecentFolderMenuText(std::size_t Index, const std::string& Folder) {
    // Entries from the tenth on get no mnemonic number. Each '&' in the path is doubled so that Qt
    // shows it instead of taking it as a mnemonic mark.
    std::string Text = Index < 9 ? "&" + std::to_string(Index + 1) + " " : "";
    for (const char C : Folder) {
        if (C == '&')
            Text += '&';
        Text += C;
    }
    return Text;
}

} // namespace vantreo
