/*
 * Gives the tests their shared helpers: per-test folders, file writers that can go deeper than a
 * single path allows, the environment, a switch that makes large allocations fail, and a way to
 * run a test body without superuser rights. A static object points the user cache and config
 * variables at a private folder before any test runs. TTempDir names come from the process id plus
 * a shared counter. Its destructor hands the tree to RemoveTree, which walks it by folder handles.
 * TFailingLargeAllocations records its thread and raises a flag, and the hook operator new reads
 * both through Refuses. RunUnprivileged forks a child that drops its rights and sends the body's
 * result back through a pipe.
 */
#include "TestSupport.h"

#include "components/Paths.h"
#include "data/PassPair.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace vantreo::test {

// The overwrite flag 1 replaces a value the variable already has, and _putenv_s replaces it too,
// so a later call wins.
void SetEnvironment(const char* Name, const std::string& Value) {
#ifdef _WIN32
    ::_putenv_s(Name, Value.c_str());
#else
    ::setenv(Name, Value.c_str(), 1);
#endif
}

namespace {
// Numbers each TTempDir of the process. With pid 100 the folders are vantreo-test-100-0, then
// vantreo-test-100-1, and so on, so tests never share a folder.
std::atomic<int> Counter{0};

// Every test program keeps its cache of pass results and its settings in a
// folder of its own, never in the user's: XDG_CACHE_HOME and XDG_CONFIG_HOME
// point there before any test runs, and it goes when the program ends.
class TPrivateUserFolders {
public:
    // The pid in the name keeps test programs that run at the same time apart. remove_all first
    // clears anything a finished process with the same pid left behind.
    TPrivateUserFolders()
        : FBase(std::filesystem::temp_directory_path() /
                ("vantreo-test-user-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(FBase);
        std::filesystem::create_directories(FBase / "cache");
        std::filesystem::create_directories(FBase / "config");
        // The XDG and the Windows variables lead to the same two folders, so the cache and the
        // settings land there on every platform.
        SetEnvironment("XDG_CACHE_HOME", FromFsPath(FBase / "cache"));
        SetEnvironment("XDG_CONFIG_HOME", FromFsPath(FBase / "config"));
        // Where the cache and the settings go on Windows.
        SetEnvironment("LOCALAPPDATA", FromFsPath(FBase / "cache"));
        SetEnvironment("APPDATA", FromFsPath(FBase / "config"));
    }
    // Uses the error_code overload: this runs during static destruction, where an exception would
    // end the program.
    ~TPrivateUserFolders() {
        std::error_code Ec;
        std::filesystem::remove_all(FBase, Ec);
    }

private:
    std::filesystem::path FBase;
};
// A namespace-scope object, so it is built during static initialization, before main runs the
// tests, and destroyed after main returns.
const TPrivateUserFolders PrivateUserFolders;
} // namespace

// Reads back the value the PrivateUserFolders constructor set.
std::string UserCacheRoot() {
    return std::getenv("XDG_CACHE_HOME");
}

void AgeFiles(const std::string& Root, std::chrono::seconds Age) {
    // One cutoff for the whole walk. With Age one hour, a file written just now gets a time one
    // hour ago, and a file written two hours ago keeps its own time.
    const auto When = std::filesystem::file_time_type::clock::now() - Age;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(ToFsPath(Root)))
        if (Entry.is_regular_file() && Entry.last_write_time() > When)
            std::filesystem::last_write_time(Entry.path(), When);
}

