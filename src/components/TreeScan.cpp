#include "components/TreeScan.h"

#include "components/Errors.h"
#include "components/Paths.h"
#include "components/Text.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace vantreo {

namespace {

bool IsContinuationByte(char C) {
    return (static_cast<unsigned char>(C) & 0xC0) == 0x80;
}

// Index of the character after the one at I: a wildcard stands for whole
// UTF-8 characters, never for a part of one.
std::size_t NextCharacter(std::string_view S, std::size_t I) {
    ++I;
    while (I < S.size() && IsContinuationByte(S[I]))
        ++I;
    return I;
}

bool MatchesWildcards(std::string_view Name, std::string_view Mask) {
    constexpr std::size_t NoStar = std::string_view::npos;
    std::size_t N = 0;
    std::size_t M = 0;
    // After a mismatch the last '*' takes one more character and matching
    // resumes behind it; earlier stars never need to give anything back.
    std::size_t AfterStar = NoStar;
    std::size_t StarEnd = 0;
    while (N < Name.size()) {
        if (M < Mask.size() && Mask[M] == '*') {
            AfterStar = ++M;
            StarEnd = N;
        } else if (M < Mask.size() && Mask[M] == '?') {
            ++M;
            N = NextCharacter(Name, N);
        } else if (M < Mask.size() && FoldCase(Mask[M]) == FoldCase(Name[N])) {
            ++M;
            ++N;
        } else if (AfterStar != NoStar) {
            StarEnd = NextCharacter(Name, StarEnd);
            N = StarEnd;
            M = AfterStar;
        } else {
            return false;
        }
    }
    while (M < Mask.size() && Mask[M] == '*')
        ++M;
    return M == Mask.size();
}

// Case-insensitive order; names that differ only in case can both exist here,
// so byte order settles the tie and neither is lost.
bool NameLess(std::string_view A, std::string_view B) {
    const int Order = CompareTextIgnoringCase(A, B);
    return Order != 0 ? Order < 0 : A < B;
}

bool NeedsQuotes(std::string_view Entry) {
    return std::any_of(Entry.begin(), Entry.end(), [](char C) {
        return C == ',' || C == '"' || static_cast<unsigned char>(C) <= ' ';
    });
}

std::vector<std::string> SplitCommaText(std::string_view Text) {
    std::vector<std::string> Entries;
    std::size_t P = 0;
    for (;;) {
        while (P < Text.size() && static_cast<unsigned char>(Text[P]) <= ' ')
            ++P;
        std::string Entry;
        if (P < Text.size() && Text[P] == '"') {
            for (++P; P < Text.size(); ++P) {
                if (Text[P] == '"') {
                    if (P + 1 >= Text.size() || Text[P + 1] != '"')
                        break;
                    ++P;
                }
                Entry += Text[P];
            }
            // Whatever trails the closing quote is not part of the entry.
            P = Text.find(',', P);
        } else {
            const std::size_t Comma = Text.find(',', P);
            Entry = Trim(Text.substr(P, Comma == std::string_view::npos ? Comma : Comma - P));
            P = Comma;
        }
        Entries.push_back(std::move(Entry));
        if (P == std::string_view::npos)
            return Entries;
        ++P;
    }
}

std::string CurrentFolder() {
    std::error_code Ec;
    const auto Current = std::filesystem::current_path(Ec);
    // A current folder that is gone is still where relative names point.
    return Ec ? std::string(".") : FromFsPath(Current);
}

// The same folder ending with exactly one separator; the root stays the root.
std::string NormaliseFolder(std::string Folder) {
    while (Folder.size() > 1 && Folder.back() == PathDelim)
        Folder.pop_back();
    if (Folder.empty() || Folder.back() != PathDelim)
        Folder += PathDelim;
    return Folder;
}

} // namespace

bool MatchesMask(std::string_view Name, std::string_view Mask) {
    if (MatchesWildcards(Name, Mask))
        return true;
    return Mask.ends_with(".*") && Name.find('.') == std::string_view::npos &&
           MatchesWildcards(Name, Mask.substr(0, Mask.size() - 2));
}

// The folders met in one walk, by identity rather than by path: through folder
// links one folder can be reached under many paths, and a link to an ancestor
// would otherwise be entered forever. And the chain of folders from the start
// to the one being read, each opened through its parent. Only the first
// OpenLevels of them keep their handles while the walk is below them, so that
// a tree deeper than the handles a process may hold is still walked; a deeper
// folder is opened again, through the chain, when its next sub-folder is due.
struct TTreeScanner::TWalk {
    static constexpr std::size_t OpenLevels = 64;

