/*
 * Exercises TTreeScanner, which walks folders from its initial directory and reports each folder,
 * each file matching one of its masks, each listing error, the end of each folder and the end of
 * the search through handler callbacks. MatchesMask, the wildcard test the masks rely on, is
 * covered too. BuildTree makes each tree in a fresh temporary folder. Record and TScanFixture turn
 * every callback into a log line holding the path relative to that folder, so most tests compare a
 * single list of strings. The table-driven walk fixes the order of events; other tests cover mask
 * storage, the stored start folder, sizes, handlers that change settings or throw, unreadable
 * folders and very deep trees.
 */
#include "components/TreeScan.h"
#include "TestSupport.h"
#include "components/Paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#ifdef _WIN32
#include <windows.h>
#endif
#include <string>
#include <utility>
#include <vector>

namespace vantreo {
namespace {

using TLog = std::vector<std::string>;

// A symbolic link to create below the temporary folder, where Path is relative to that folder.
struct TLink {
    std::string Path;
    std::string Target; // as the link stores it, relative to the link's folder
};

#ifdef _WIN32
// The new bits are ORed into the existing ones, so one entry can be both hidden and system.
// Failing to read or to write the attributes throws.
void AddAttributes(const std::string& Path, DWORD Attributes) {
    const std::filesystem::path Name = ToFsPath(Path);
    const DWORD Old = ::GetFileAttributesW(Name.c_str());
    if (Old == INVALID_FILE_ATTRIBUTES || !::SetFileAttributesW(Name.c_str(), Old | Attributes))
        throw std::runtime_error("cannot set the attributes of " + Path);
}
#endif

// Builds the tree below Dir: entries ending in '/' are folders, others files
// whose contents are their own names. On Windows, where attributes rather than
// names hide entries, names starting with '.' get the hidden attribute too, so
// that the same trees mean the same on every system; Hidden and System name
// entries that get those attributes there.
void BuildTree(const test::TTempDir& Dir, const std::vector<std::string>& Tree,
               const std::vector<TLink>& Links = {},
               [[maybe_unused]] const std::vector<std::string>& Hidden = {},
               [[maybe_unused]] const std::vector<std::string>& System = {}) {
    for (const std::string& Entry : Tree) {
        // Each entry must be non-empty, since its last character decides whether it is a folder or
        // a file.
        if (Entry.back() == PathDelim)
            Dir.MakeDir(Entry);
        else
            Dir.Write(Entry, Entry);
    }
    // Links are made after the tree so that their targets already exist when they are created.
    for (const TLink& Link : Links)
        std::filesystem::create_symlink(ToFsPath(Link.Target), ToFsPath(Dir.Path() + Link.Path));
#ifdef _WIN32
    for (const std::string& Entry : Tree) {
        // Each "/." marks a dotted name, which runs to the next '/' or to the end. For
        // "S/.cache/c.dat" that gives "S/.cache", and for "S/.h.dat" it gives the whole entry. The
        // search then resumes just past the match.
        for (std::size_t At = Entry.find("/."); At != std::string::npos;
             At = Entry.find("/.", At + 1))
            AddAttributes(Dir.Path() + Entry.substr(0, Entry.find('/', At + 1)),
                          FILE_ATTRIBUTE_HIDDEN);
    }
    for (const std::string& Entry : Hidden)
        AddAttributes(Dir.Path() + Entry, FILE_ATTRIBUTE_HIDDEN);
    for (const std::string& Entry : System)
        AddAttributes(Dir.Path() + Entry, FILE_ATTRIBUTE_SYSTEM);
#endif
}

// Logs every event with the path it reports, relative to Dir, so that the
// start folder Dir + "S" shows as "S/".
void Record(TTreeScanner& Scanner, TLog& Log, const test::TTempDir& Dir) {
    // The rfind at position 0 is a prefix test: only paths starting with Dir lose it, and any
    // other path is logged unchanged.
    const auto Relative = [&Dir](const std::string& Path) {
        return Path.rfind(Dir.Path(), 0) == 0 ? Path.substr(Dir.Path().size()) : Path;
    };
    // Each handler holds Log by reference and Relative, which holds Dir by reference, so both must
    // outlive every Scan.
    Scanner.OnDirectoryFound = [&Log, Relative](TTreeScanner& Sender) {
        Log.push_back("found " + Relative(Sender.FileFound()));
    };
    Scanner.OnFileFound = [&Log, Relative](TTreeScanner& Sender) {
        Log.push_back("file " + Relative(Sender.FileFound()));
    };
    Scanner.OnDirectoryError = [&Log, Relative](TTreeScanner& Sender) {
        Log.push_back("error " + Relative(Sender.FileFound()) + ": " + Sender.DirectoryError());
    };
    // Done events log no path; the size test shows the path reported before them stays in
    // FileFound.
    Scanner.OnDirectoryDone = [&Log](TTreeScanner&) { Log.push_back("done"); };
    Scanner.OnSearchDone = [&Log](TTreeScanner&) { Log.push_back("search done"); };
}

// The arrangement most walks share: a tree below a fresh folder and a
// scanner started at its folder S, listing "*.dat" and logging every event
// as Record does.
struct TScanFixture {
    explicit TScanFixture(const std::vector<std::string>& Tree,
                          const std::vector<TLink>& Links = {},
                          const std::vector<std::string>& Hidden = {},
                          const std::vector<std::string>& System = {}) {
        // The tree is built before the scanner is set up. Tests may then replace the masks,
        // settings or handlers before calling Scan.
        BuildTree(Dir, Tree, Links, Hidden, System);
        Scanner.SetInitialDirectory(Dir.Path() + "S");
        Scanner.SetFileMask("*.dat");
        Record(Scanner, Log, Dir);
    }
    // The handlers hold on to Log and Dir.
    TScanFixture(const TScanFixture&) = delete;
    TScanFixture& operator=(const TScanFixture&) = delete;