TTempDir::TTempDir() {
    const auto Base =
        std::filesystem::temp_directory_path() /
        ("vantreo-test-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
    // Clears a folder of the same name left by an earlier process with this pid.
    std::filesystem::remove_all(Base);
    std::filesystem::create_directories(Base);
    // The delimiter on the end lets Write and MakeDir append a relative name directly.
    FPath = FromFsPath(Base) + PathDelim;
}

namespace {
// Removes a tree holding one folder handle at a time, deepest folders
// first, so that trees deeper than the longest path are removed too, and
// folders a test made unreadable are opened up first.
#ifdef _WIN32
// Windows keeps no modes that could lock a test out of its own folders.
void RemoveTree(const std::string& Path) {
    std::error_code Ignored;
    std::filesystem::remove_all(ToFsPath(Path), Ignored);
}
#else
// Keeps one handle, Fd, on the current folder and the names of the folders above it in Names. Each
// pass removes the files it sees until it meets a subfolder, then goes down into it. A folder
// without subfolders is left through "..", and its now-empty entry is removed from the parent by
// name. Every call takes a name relative to Fd, so no full path is ever built. The walk ends back
// at the root with Names empty.
void RemoveTree(const std::string& Path) {
    ::chmod(Path.c_str(), 0700);
    // O_NOFOLLOW makes the open fail on a symbolic link, so a link at Path is unlinked itself and
    // nothing is removed through it. A plain file is unlinked the same way.
    int Fd = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Fd < 0) {
        ::unlink(Path.c_str());
        return;
    }
    std::vector<std::string> Names;
    for (;;) {
        std::string SubFolder;
        // fdopendir takes over the descriptor it is given, and closedir closes it. It therefore
        // gets a fresh handle on ".", and Fd stays open for the *at calls that follow.
        if (DIR* Stream = ::fdopendir(::openat(Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))) {
            std::vector<std::string> Files;
            while (const dirent* Item = ::readdir(Stream)) {
                const std::string Name = Item->d_name;
                if (Name == "." || Name == "..")
                    continue;
                struct stat Status {};
                // With AT_SYMLINK_NOFOLLOW a link to a folder counts as a file: it is unlinked,
                // not entered.
                if (::fstatat(Fd, Name.c_str(), &Status, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(Status.st_mode)) {
                    SubFolder = Name;
                    // The scan stops at the first subfolder. Files seen before it go now; files
                    // listed after it are removed on a later pass over this folder, once the
                    // subfolder is gone.
                    break;
                }
                Files.push_back(Name);
            }
            ::closedir(Stream);
            // Names are unlinked only after the stream is closed, never while readdir is still
            // reading the folder.
            for (const std::string& Name : Files)
                ::unlinkat(Fd, Name.c_str(), 0);
        }
        // The subfolder gets mode 0700 before it is opened, so folders a test made unreadable can
        // be entered too.
        if (!SubFolder.empty()) {
            ::fchmodat(Fd, SubFolder.c_str(), 0700, 0);
            const int Sub = ::openat(Fd, SubFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (Sub >= 0) {
                ::close(Fd);
                Fd = Sub;
                Names.push_back(SubFolder);
                continue;
            }
            ::unlinkat(Fd, SubFolder.c_str(), AT_REMOVEDIR);
        }
        // Names is empty only when Fd is the root itself and the root holds no more subfolders.
        if (Names.empty())
            break;
        // Climbing back through ".." of the handle, instead of by path, keeps the walk working at
        // any depth. The folder just left is then removed from its parent by the name last pushed.
        const int Parent = ::openat(Fd, "..", O_RDONLY | O_DIRECTORY);
        ::close(Fd);
        if (Parent < 0)
            return;
        Fd = Parent;
        ::unlinkat(Fd, Names.back().c_str(), AT_REMOVEDIR);
        Names.pop_back();
    }
    ::close(Fd);
    ::rmdir(Path.c_str());
}
#endif
} // namespace

TTempDir::~TTempDir() {
    // Runs for every test folder, including trees whose folders a test locked or nested deeper
    // than a path allows.
    RemoveTree(FPath);
}

std::string TTempDir::Write(std::string_view RelativeName, std::string_view Contents) const {
    std::string Full = FPath + std::string(RelativeName);
    // The folders of RelativeName are made first, so a name such as "delta/Xpass.dat" works in a
    // fresh folder.
    std::filesystem::create_directories(ToFsPath(ExtractFilePath(Full)));
    std::ofstream Out(ToFsPath(Full), std::ios::binary);
    Out.write(Contents.data(), static_cast<std::streamsize>(Contents.size()));
    // The stream is checked after the write, so a file that could not be opened or a failed write
    // both throw.
    if (!Out)
        throw std::runtime_error("cannot write test file " + Full);
    return Full;
}

std::string TTempDir::MakeDir(std::string_view RelativeName) const {
    const std::string Full = FPath + std::string(RelativeName);
    std::filesystem::create_directories(ToFsPath(Full));
    // Returned with a trailing delimiter, as Path() is, so file names can be appended directly.
    return WithTrailingDelim(Full);
}

std::string ReadWholeFile(const std::string& Path) {
    std::ifstream In(ToFsPath(Path), std::ios::binary);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
}

#ifdef _WIN32
// Windows builds the whole relative path and leaves it to Write, with no per-folder handles.
std::string WriteBelow(const TTempDir& Dir, const std::vector<std::string>& Chain,
                       const std::string& Name, std::string_view Contents) {
    std::string Relative;
    for (const std::string& Folder : Chain)
        Relative += Folder + PathDelim;
    return Dir.Write(Relative + Name, Contents);
}
#else
std::string WriteBelow(const TTempDir& Dir, const std::vector<std::string>& Chain,
                       const std::string& Name, std::string_view Contents) {
    // Each folder is made and opened relative to the handle of the one before, so no call gets a
    // path longer than one name. The result of mkdirat is not checked: an existing folder is fine,
    // and any other failure shows when openat fails.
    int Fd = ::open(Dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string Path = Dir.Path();
    for (const std::string& Folder : Chain) {
        ::mkdirat(Fd, Folder.c_str(), 0755);
        const int Sub = ::openat(Fd, Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(Fd);
        if (Sub < 0) {
            std::string Message = "cannot make test folder ";
            Message += Path;
            Message += Folder;
            throw std::runtime_error(Message);
        }
        Fd = Sub;
        // Path is only the text for the result and the messages; it is never passed to the system.
        Path += Folder + PathDelim;
    }
    const int File = ::openat(Fd, Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::close(Fd);
    // Only one write is made, so a short write counts as a failure just as an error does.
    const bool Written = File >= 0 && ::write(File, Contents.data(), Contents.size()) ==
                                          static_cast<ssize_t>(Contents.size());
    if (File >= 0)
        ::close(File);
    if (!Written)
        throw std::runtime_error("cannot write test file " + Path + Name);
    return Path + Name;
}
#endif

// Each sample gives one pass line and one telemetry line. The sample {45, 10} with the default
// noise gives "t 45.000000 10.000000", because to_string prints six decimals, and "9000 f 12000
// 350".
void WritePassPair(const TTempDir& Dir, const std::string& Prefix,
                   const std::vector<std::pair<double, double>>& Samples, int Noise) {
    std::string Pass;
    std::string Telem;
    for (const auto& [Az, El] : Samples) {
        Pass += "t " + std::to_string(Az) + " " + std::to_string(El) + "\n";
        Telem += "9000 f 12000 " + std::to_string(Noise) + "\n";
    }
    Dir.Write(PassFileName(Prefix), Pass);
    Dir.Write(TelemFileName(Prefix), Telem);
}

namespace {
// Shared with the hook operator new through Refuses. The constructor sets Granted before it raises
// Failing.
std::atomic<bool> Failing{false};
std::thread::id Granted;
} // namespace

TFailingLargeAllocations::TFailingLargeAllocations() {
    Granted = std::this_thread::get_id();
    Failing = true;
}

TFailingLargeAllocations::~TFailingLargeAllocations() {
    Failing = false;
}

// In the sanitizer build the hook operator new is left out, so Refuses is never asked.
bool TFailingLargeAllocations::Works() {
    return !Sanitized;
}

// LargeBlock is 65536 bytes. While one lives, a 65536-byte block asked for on another thread is
// refused, a 65535-byte block is granted, and the thread that built the object gets blocks of any
// size.
bool TFailingLargeAllocations::Refuses(std::size_t Size) {
    return Size >= LargeBlock && Failing.load(std::memory_order_relaxed) &&
           std::this_thread::get_id() != Granted;
}

#ifdef _WIN32
// On Windows Ran stays false, and Why gives the caller a reason to skip.
TUnprivilegedRun RunUnprivileged(const TTempDir&, const std::function<std::string()>&) {
    TUnprivilegedRun Run;
    Run.Why = "file modes that deny access are a POSIX matter";
    return Run;
}
#else
TUnprivilegedRun RunUnprivileged(const TTempDir& Dir, const std::function<std::string()>& Body) {
    TUnprivilegedRun Run;
    // Without superuser rights the permissions already apply, so the body runs in this very
    // process.
    if (::geteuid() != 0) {
        Run.Ran = true;
        Run.Result = Body();
        return Run;
    }
    // The conventional unprivileged user and group.
    constexpr uid_t Nobody = 65534;
    constexpr gid_t NoGroup = 65534;
    std::error_code Ec;
    // The root comes first, then every entry below it. lchown changes the owner of a link itself
    // and leaves its target alone.
    if (::lchown(Dir.Path().c_str(), Nobody, NoGroup) != 0) {
        Run.Why = "cannot hand the test folder to an unprivileged user";
        return Run;
    }
    // The loop condition checks Ec, so the walk stops at the first failing entry or iterator step.
    for (auto It = std::filesystem::recursive_directory_iterator(ToFsPath(Dir.Path()), Ec);
         !Ec && It != std::filesystem::recursive_directory_iterator(); It.increment(Ec))
        if (::lchown(It->path().c_str(), Nobody, NoGroup) != 0)
            Ec = std::error_code(errno, std::generic_category());
    if (Ec) {
        Run.Why = "cannot hand the test tree to an unprivileged user: " + Ec.message();
        return Run;
    }
    int Pipe[2];
    if (::pipe(Pipe) != 0) {
        Run.Why = "no pipe to the unprivileged child";
        return Run;
    }
    // Only the forked child gives up its rights; the test process keeps them.
    const pid_t Child = ::fork();
    if (Child < 0) {
        ::close(Pipe[0]);
        ::close(Pipe[1]);
        Run.Why = "cannot start an unprivileged child";
        return Run;
    }
    if (Child == 0) {
        ::close(Pipe[0]);
        std::string Result;
        int Code = 0;
        // Groups go first: once setresuid switches to the unprivileged user, the process may no
        // longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(NoGroup, NoGroup, NoGroup) != 0 ||
            ::setresuid(Nobody, Nobody, Nobody) != 0) {
            Result = std::string("cannot give up the superuser's rights: ") + std::strerror(errno);
            // Exit code 3 tells the parent that the body never ran, so the message becomes Why and
            // the test is skipped instead of failed.
            Code = 3;
        } else {
            try {
                // An exception is turned into text here, so it never unwinds through the forked
                // copy of the test framework.
                Result = Body();
            } catch (const std::exception& E) {
                Result = std::string("the test body raised: ") + E.what();
            }
        }
        // The loop carries on after partial writes. The child then leaves by _exit, which runs no
        // static destructors, so it does not delete the private user folders the parent still
        // uses.
        for (std::size_t Done = 0; Done < Result.size();) {
            const ssize_t N = ::write(Pipe[1], Result.data() + Done, Result.size() - Done);
            if (N <= 0)
                break;
            Done += static_cast<std::size_t>(N);
        }
        ::close(Pipe[1]);
        ::_exit(Code);
    }
    ::close(Pipe[1]);
    // The read reaches end of file only once the child has closed its write end and the parent has
    // closed its own copy just above; otherwise the loop would never end.
    char Buffer[4096];
    for (;;) {
        const ssize_t N = ::read(Pipe[0], Buffer, sizeof Buffer);
        if (N <= 0)
            break;
        Run.Result.append(Buffer, static_cast<std::size_t>(N));
    }
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    // A child that could not drop its rights sent the reason as its result.
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == 3) {
        Run.Why = Run.Result;
        return Run;
    }
    // A crash or another exit code keeps whatever text arrived and appends the status. Ran is
    // still true, so the caller's checks on Result will show the failure.
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        Run.Result +=
            "\n(the unprivileged child ended abnormally, status " + std::to_string(Status) + ")";
    Run.Ran = true;
    return Run;
}
#endif

} // namespace vantreo::test