    struct TLevel {
        // With the separator; the name relative to the level above.
        std::string Path;
        std::string Name;
        // Null when it could not be opened (Error says why) or was let go.
        std::shared_ptr<const TFolder> Folder;
        std::string Identity;
        std::string Error;
        // Its sub-folders to visit, by name, and the next of them.
        std::vector<std::string> SubFolders;
        std::size_t Next = 0;
    };

    // False when the folder was met before; one whose identity cannot be
    // read cannot be listed either, so it counts as new.
    bool FirstVisit(const std::string& Identity) {
        return Identity.empty() || Visited.insert(Identity).second;
    }

    // The handle of level K, opened again when it was let go. Raises
    // EInOutError when the folder cannot be opened, or is another folder now.
    std::shared_ptr<const TFolder> Handle(std::size_t K) {
        if (Levels[K].Folder)
            return Levels[K].Folder;
        std::size_t J = K;
        while (J > 0 && !Levels[J].Folder)
            --J;
        std::shared_ptr<const TFolder> Folder = Levels[J].Folder;
        if (!Folder)
            throw EInOutError(Levels[K].Path, 0, "cannot open the folder again");
        for (++J; J <= K; ++J)
            Folder = Folder->OpenSub(Levels[J].Name);
        if (Folder->IdentityKey() != Levels[K].Identity)
            throw EInOutError(Levels[K].Path, 0,
                              "the folder was moved or replaced while it was read");
        Levels[K].Folder = Folder;
        return Folder;
    }

    std::vector<TLevel> Levels;
    std::set<std::string> Visited;
};

void TTreeScanner::Scan() {
    FSearchInProgress = true;
    FFileFound.clear();
    FSizeOf.clear();
    FFileSize = 0;
    try {
        if (FInitialFolder)
            FInitialDirectory = FInitialFolder->Path();
        if (FInitialDirectory.empty())
            FInitialDirectory = CurrentFolder();
        FInitialDirectory = NormaliseFolder(FInitialDirectory);
        // A handler may set InitialDirectory for the next walk; this one keeps its start.
        TWalk Walk;
        TWalk::TLevel Start;
        Start.Path = FInitialDirectory;
        try {
            Start.Folder = FInitialFolder ? FInitialFolder : TFolder::Open(Start.Path);
            Start.Identity = Start.Folder->IdentityKey();
        } catch (const EInOutError& E) {
            Start.Error = E.Cause();
        }
        Walk.FirstVisit(Start.Identity);
        Walk.Levels.push_back(std::move(Start));
        RunWalk(Walk);
    } catch (...) {
        FSearchInProgress = false;
        FFolder.reset();
        throw;
    }
    FSearchInProgress = false;
    FFolder.reset();
    Fire(OnSearchDone);
}

void TTreeScanner::ReportError(const std::string& Path, std::string Cause) {
    FFileFound = Path;
    FSizeOf.clear();
    FFileSize = 0;
    FDirectoryError = std::move(Cause);
    Fire(OnDirectoryError);
}

// The walk keeps its own stack of folders rather than recursing, so that no
// depth of nesting can exhaust the thread's stack.
void TTreeScanner::RunWalk(TWalk& Walk) {
    EnterFolder(Walk);
    while (!Walk.Levels.empty()) {
        const std::size_t Depth = Walk.Levels.size() - 1;
        TWalk::TLevel& Level = Walk.Levels.back();
        if (Level.Next == Level.SubFolders.size()) {
            Walk.Levels.pop_back();
            Fire(OnDirectoryDone);
            continue;
        }
        const std::string Name = Level.SubFolders[Level.Next++];
        TWalk::TLevel Child;
        Child.Path = Level.Path + Name + PathDelim;
        Child.Name = Name;
        try {
            const std::shared_ptr<const TFolder> Parent = Walk.Handle(Depth);
            try {
                Child.Folder = Parent->OpenSub(Name);
                Child.Identity = Child.Folder->IdentityKey();
            } catch (const EInOutError& E) {
                Child.Error = E.Cause();
            }
        } catch (const EInOutError& E) {
            // The rest of this folder is out of reach.
            Walk.Levels[Depth].Next = Walk.Levels[Depth].SubFolders.size();
            ReportError(Walk.Levels[Depth].Path, E.Cause());
            continue;
        }
        if (!Walk.FirstVisit(Child.Identity))
            continue;
        if (FRecursive) {
            if (Depth >= TWalk::OpenLevels)
                Walk.Levels[Depth].Folder.reset();
            Walk.Levels.push_back(std::move(Child));
            EnterFolder(Walk);
        } else {
            FFileFound = Child.Path;
            FFolder = Child.Folder;
            Fire(OnDirectoryFound);
            FFolder.reset();
        }
    }
}

