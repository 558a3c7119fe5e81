#include "components/TreeScan.h"

#include "components/Paths.h"
#include "components/Text.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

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

// What keeps an entry out of a walk. Windows marks hidden and system entries
// by attributes; elsewhere a leading '.' hides a name and nothing is "system".
struct TEntryMarks {
    bool Hidden = false;
    bool System = false;
};

TEntryMarks EntryMarks(const std::filesystem::directory_entry& Entry, std::string_view Name) {
#ifdef _WIN32
    (void)Name;
    const DWORD Attributes = ::GetFileAttributesW(Entry.path().c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES)
        return {};
    return {(Attributes & FILE_ATTRIBUTE_HIDDEN) != 0, (Attributes & FILE_ATTRIBUTE_SYSTEM) != 0};
#else
    (void)Entry;
    return {!Name.empty() && Name.front() == '.', false};
#endif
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

// The size a reader would see; 0 for anything that is not a regular file.
std::int64_t EntrySize(const std::filesystem::directory_entry& Entry) {
    std::error_code Ec;
    if (!Entry.is_regular_file(Ec))
        return 0;
    const std::uintmax_t Size = Entry.file_size(Ec);
    return Ec ? 0 : static_cast<std::int64_t>(Size);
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

struct TFileEntry {
    std::string Path;
    std::int64_t Size = 0;
};

} // namespace

bool MatchesMask(std::string_view Name, std::string_view Mask) {
    if (MatchesWildcards(Name, Mask))
        return true;
    return Mask.ends_with(".*") && Name.find('.') == std::string_view::npos &&
           MatchesWildcards(Name, Mask.substr(0, Mask.size() - 2));
}

// The folders met in one walk, by identity rather than by path: through folder
// links one folder can be reached under many paths, and a link to an ancestor
// would otherwise be entered forever.
struct TTreeScanner::TWalk {
    // False when Folder was met before; a folder whose identity cannot be read
    // cannot be listed either, so it counts as new.
    bool FirstVisit(const std::string& Folder) {
#ifdef _WIN32
        std::error_code Ec;
        const auto Canonical = std::filesystem::canonical(ToFsPath(Folder), Ec);
        return Ec || Visited.insert(FromFsPath(Canonical)).second;
#else
        struct stat Status {};
        if (::stat(ToFsPath(Folder).c_str(), &Status) != 0)
            return true;
        return Visited.insert({Status.st_dev, Status.st_ino}).second;
#endif
    }

#ifdef _WIN32
    std::set<std::string> Visited;
#else
    std::set<std::pair<dev_t, ino_t>> Visited;
#endif
};

void TTreeScanner::Scan() {
    FSearchInProgress = true;
    FFileFound.clear();
    FFileSize = 0;
    try {
        if (FInitialDirectory.empty())
            FInitialDirectory = CurrentFolder();
        FInitialDirectory = NormaliseFolder(FInitialDirectory);
        // A handler may set InitialDirectory for the next walk; this one keeps its start.
        const std::string Start = FInitialDirectory;
        TWalk Walk;
        Walk.FirstVisit(Start);
        ScanFolder(Start, Walk);
    } catch (...) {
        FSearchInProgress = false;
        throw;
    }
    FSearchInProgress = false;
    Fire(OnSearchDone);
}

void TTreeScanner::ScanFolder(const std::string& Folder, TWalk& Walk) {
    if (ProcessMessages)
        ProcessMessages();
    FFileSize = 0;
    FFileFound = Folder;
    Fire(OnDirectoryFound);

    // Both lists are complete before the first file is reported, so handlers
    // never see a half-listed folder. One listing serves folders and all masks.
    std::vector<std::string> SubFolders;
    std::vector<TFileEntry> Files;
    const bool ListSubFolders = FRecursive;
    std::error_code Ec;
    for (std::filesystem::directory_iterator It(ToFsPath(Folder), Ec), End; !Ec && It != End;
         It.increment(Ec)) {
        const std::string Name = FromFsPath(It->path().filename());
        const TEntryMarks Marks = EntryMarks(*It, Name);
        const bool Hidden = Marks.Hidden;
        std::error_code KindEc;
        if (It->is_directory(KindEc)) {
            // System folders are never entered; system files are files like any other.
            if (ListSubFolders && !Marks.System && (!Hidden || FFindHiddenFolders))
                SubFolders.push_back(Folder + Name + PathDelim);
        } else if (It->exists(KindEc) && (!Hidden || FFindHiddenFiles) &&
                   std::any_of(FMasks.begin(), FMasks.end(),
                               [&](const std::string& Mask) { return MatchesMask(Name, Mask); })) {
            Files.push_back({Folder + Name, EntrySize(*It)});
        }
    }
    std::sort(SubFolders.begin(), SubFolders.end(), NameLess);
    std::sort(Files.begin(), Files.end(),
              [](const TFileEntry& A, const TFileEntry& B) { return NameLess(A.Path, B.Path); });

    for (const TFileEntry& File : Files) {
        FFileFound = File.Path;
        FFileSize = File.Size;
        Fire(OnFileFound);
    }
    FFileSize = 0;

    for (const std::string& SubFolder : SubFolders) {
        if (!Walk.FirstVisit(SubFolder))
            continue;
        if (FRecursive) {
            ScanFolder(SubFolder, Walk);
        } else {
            FFileFound = SubFolder;
            Fire(OnDirectoryFound);
        }
    }
    Fire(OnDirectoryDone);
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
