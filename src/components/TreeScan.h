#pragma once

#include "components/Folder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantreo {

// Case-insensitive (ASCII) match of a file name against a mask: '*' stands for
// any run of characters, '?' for one character. A mask ending in ".*" also
// matches the name without any extension, so "*.*" matches every name.
bool MatchesMask(std::string_view Name, std::string_view Mask);

// Walks a folder tree from InitialDirectory and reports, by events, each folder
// it enters, each matching file in it, each folder it has finished and the end
// of the walk. Folders are reported with a trailing separator. Siblings come in
// ascending name order ignoring case; a folder's files come before its
// sub-folders. Hidden entries are those with the hidden attribute on Windows
// and those whose names start with '.' elsewhere; Windows system folders are
// never entered, system files are reported. Folder links are followed,
// but a folder met again (through a link, under another path) is neither
// reported nor entered again, so a link loop cannot make a walk endless.
// Each folder is opened relative to its parent's open handle, so a tree may
// be deeper than the longest path the system accepts. A folder that cannot
// be opened or listed is reported by OnDirectoryFound, then OnDirectoryError
// with the cause, then OnDirectoryDone, and the walk goes on.
class TTreeScanner {
public:
    using TNotifyEvent = std::function<void(TTreeScanner& Sender)>;

    TTreeScanner() = default;
    TTreeScanner(const TTreeScanner&) = delete;
    TTreeScanner& operator=(const TTreeScanner&) = delete;

    // Runs the whole walk; the events are called from inside. An exception from
    // a handler leaves at once, without OnSearchDone.
    void Scan();

    const std::string& Name() const { return FName; }
    void SetName(std::string Value) { FName = std::move(Value); }
    // Free for the owner's use; wide enough to hold a pointer.
    std::intptr_t Tag() const { return FTag; }
    void SetTag(std::intptr_t Value) { FTag = Value; }

    // The path last reported: a folder path ending with the separator, or a
    // file's full path.
    const std::string& FileFound() const { return FFileFound; }
    // Size of the file being reported; 0 while a folder is reported. Looked
    // up when first asked for: most walks never ask, and a look costs a call
    // to the system per file.
    std::int64_t FileSize() const;
    bool SearchInProgress() const { return FSearchInProgress; }
    // The open folder being reported (in OnDirectoryFound and OnFileFound);
    // null when it could not be opened. Files are best opened through it.
    const std::shared_ptr<const TFolder>& Folder() const { return FFolder; }
    // Why the folder reported by OnDirectoryError could not be read.
    const std::string& DirectoryError() const { return FDirectoryError; }

    // Empty means the current folder. Scan stores the normalised form back:
    // the same folder, ending with exactly one separator.
    const std::string& InitialDirectory() const { return FInitialDirectory; }
    void SetInitialDirectory(std::string Value) { FInitialDirectory = std::move(Value); }
    // An open folder to start at instead; its path becomes InitialDirectory.
    // Null (the default) starts at InitialDirectory.
    void SetInitialFolder(std::shared_ptr<const TFolder> Value) {
        FInitialFolder = std::move(Value);
    }

    // The masks are kept sorted ignoring case, each at most once ignoring case
    // (they match alike); an empty mask would match no name and is not kept.
    // Both writers are dropped while a search is in progress, so the masks
    // never change under a running walk.

    // The first mask in sorted order; empty when there is none.
    std::string FileMask() const;
    // Replaces all masks by this one.
    void SetFileMask(std::string_view Value);
    // All masks joined by commas; a mask holding a comma, a quote or a blank is
    // enclosed in double quotes, with a quote inside written twice.
    std::string FileMaskCommaText() const;
    // Replaces all masks by the entries of Value: separated by commas, blanks
    // around an entry ignored; an entry in double quotes keeps its commas and
    // blanks, "" inside standing for one quote.
    void SetFileMaskCommaText(std::string_view Value);

    // Read anew for every sub-folder, so a handler can stop the descent.
    bool Recursive() const { return FRecursive; }
    void SetRecursive(bool Value) { FRecursive = Value; }
    bool FindHiddenFiles() const { return FFindHiddenFiles; }
    void SetFindHiddenFiles(bool Value) { FFindHiddenFiles = Value; }
    bool FindHiddenFolders() const { return FFindHiddenFolders; }
    void SetFindHiddenFolders(bool Value) { FFindHiddenFolders = Value; }

    TNotifyEvent OnFileFound;
    TNotifyEvent OnDirectoryFound;
    TNotifyEvent OnDirectoryDone;
    TNotifyEvent OnDirectoryError;
    TNotifyEvent OnSearchDone;

private:
    struct TWalk;

    void RunWalk(TWalk& Walk);
    void EnterFolder(TWalk& Walk);
    void AddMask(std::string Mask);
    void Fire(const TNotifyEvent& Event);
    void ReportError(const std::string& Path, std::string Cause);

    std::string FName;
    std::intptr_t FTag = 0;
    std::string FFileFound;
    // The name in FFolder of the file being reported, whose size FileSize()
    // looks up once; empty while a folder is reported.
    std::string FSizeOf;
    mutable std::optional<std::int64_t> FFileSize;
    std::string FInitialDirectory;
    std::shared_ptr<const TFolder> FInitialFolder;
    std::shared_ptr<const TFolder> FFolder;
    std::string FDirectoryError;
    std::vector<std::string> FMasks;
    bool FSearchInProgress = false;
    bool FRecursive = true;
    bool FFindHiddenFiles = false;
    bool FFindHiddenFolders = false;
};

} // namespace vantreo
