#pragma once

// The short list of folders the window has shown, most recent first.

#include <cstddef>
#include <string>
#include <vector>

namespace vantreo {

constexpr std::size_t RecentFoldersKept = 8;

// Folder put first; an entry naming the same folder (with or without its
// trailing separator, and ignoring case where the file system does) is
// dropped; empty entries are dropped; at most Kept entries stay.
std::vector<std::string> WithRecentFolder(std::vector<std::string> Recent,
                                          const std::string& Folder,
                                          std::size_t Kept = RecentFoldersKept);

// Whether two folder paths name the same folder as the list compares them.
bool SameFolderPath(const std::string& A, const std::string& B);

// The menu text of entry Index (from 0): "&1 /data/roof", the number a
// mnemonic for the first nine, an '&' in the path shown as itself.
std::string RecentFolderMenuText(std::size_t Index, const std::string& Folder);

} // namespace vantreo
