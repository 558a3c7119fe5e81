#pragma once

#include "components/FileIdentity.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantreo {

// ekOther: a FIFO, socket or device; ekNothing: a link to nothing.
enum class TEntryKind { ekFolder, ekFile, ekOther, ekNothing };

struct TFolderEntry {
    std::string Name;
    // Links are followed: a link to a folder is a folder.
    TEntryKind Kind = TEntryKind::ekOther;
    // Windows marks these by attributes; elsewhere a leading '.' hides a name
    // and nothing is a system entry.
    bool Hidden = false;
    bool System = false;
};

// An open folder. Its files and sub-folders are opened relative to it, so no
// limit on the length of a path applies, however deep the folder lies; the
// path is kept only as the text that messages and reports show.
//
// Shared between the walk, the file listing and the reading threads of one
// folder; every member may be called from several threads at once.
class TFolder {
public:
    // Opens the folder at Path (UTF-8, links followed). Raises EInOutError
    // naming Path and the cause.
    static std::shared_ptr<const TFolder> Open(const std::string& Path);
    // Opens the sub-folder Name; its path is this one's + Name + separator.
    std::shared_ptr<const TFolder> OpenSub(const std::string& Name) const;

    ~TFolder();
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    // Ends with the separator.
    const std::string& Path() const { return FPath; }
    // Equal for two handles of one folder, whichever path led to it; empty
    // when it cannot be told.
    std::string IdentityKey() const;

    // Every entry but "." and "..", in the file system's order. Raises
    // EInOutError naming the folder when it cannot be listed.
    std::vector<TFolderEntry> List() const;

    // The identity of the regular file Name (links followed); none for
    // anything else.
    std::optional<TFileIdentity> FileIdentity(const std::string& Name) const;
    // Size of the regular file Name (links followed); none for anything else.
    std::optional<std::int64_t> RegularFileSize(const std::string& Name) const;
    // Name when it is a regular file; otherwise a regular file whose name
    // differs only in letter case; otherwise empty. The folder is listed once,
    // at the first lookup that needs it, into an index of names ignoring case.
    std::string FindFileIgnoringCase(const std::string& Name) const;

    // Opens the regular file Name for reading in binary mode, and gives its
    // size at that moment. Anything that is not a regular file is refused
    // without waiting, as is a file of a kernel pseudo file system (proc,
    // sys...), whose "files" may block or never end. Raises EInOutError
    // naming the file and the cause.
    std::FILE* OpenFileForReading(const std::string& Name, std::int64_t& Size) const;

private:
#ifdef _WIN32
    explicit TFolder(std::string Path);
#else
    TFolder(int Handle, std::string Path);
    int FHandle;
#endif
    std::string FPath;
    mutable std::once_flag FIndexed;
    // Names sorted ignoring case, ties in byte order.
    mutable std::vector<std::string> FIndex;
};

} // namespace vantreo