    // Dir is declared first, so it is built first and destroyed last, after the scanner and log
    // that refer to its paths.
    test::TTempDir Dir;
    TTreeScanner Scanner;
    TLog Log;
};

// A new scanner recurses, skips hidden files and folders, and has no mask, start folder or
// reported file.
TEST(TreeScanner, StartsWithTheDefaultsTheWindowLayoutReliesOn) {
    const TTreeScanner Scanner;
    EXPECT_TRUE(Scanner.Recursive());
    EXPECT_FALSE(Scanner.FindHiddenFiles());
    EXPECT_FALSE(Scanner.FindHiddenFolders());
    EXPECT_FALSE(Scanner.SearchInProgress());
    EXPECT_EQ(Scanner.FileMask(), "");
    EXPECT_EQ(Scanner.FileMaskCommaText(), "");
    EXPECT_EQ(Scanner.InitialDirectory(), "");
    EXPECT_EQ(Scanner.FileFound(), "");
    EXPECT_EQ(Scanner.FileSize(), 0);
}

// '*' matches any run of characters and '?' exactly one character, with letter case ignored.
// "abcbd" against "a*b?" works only if the star first takes "bc", leaving "bd" for "b?". "*.*" and
// a trailing ".*" also match names without a dot. An empty mask matches nothing.
TEST(MatchesMask, MatchesWildcardsIgnoringLetterCase) {
    const struct {
        const char* Name;
        const char* Mask;
        bool Expected;
    } Cases[] = {
        {"20261212pass.dat", "*pass.dat", true},
        {"20261212PASS.DAT", "*pass.dat", true},
        {"pass.dat", "*pass.dat", true},
        {"telem.dat", "*pass.dat", false},
        {"xpass.dat.bak", "*pass.dat", false},
        {"xpass.dat", "?pass.dat", true},
        {"pass.dat", "?pass.dat", false},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"a\xC3\xA9.dat", "a?.dat", true}, // '?' is one character, not one byte
        {"aXbXc", "a*b*c", true},
        {"abcbd", "a*b?", true}, // the star has to give back
        {"abcbde", "a*b?", false},
        {"aaa", "a*a*a*a", false},
        {"anything", "*", true},
        {"README", "*.*", true}, // "*.*" matches every name
        {"a.b.c", "*.*", true},
        {"pass", "pass.*", true},
        {"passes", "pass.*", false},
        {"a.b", "a", false},
        {"a", "", false},
        {"a*b", "a*b", true},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(MatchesMask(Case.Name, Case.Mask), Case.Expected)
            << Case.Name << " / " << Case.Mask;
}

// The comma text is split on commas, with spaces trimmed and double quotes honoured ("" inside
// quotes is one quote). Empty masks, and masks equal to an earlier one but for case, are dropped,
// so "b,A,c,a,B" keeps b and A. The rest are sorted ignoring case. FileMask is the first sorted
// mask. The read-back quotes masks holding a comma, space or quote.
TEST(TreeScanner, KeepsMasksSortedIgnoringCaseAndWithoutDuplicates) {
    const struct {
        const char* CommaText;
        const char* FileMask;
        const char* ReadBack;
    } Cases[] = {
        {"*.TXT,*.txt", "*.TXT", "*.TXT"},
        {"zulu,Alpha", "Alpha", "Alpha,zulu"},
        {"b,A,c,a,B", "A", "A,b,c"},
        {"*pass.dat", "*pass.dat", "*pass.dat"},
        {" *.dat , *pass.dat ", "*.dat", "*.dat,*pass.dat"},
        {"a,,b,", "a", "a,b"},
        {"", "", ""},
        {"\"a,b\",c", "a,b", "\"a,b\",c"},
        {"\"two words\"", "two words", "\"two words\""},
        {"\"say \"\"hi\"\"\"", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"open, x", "open, x", "\"open, x\""}, // an unclosed quote runs to the end
        {"\"q\"tail,z", "q", "q,z"},             // text after the closing quote is dropped
        {"\"\",x", "x", "x"},                    // an empty mask would match nothing
    };
    for (const auto& Case : Cases) {
        TTreeScanner Scanner;
        Scanner.SetFileMaskCommaText(Case.CommaText);
        EXPECT_EQ(Scanner.FileMask(), Case.FileMask) << Case.CommaText;
        EXPECT_EQ(Scanner.FileMaskCommaText(), Case.ReadBack) << Case.CommaText;
        TTreeScanner Again;
        // Feeding the read-back into a fresh scanner must reproduce it unchanged.
        Again.SetFileMaskCommaText(Scanner.FileMaskCommaText());
        EXPECT_EQ(Again.FileMaskCommaText(), Case.ReadBack) << "round trip of " << Case.CommaText;
    }
}

// SetFileMask stores its argument as the only mask, commas included, and an empty argument leaves
// no mask at all.
TEST(TreeScanner, WritingFileMaskReplacesEveryMask) {
    const struct {
        const char* Before;
        const char* Mask;
        const char* ReadBack;
    } Cases[] = {
        {"alpha,gamma", "beta", "beta"},
        {"alpha,gamma", "", ""},
        {"", "a,b", "\"a,b\""}, // one mask, not a list
    };
    for (const auto& Case : Cases) {
        TTreeScanner Scanner;
        Scanner.SetFileMaskCommaText(Case.Before);
        Scanner.SetFileMask(Case.Mask);
        EXPECT_EQ(Scanner.FileMaskCommaText(), Case.ReadBack) << Case.Mask;
    }
}

// One walk: the tree below the temporary folder, the settings that differ
// from the usual ones, and the events expected.
struct TWalkCase {
    // The defaults are the usual settings, so each case names only the fields it changes.
    const char* Title = "";
    std::vector<std::string> Tree{};
    std::vector<TLink> Links{};
    std::vector<std::string> Hidden{};
    std::vector<std::string> System{};
    const char* Masks = "*.dat";
    bool Recursive = true;
    bool FindHiddenFiles = false;
    bool FindHiddenFolders = false;
    TLog Expected{};
};

// In each folder the walk reports "found", then the matching files in name order ignoring case
// (A.dat before b.dat), then enters each sub-folder in the same order (x before Y), and then
// reports "done". The last "done" closes the start folder, followed by "search done".
TEST(TreeScanner, WalksFilesFirstThenSubFoldersInNameOrder) {
    const std::vector<std::string> Example = {"S/b.dat", "S/A.dat", "S/Y/y.dat", "S/x/",
                                              "S/note.txt"};
    const TWalkCase Cases[] = {
        {.Title = "walk order",
         .Tree = Example,
         .Expected = {"found S/", "file S/A.dat", "file S/b.dat", "found S/x/", "done",
                      "found S/Y/", "file S/Y/y.dat", "done", "done", "search done"}},
        {.Title = "not recursive",
         .Tree = Example,
         .Recursive = false,
         .Expected = {"found S/", "file S/A.dat", "file S/b.dat", "done", "search done"}},
        {.Title = "no mask lists no file",
         .Tree = Example,
         .Masks = "",
         .Expected = {"found S/", "found S/x/", "done", "found S/Y/", "done", "done",
                      "search done"}},
        {.Title = "a file matching two masks is listed once",
         .Tree = {"S/xpass.dat", "S/xtelem.dat", "S/z.txt"},
         .Masks = "*.dat,*pass.dat",
         .Expected = {"found S/", "file S/xpass.dat", "file S/xtelem.dat", "done", "search done"}},
        {.Title = "hidden files skipped",
         .Tree = {"S/.h.dat", "S/v.dat"},
         .Expected = {"found S/", "file S/v.dat", "done", "search done"}},
        {.Title = "hidden files found",
         .Tree = {"S/.h.dat", "S/v.dat"},
         .FindHiddenFiles = true,
         .Expected = {"found S/", "file S/.h.dat", "file S/v.dat", "done", "search done"}},
        {.Title = "hidden folders skipped",
         .Tree = {"S/.cache/c.dat", "S/d/"},
         .Expected = {"found S/", "found S/d/", "done", "done", "search done"}},
        {.Title = "hidden folders entered, their hidden files still skipped",
         .Tree = {"S/.cache/c.dat", "S/.cache/.h.dat", "S/d/"},
         .FindHiddenFolders = true,
         .Expected = {"found S/", "found S/.cache/", "file S/.cache/c.dat", "done", "found S/d/",
                      "done", "done", "search done"}},
#ifndef _WIN32
        // Windows keeps one name per spelling and makes links for administrators only.
        {.Title = "names equal but for case are all kept",
         .Tree = {"S/a.dat", "S/A.dat", "S/B.dat", "S/data/1.dat", "S/Data/2.dat"},
         .Expected = {"found S/", "file S/A.dat", "file S/a.dat", "file S/B.dat", "found S/Data/",
                      "file S/Data/2.dat", "done", "found S/data/", "file S/data/1.dat", "done",
                      "done", "search done"}},
        {.Title = "missing start folder",
         .Expected = {"found S/", "error S/: cannot open the folder: No such file or directory",
                      "done", "search done"}},
        {.Title = "links to an ancestor and to itself are not entered again",
         .Tree = {"S/x/f.dat"},
         .Links = {{"S/x/up", ".."}, {"S/x/self", "."}},
         .Expected = {"found S/", "found S/x/", "file S/x/f.dat", "done", "done", "search done"}},
        {.Title = "a folder linked before it comes keeps the link's path",
         .Tree = {"S/zeta/z.dat"},
         .Links = {{"S/alias", "zeta"}},
         .Expected = {"found S/", "found S/alias/", "file S/alias/z.dat", "done", "done",
                      "search done"}},
        {.Title = "a folder linked after it comes keeps its own path",
         .Tree = {"S/a/a.dat"},
         .Links = {{"S/b", "a"}},
         .Expected = {"found S/", "found S/a/", "file S/a/a.dat", "done", "done", "search done"}},
        {.Title = "a link deeper down to a folder already walked",
         .Tree = {"S/a/a.dat", "S/b/c/"},
         .Links = {{"S/b/c/to-a", "../../a"}},
         .Expected = {"found S/", "found S/a/", "file S/a/a.dat", "done", "found S/b/",
                      "found S/b/c/", "done", "done", "done", "search done"}},
        {.Title = "file links count, dangling ones do not",
         .Tree = {"S/real.dat"},
         .Links = {{"S/link.dat", "real.dat"}, {"S/gone.dat", "nowhere"}},
         .Expected = {"found S/", "file S/link.dat", "file S/real.dat", "done", "search done"}},
#else
        {.Title = "the hidden attribute hides names without a dot",
         .Tree = {"S/h/c.dat", "S/h.dat", "S/v.dat"},
         .Hidden = {"S/h", "S/h.dat"},
         .Expected = {"found S/", "file S/v.dat", "done", "search done"}},
        {.Title = "hidden by attribute and found",
         .Tree = {"S/h/c.dat", "S/h.dat", "S/v.dat"},
         .Hidden = {"S/h", "S/h.dat"},
         .FindHiddenFiles = true,
         .FindHiddenFolders = true,
         .Expected = {"found S/", "file S/h.dat", "file S/v.dat", "found S/h/", "file S/h/c.dat",
                      "done", "done", "search done"}},
        {.Title = "system folders are never entered, system files always reported",
         .Tree = {"S/sys/s.dat", "S/both/b.dat", "S/s.dat", "S/d/"},
         .Hidden = {"S/both"},
         .System = {"S/sys", "S/both", "S/s.dat"},
         .FindHiddenFolders = true,
         .Expected = {"found S/", "file S/s.dat", "found S/d/", "done", "done", "search done"}},
#endif
    };
    // Each case gets its own fixture and temporary folder, so trees never mix. Its settings are
    // applied on top of the fixture's.
    for (const TWalkCase& Case : Cases) {
        TScanFixture F(Case.Tree, Case.Links, Case.Hidden, Case.System);
        F.Scanner.SetFileMaskCommaText(Case.Masks);
        F.Scanner.SetRecursive(Case.Recursive);
        F.Scanner.SetFindHiddenFiles(Case.FindHiddenFiles);
        F.Scanner.SetFindHiddenFolders(Case.FindHiddenFolders);
        F.Scanner.Scan();
        EXPECT_EQ(F.Log, Case.Expected) << Case.Title;
        // SearchInProgress must be false again once Scan returns.
        EXPECT_FALSE(F.Scanner.SearchInProgress()) << Case.Title;
    }
}

// Points the process at a folder for one test and back afterwards.
class TCurrentFolder {
public:
    // The previous folder is saved before switching, and the destructor restores it even when an
    // expectation fails. Copies are deleted because each one would restore the folder again.
    explicit TCurrentFolder(const std::string& Folder) : FSaved(std::filesystem::current_path()) {
        std::filesystem::current_path(ToFsPath(Folder));
    }
    ~TCurrentFolder() { std::filesystem::current_path(FSaved); }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    std::filesystem::path FSaved;
};

TEST(TreeScanner, StoresTheStartFolderWithOneTrailingSeparator) {
    test::TTempDir Dir;
    BuildTree(Dir, {"S/f.dat"});
    // Relative start folders such as "S" resolve against Dir while this object lives.
    const TCurrentFolder Current(Dir.Path());
    const std::string Here = FromFsPath(std::filesystem::current_path()) + PathDelim;
    // An empty start means the current folder. Repeated separators collapse to one, the root stays
    // "/", and relative paths stay relative. The found event reports exactly the stored form.
    const std::pair<std::string, std::string> Cases[] = {
        {"", Here}, {"S", "S/"}, {"S/", "S/"}, {"S//", "S/"}, {Dir.Path() + "S", Dir.Path() + "S/"},
        {"/", "/"},
    };
    for (const auto& [Given, Stored] : Cases) {
        TTreeScanner Scanner;
        Scanner.SetRecursive(false);
        Scanner.SetInitialDirectory(Given);
        TLog Found;
        Scanner.OnDirectoryFound = [&Found](TTreeScanner& Sender) {
            Found.push_back(Sender.FileFound());
        };
        Scanner.Scan();
        EXPECT_EQ(Scanner.InitialDirectory(), Stored) << "'" << Given << "'";
        EXPECT_EQ(Found, TLog{Stored}) << "'" << Given << "'";
    }
}

TEST(TreeScanner, ReportsFullFileSizesAndKeepsTheLastReport) {
    TScanFixture F({"S/a.dat", "S/sub/"});
    const test::TTempDir& Dir = F.Dir;
    TTreeScanner& Scanner = F.Scanner;
    // Sparse, so it costs no disk: the size needs more than 32 bits.
    constexpr std::uintmax_t Big = (std::uintmax_t{5} << 30) + 7;
    std::filesystem::resize_file(ToFsPath(Dir.Write("S/big.dat", "")), Big);
    std::vector<std::pair<std::string, std::int64_t>> Seen;
    // Note builds a handler that records the event name, the relative path and FileSize at that
    // moment.
    const auto Note = [&Seen, &Dir](const char* Event) {
        return [&Seen, &Dir, Event](TTreeScanner& Sender) {
            Seen.emplace_back(Event + Sender.FileFound().substr(Dir.Path().size()),
                              Sender.FileSize());
        };
    };
    Scanner.OnDirectoryFound = Note("found ");
    Scanner.OnFileFound = Note("file ");
    Scanner.OnDirectoryDone = Note("done ");
    Scanner.OnSearchDone = Note("search done ");
    Scanner.Scan();
    const std::vector<std::pair<std::string, std::int64_t>> Expected = {
        {"found S/", 0},
        {"file S/a.dat", 7}, // the contents are the name
        {"file S/big.dat", static_cast<std::int64_t>(Big)},
        {"found S/sub/", 0},
        {"done S/sub/", 0}, // done sets no path: the last one reported stays
        {"done S/sub/", 0},
        {"search done S/sub/", 0},
    };
    EXPECT_EQ(Seen, Expected);
    EXPECT_EQ(Scanner.FileFound(), Dir.Path() + "S/sub/");
}

// Recursive is read again for each folder: switching it off while S/a is reported keeps a1 from
// being listed, and S's already-listed sub-folders b and c are reported but not entered.
TEST(TreeScanner, ReadsRecursiveAnewForEverySubFolder) {
    TScanFixture F({"S/a/a1/deep.dat", "S/a/f.dat", "S/b/", "S/c/g.dat"});
    F.Scanner.OnDirectoryFound = [&Log = F.Log, &Dir = F.Dir](TTreeScanner& Sender) {
        const std::string Path = Sender.FileFound().substr(Dir.Path().size());
        Log.push_back("found " + Path);
        if (Path == "S/a/")
            Sender.SetRecursive(false);
    };
    F.Scanner.Scan();
    // a was entered but lists no sub-folder; b and c are only reported.
    const TLog Expected = {"found S/",   "found S/a/", "file S/a/f.dat", "done",
                           "found S/b/", "found S/c/", "done",           "search done"};
    EXPECT_EQ(F.Log, Expected);
}

// Mask writes are ignored while SearchInProgress is true. The log has no "search done" because
// this OnSearchDone replaces Record's handler. Once the search ends, masks can be written again.
TEST(TreeScanner, IgnoresMaskWritesDuringASearch) {
    TScanFixture F({"S/a.dat", "S/a.txt", "S/sub/b.dat", "S/sub/b.txt"});
    const test::TTempDir& Dir = F.Dir;
    TTreeScanner& Scanner = F.Scanner;
    TLog& Log = F.Log;
    bool InProgressSeen = false;
    Scanner.OnDirectoryFound = [&](TTreeScanner& Sender) {
        Log.push_back("found " + Sender.FileFound().substr(Dir.Path().size()));
        InProgressSeen = Sender.SearchInProgress();
        Sender.SetFileMask("*.txt");
        Sender.SetFileMaskCommaText("*.txt,*.log");
    };
    bool InProgressAtEnd = true;
    Scanner.OnSearchDone = [&InProgressAtEnd](TTreeScanner& Sender) {
        InProgressAtEnd = Sender.SearchInProgress();
    };
    Scanner.Scan();
    const TLog Expected = {"found S/",         "file S/a.dat", "found S/sub/",
                           "file S/sub/b.dat", "done",         "done"};
    EXPECT_EQ(Log, Expected);
    EXPECT_TRUE(InProgressSeen);
    EXPECT_FALSE(InProgressAtEnd);
    EXPECT_EQ(Scanner.FileMaskCommaText(), "*.dat");
    Scanner.SetFileMask("*.txt");
    EXPECT_EQ(Scanner.FileMaskCommaText(), "*.txt");
}

TEST(TreeScanner, LeavesAtOnceWhenAHandlerThrows) {
    const struct {
        const char* Event;
        TLog Expected;
    } Cases[] = {
        {"found", {"found S/"}},
        {"file", {"found S/", "file S/a.dat"}},
        {"done", {"found S/", "file S/a.dat", "file S/b.dat", "found S/sub/", "done"}},
        {"search done",
         {"found S/", "file S/a.dat", "file S/b.dat", "found S/sub/", "done", "done",
          "search done"}},
    };
    for (const auto& Case : Cases) {
        TScanFixture F({"S/a.dat", "S/b.dat", "S/sub/"});
        TTreeScanner& Scanner = F.Scanner;
        TLog& Log = F.Log;
        const std::string Failing = Case.Event;
        // ThrowAfter wraps Record's handler, so the event is logged before the throw. Failing is
        // held by reference and lives for the whole loop iteration.
        const auto ThrowAfter = [&Failing](const std::string& Event,
                                           TTreeScanner::TNotifyEvent Inner) {
            return [&Failing, Event, Inner = std::move(Inner)](TTreeScanner& Sender) {
                Inner(Sender);
                if (Event == Failing)
                    throw std::runtime_error("handler failed");
            };
        };
        // Each handler is read before it is replaced, so the wrapper calls Record's version.
        Scanner.OnDirectoryFound = ThrowAfter("found", Scanner.OnDirectoryFound);
        Scanner.OnFileFound = ThrowAfter("file", Scanner.OnFileFound);
        Scanner.OnDirectoryDone = ThrowAfter("done", Scanner.OnDirectoryDone);
        Scanner.OnSearchDone = ThrowAfter("search done", Scanner.OnSearchDone);
        // The exception leaves Scan without any further events, yet SearchInProgress is cleared
        // and the masks become writable again.
        EXPECT_THROW(Scanner.Scan(), std::runtime_error) << Case.Event;
        EXPECT_EQ(Log, Case.Expected) << Case.Event;
        EXPECT_FALSE(Scanner.SearchInProgress()) << Case.Event;
        Scanner.SetFileMask("*.txt");
        EXPECT_EQ(Scanner.FileMask(), "*.txt") << "masks are writable again after " << Case.Event;
    }
}

TEST(TreeScanner, ReportsAFolderThatCannotBeListedAndGoesOn) {
    TScanFixture F({"S/a/f.dat", "S/b/g.dat"});
    // Record's handler is kept and called first, so the log shows S/a/ before the folder is
    // removed.
    const TTreeScanner::TNotifyEvent Found = F.Scanner.OnDirectoryFound;
    // The folder vanishes between being reported and being listed.
    F.Scanner.OnDirectoryFound = [&Found, &Dir = F.Dir](TTreeScanner& Sender) {
        Found(Sender);
        if (Sender.FileFound() == Dir.Path() + "S/a/")
            std::filesystem::remove_all(ToFsPath(Sender.FileFound()));
    };
    F.Scanner.Scan();
#ifdef _WIN32
    // Windows lists by name, and the name is gone: a folder that vanished.
    const TLog Expected = {"found S/",
                           "found S/a/",
                           "error S/a/: cannot list the folder: No such file or directory",
                           "done",
                           "found S/b/",
                           "file S/b/g.dat",
                           "done",
                           "done",
                           "search done"};
#else
    // The open handle lists the removed folder as empty.
    const TLog Expected = {"found S/",       "found S/a/", "done", "found S/b/",
                           "file S/b/g.dat", "done",       "done", "search done"};
#endif
    EXPECT_EQ(F.Log, Expected);
}

// A folder the user may not list, and one that may be entered but not
// listed: each is reported with its cause, and the walk goes on.
TEST(TreeScanner, ReportsAFolderTheUserMayNotListAndGoesOn) {
    test::TTempDir Dir;
    BuildTree(Dir, {"S/a/f.dat", "S/b/g.dat", "S/c/h.dat", "S/c/d/i.dat"});
    // The body runs through test::RunUnprivileged, and the log comes back as one newline-joined
    // string in Result. S/a gets no permissions at all. S/c gets only owner execute, so it can be
    // entered but not listed, and its sub-folder d is never reached.
    const test::TUnprivilegedRun Run = test::RunUnprivileged(Dir, [&] {
        std::filesystem::permissions(ToFsPath(Dir.Path() + "S/a"), std::filesystem::perms::none);
        std::filesystem::permissions(ToFsPath(Dir.Path() + "S/c"),
                                     std::filesystem::perms::owner_exec);
        TTreeScanner Scanner;
        Scanner.SetInitialDirectory(Dir.Path() + "S");
        Scanner.SetFileMask("*.dat");
        TLog Log;
        Record(Scanner, Log, Dir);
        Scanner.Scan();
        std::string Text;
        for (const std::string& Line : Log)
            Text += Line + "\n";
        return Text;
    });
    // When the body could not run, the test is skipped with the reason in Why.
    if (!Run.Ran)
        GTEST_SKIP() << Run.Why;
    EXPECT_EQ(Run.Result, "found S/\n"
                          "found S/a/\n"
                          "error S/a/: cannot list the folder: Permission denied\n"
                          "done\n"
                          "found S/b/\n"
                          "file S/b/g.dat\n"
                          "done\n"
                          "found S/c/\n"
                          "error S/c/: cannot list the folder: Permission denied\n"
                          "done\n"
                          "done\n"
                          "search done\n");
}

// Folders nested far beyond the longest path the system accepts, with a
// fork deep down: the walk reaches every folder and file, and the reported
// folder can open its files, whatever the length of the path.
TEST(TreeScanner, WalksTreesDeeperThanTheLongestPath) {
#ifdef _WIN32
    // Skipped on Windows, where folders are opened by their whole path.
    GTEST_SKIP() << "folders are opened by their whole path on Windows, which has a longest one";
#endif
    test::TTempDir Dir;
    // The chain has 2100 nested "d" folders, and x and y sit beside the 2051st d, below the first
    // 2050.
    constexpr int ForkDepth = 2050;
    constexpr int Depth = 2100;
    const std::vector<std::string> ToFork(ForkDepth, "d");
    std::vector<std::string> Chain = ToFork;
    Chain.resize(Depth, "d");
    test::WriteBelow(Dir, Chain, "deep.dat", "deepest");
    for (const char* Side : {"x", "y"}) {
        std::vector<std::string> Branch = ToFork;
        Branch.push_back(Side);
        test::WriteBelow(Dir, Branch, std::string(Side) + ".dat", Side);
    }
    TTreeScanner Scanner;
    Scanner.SetInitialDirectory(Dir.Path());
    Scanner.SetFileMask("*.dat");
    int Folders = 0;
    std::vector<std::string> Files;
    std::vector<std::string> Contents;
    std::vector<std::size_t> Lengths;
    Scanner.OnDirectoryFound = [&](TTreeScanner&) { ++Folders; };
    Scanner.OnDirectoryError = [&](TTreeScanner& Sender) {
        ADD_FAILURE() << Sender.DirectoryError();
    };
    Scanner.OnFileFound = [&](TTreeScanner& Sender) {
        Files.push_back(ExtractFileName(Sender.FileFound()));
        Lengths.push_back(Sender.FileFound().size());
        std::int64_t Size = 0;
        // The file is opened by name through the reported folder, so the full path's length never
        // matters. Size receives the file's size.
        std::FILE* File = Sender.Folder()->OpenFileForReading(Files.back(), Size);
        std::string Text(static_cast<std::size_t>(Size), '\0');
        Text.resize(std::fread(Text.data(), 1, Text.size(), File));
        std::fclose(File);
        Contents.push_back(Text);
    };
    Scanner.Scan();
    // 1 + Depth + 2 = 2103: the start folder, every d, and x and y.
    EXPECT_EQ(Folders, 1 + Depth + 2);
    // deep.dat comes first because at the fork "d" sorts before "x" and "y" and each folder is
    // walked to its end first.
    EXPECT_EQ(Files, (std::vector<std::string>{"deep.dat", "x.dat", "y.dat"}));
    EXPECT_EQ(Contents, (std::vector<std::string>{"deepest", "x", "y"}));
    ASSERT_EQ(Lengths.size(), 3u);
    // Each d level adds "d/", two characters: 4200 for 2100 levels, plus 8 for "deep.dat".
    EXPECT_EQ(Lengths[0],
              Dir.Path().size() + 2 * std::size_t(Depth) + std::string("deep.dat").size());
    // x.dat lies below 2050 levels plus "x/", more than 4100 characters, so it is beyond a
    // 4096-character path.
    EXPECT_GT(Lengths[1], 4096u);
}

} // namespace
} // namespace vantreo