// Reports the folder on top of the walk's stack and its files, and lists its
// sub-folders for the walk to visit.
void TTreeScanner::EnterFolder(TWalk& Walk) {
    const std::size_t Depth = Walk.Levels.size() - 1;
    // Copies: handlers may run anything, the stack stays as it is meanwhile.
    const std::string Path = Walk.Levels[Depth].Path;
    std::shared_ptr<const TFolder> Folder = Walk.Levels[Depth].Folder;
    FSizeOf.clear();
    FFileSize = 0;
    FFileFound = Path;
    FFolder = Folder;
    Fire(OnDirectoryFound);

    // Both lists are complete before the first file is reported, so handlers
    // never see a half-listed folder. One listing serves folders and all masks.
    std::vector<std::string> SubFolders;
    std::vector<std::string> Files;
    const bool ListSubFolders = FRecursive;
    std::string Error = Walk.Levels[Depth].Error;
    if (Folder) {
        try {
            for (TFolderEntry& Entry : Folder->List()) {
                const bool Hidden = Entry.Hidden;
                if (Entry.Kind == TEntryKind::ekFolder) {
                    // System folders are never entered; system files are files like any other.
                    if (ListSubFolders && !Entry.System && (!Hidden || FFindHiddenFolders))
                        SubFolders.push_back(std::move(Entry.Name));
                } else if (Entry.Kind != TEntryKind::ekNothing && (!Hidden || FFindHiddenFiles) &&
                           std::any_of(FMasks.begin(), FMasks.end(), [&](const std::string& Mask) {
                               return MatchesMask(Entry.Name, Mask);
                           })) {
                    Files.push_back(std::move(Entry.Name));
                }
            }
        } catch (const EInOutError& E) {
            Error = E.Cause();
            SubFolders.clear();
            Files.clear();
        }
    }
    if (!Error.empty()) {
        FFolder = Folder;
        ReportError(Path, Error);
    }
    std::sort(SubFolders.begin(), SubFolders.end(), NameLess);
    std::sort(Files.begin(), Files.end(), NameLess);

    for (const std::string& File : Files) {
        FFileFound = Path + File;
        FSizeOf = File;
        FFileSize.reset();
        FFolder = Folder;
        Fire(OnFileFound);
    }
    FSizeOf.clear();
    FFileSize = 0;
    FFolder.reset();
    Walk.Levels[Depth].SubFolders = std::move(SubFolders);
}

std::int64_t TTreeScanner::FileSize() const {
    // The size a reader would see; 0 for anything that is not a regular file.
    if (!FFileSize)
        FFileSize = FFolder && !FSizeOf.empty() ? FFolder->RegularFileSize(FSizeOf).value_or(0) : 0;
    return *FFileSize;
}

void TTreeScanner::Fire(const TNotifyEvent& Event) {
    // A copy, so that a handler may replace itself while it runs.
    const TNotifyEvent Handler = Event;
    if (Handler)
        Handler(*this);
}

std::string TTreeScanner::FileMask() const {
    return FMasks.empty() ? std::string() : FMasks.front();
}

void TTreeScanner::SetFileMask(std::string_view Value) {
    if (FSearchInProgress)
        return;
    FMasks.clear();
    AddMask(std::string(Value));
}

std::string TTreeScanner::FileMaskCommaText() const {
    std::string Text;
    for (const std::string& Mask : FMasks) {
        if (!Text.empty())
            Text += ',';
        if (!NeedsQuotes(Mask)) {
            Text += Mask;
            continue;
        }
        Text += '"';
        for (const char C : Mask) {
            if (C == '"')
                Text += '"';
            Text += C;
        }
        Text += '"';
    }
    return Text;
}

void TTreeScanner::SetFileMaskCommaText(std::string_view Value) {
    if (FSearchInProgress)
        return;
    FMasks.clear();
    for (std::string& Entry : SplitCommaText(Value))
        AddMask(std::move(Entry));
}

void TTreeScanner::AddMask(std::string Mask) {
    if (Mask.empty())
        return;
    const auto At = std::lower_bound(FMasks.begin(), FMasks.end(), Mask,
                                     [](const std::string& A, const std::string& B) {
                                         return CompareTextIgnoringCase(A, B) < 0;
                                     });
    if (At != FMasks.end() && CompareTextIgnoringCase(*At, Mask) == 0)
        return;
    FMasks.insert(At, std::move(Mask));
}

} // namespace vantreo
