/*
 * Implements TFolder twice: on Windows by joining FPath with names and using std::filesystem and
 * Win32 calls, elsewhere by holding an open folder handle and resolving every name against it with
 * openat, fstatat and readdir. Instances come only from Open and OpenSub as shared const pointers;
 * the POSIX handle belongs to its instance and closes with it. OpenFileForReading checks a file's
 * kind before handing back a stdio stream, so a FIFO, device or kernel pseudo file is refused with
 * a message. FindFileIgnoringCase builds a sorted name index once per folder under std::call_once,
 * shared by concurrent lookups.
 */
#include "components/Folder.h"

#include "components/Errors.h"
#include "components/Paths.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace vantreo {

namespace {

constexpr const char* NotRegular = "it is not a regular file";

[[noreturn]] void ThrowOpenError(const std::string& FileName, const std::string& Cause) {
    throw EInOutError(FileName, 0, "cannot open the file: " + Cause);
}

#ifndef _WIN32
[[noreturn]] void ThrowListError(const std::string& Folder, int Error) {
    throw EInOutError(Folder, 0, "cannot list the folder: " + SystemErrorText(Error));
}
#endif

// Names equal ignoring case fall back to byte order, so the order is total and "README" sorts
// before "Readme", uppercase bytes being lower.
bool NameLessIgnoringCase(const std::string& A, const std::string& B) {
    const int Order = CompareTextIgnoringCase(A, B);
    return Order != 0 ? Order < 0 : A < B;
}

#ifdef __linux__
// File systems whose files are the kernel's views, not stored data: reading
// one may block for ever (/proc/kmsg), run for minutes (/proc/self/pagemap)
// or have side effects.
const char* PseudoFileSystem(int Handle) {
    struct statfs Status {};
    // A failing fstatfs gives nullptr, so the file is not refused on that ground.
    if (::fstatfs(Handle, &Status) != 0)
        return nullptr;
    switch (static_cast<unsigned long>(Status.f_type)) {
    case PROC_SUPER_MAGIC:
        return "proc";
    case SYSFS_MAGIC:
        return "sysfs";
    case DEBUGFS_MAGIC:
        return "debugfs";
    case TRACEFS_MAGIC:
        return "tracefs";
    case SECURITYFS_MAGIC:
        return "securityfs";
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
        return "cgroup";
    case BPF_FS_MAGIC:
        return "bpf";
    case PSTOREFS_MAGIC:
        return "pstore";
    case EFIVARFS_MAGIC:
        return "efivarfs";
    default:
        return nullptr;
    }
}
#endif

} // namespace

#ifdef _WIN32

TFolder::TFolder(std::string Path) : FPath(std::move(Path)) {}

TFolder::~TFolder() = default;

std::shared_ptr<const TFolder> TFolder::Open(const std::string& Path) {
    // An empty path means the current folder; a separator is added unless the path already ends in
    // one of either kind.
    std::string Folder = Path.empty() ? std::string(".") : Path;
    if (Folder.back() != PathDelim && Folder.back() != '\\')
        Folder += PathDelim;
    std::error_code Ec;
    if (!std::filesystem::is_directory(ToFsPath(Folder), Ec))
        throw EInOutError(Folder, 0,
                          "cannot open the folder: " +
                              (Ec ? Ec.message() : std::string("it is not a folder")));
    return std::shared_ptr<const TFolder>(new TFolder(Folder));
}

std::shared_ptr<const TFolder> TFolder::OpenSub(const std::string& Name) const {
    return Open(FPath + Name + PathDelim);
}

std::string TFolder::IdentityKey() const {
    std::error_code Ec;
    // The canonical path, with links and ".." resolved, stands for the folder; empty when it
    // cannot be resolved.
    const auto Canonical = std::filesystem::canonical(ToFsPath(FPath), Ec);
    return Ec ? std::string() : FromFsPath(Canonical);
}

std::vector<TFolderEntry> TFolder::List() const {
    std::vector<TFolderEntry> Entries;
    std::error_code Ec;
    std::filesystem::directory_iterator It(ToFsPath(FPath), Ec);
    // Stops at the first iteration error, raised after the loop, and the entries gathered so far
    // are dropped with it.
    for (; !Ec && It != std::filesystem::directory_iterator(); It.increment(Ec)) {
        TFolderEntry Entry;
        Entry.Name = FromFsPath(It->path().filename());
        // A failed attribute query leaves Hidden and System false.
        const DWORD Attributes = ::GetFileAttributesW(It->path().c_str());
        if (Attributes != INVALID_FILE_ATTRIBUTES) {
            Entry.Hidden = (Attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
            Entry.System = (Attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
        }
        // Errors from the kind checks are ignored: such an entry stays ekOther unless exists
        // reports it missing, as for a link to nothing.
        std::error_code KindEc;
        if (It->is_directory(KindEc))
            Entry.Kind = TEntryKind::ekFolder;
        else if (It->is_regular_file(KindEc))
            Entry.Kind = TEntryKind::ekFile;
        else if (!It->exists(KindEc))
            Entry.Kind = TEntryKind::ekNothing;
        Entries.push_back(std::move(Entry));
    }
    if (Ec)
        throw EInOutError(FPath, 0, "cannot list the folder: " + Ec.message());
    return Entries;
}

std::optional<TFileIdentity> TFolder::FileIdentity(const std::string& Name) const {
    return FileIdentityOf(FPath + Name);
}

std::optional<std::int64_t> TFolder::RegularFileSize(const std::string& Name) const {
    std::error_code Ec;
    const auto Path = ToFsPath(FPath + Name);
    if (!std::filesystem::is_regular_file(Path, Ec))
        return std::nullopt;
    const std::uintmax_t Size = std::filesystem::file_size(Path, Ec);
    // A regular file whose size cannot be read counts as 0 bytes rather than none.
    return Ec ? 0 : static_cast<std::int64_t>(Size);
}

std::FILE* TFolder::OpenFileForReading(const std::string& Name, std::int64_t& Size) const {
    const std::string FileName = FPath + Name;
    // The size is taken here, before the file is opened, and is the one handed back.
    const std::optional<std::int64_t> Known = RegularFileSize(Name);
    if (!Known) {
        // A missing file is named as missing, not as some other kind of file.
        std::error_code Ec;
        const bool Exists = std::filesystem::exists(ToFsPath(FileName), Ec);
        // When exists itself fails, the file is also reported as not regular.
        ThrowOpenError(FileName, Exists || Ec ? NotRegular : SystemErrorText(ENOENT));
    }
    // A recorder may rename or replace the file while it is read.
    const int Fd = OpenSharedForReading(FileName);
    if (Fd < 0)
        ThrowOpenError(FileName, SystemErrorText(errno));
    // No stream took the descriptor over, so it is closed here before the error is raised.
    std::FILE* File = _fdopen(Fd, "rb");
    if (File == nullptr) {
        const int Error = errno;
        _close(Fd);
        ThrowOpenError(FileName, SystemErrorText(Error));
    }
    Size = *Known;
    return File;
}

#else

// The folder owns Handle and closes it in the destructor; copying is deleted, so each handle is
// closed once.
TFolder::TFolder(int Handle, std::string Path) : FHandle(Handle), FPath(std::move(Path)) {}

TFolder::~TFolder() {
    ::close(FHandle);
}

namespace {
// A handle that names the folder without reading it, where the system has
// one: a folder that may be entered but not listed still gives its files.
#ifdef O_PATH
constexpr int FolderOpenFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int FolderOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

int OpenFolderHandle(int Base, const char* Name, const std::string& Path) {
    // Base is AT_FDCWD for Open and the parent's handle for OpenSub, so Name never needs a full
    // path.
    const int Handle = ::openat(Base, Name, FolderOpenFlags);
    if (Handle < 0)
        throw EInOutError(Path, 0, "cannot open the folder: " + SystemErrorText(errno));
    return Handle;
}
} // namespace

std::shared_ptr<const TFolder> TFolder::Open(const std::string& Path) {
    const std::string Folder = WithTrailingDelim(Path.empty() ? std::string(".") : Path);
    const int Handle = OpenFolderHandle(AT_FDCWD, ToFsPath(Folder).c_str(), Folder);
    return std::shared_ptr<const TFolder>(new TFolder(Handle, Folder));
}

std::shared_ptr<const TFolder> TFolder::OpenSub(const std::string& Name) const {
    std::string Path = FPath + Name + PathDelim;
    // Name is resolved against this folder's handle, not against Path, which only names the new
    // folder in messages.
    const int Handle = OpenFolderHandle(FHandle, Name.c_str(), Path);
    return std::shared_ptr<const TFolder>(new TFolder(Handle, std::move(Path)));
}

std::string TFolder::IdentityKey() const {
    struct stat Status {};
    if (::fstat(FHandle, &Status) != 0)
        return {};
    // A folder on device 2049 with inode 12 gives "2049:12".
    return std::to_string(Status.st_dev) + ":" + std::to_string(Status.st_ino);
}

std::vector<TFolderEntry> TFolder::List() const {
    // A listing needs a handle of its own that may read the folder.
    const int Handle = ::openat(FHandle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Handle < 0)
        ThrowListError(FPath, errno);
    // fdopendir takes over Handle on success, so closedir closes it; only on failure is it closed
    // here.
    DIR* Stream = ::fdopendir(Handle);
    if (Stream == nullptr) {
        const int Error = errno;
        ::close(Handle);
        ThrowListError(FPath, Error);
    }
    std::vector<TFolderEntry> Entries;
    int Error = 0;
    for (;;) {
        // Cleared first because readdir returns null both at the end and on an error, and only
        // errno tells them apart.
        errno = 0;
        const dirent* Item = ::readdir(Stream);
        if (Item == nullptr) {
            Error = errno;
            break;
        }
        const std::string_view Name = Item->d_name;
        if (Name == "." || Name == "..")
            continue;
        TFolderEntry Entry;
        Entry.Name = Name;
        Entry.Hidden = Name.front() == '.';
        unsigned char Type = Item->d_type;
        Entry.Kind = Type == DT_DIR   ? TEntryKind::ekFolder
                     : Type == DT_REG ? TEntryKind::ekFile
                                      : TEntryKind::ekOther;
        // A link's or an unknown type says nothing of the target, so the entry is stat-ed through
        // links; a failed stat, as for a link to nothing, makes it ekNothing.
        if (Type == DT_LNK || Type == DT_UNKNOWN) {
            struct stat Status {};
            Entry.Kind = ::fstatat(FHandle, Item->d_name, &Status, 0) != 0 ? TEntryKind::ekNothing
                         : S_ISDIR(Status.st_mode)                         ? TEntryKind::ekFolder
                         : S_ISREG(Status.st_mode)                         ? TEntryKind::ekFile
                                                                           : TEntryKind::ekOther;
        }
        Entries.push_back(std::move(Entry));
    }
    ::closedir(Stream);
    // The stream is closed before a read error is raised, so no handle is left open.
    if (Error != 0)
        ThrowListError(FPath, Error);
    return Entries;
}

std::optional<TFileIdentity> TFolder::FileIdentity(const std::string& Name) const {
    return FileIdentityAt(FHandle, Name);
}

std::optional<std::int64_t> TFolder::RegularFileSize(const std::string& Name) const {
    struct stat Status {};
    if (::fstatat(FHandle, Name.c_str(), &Status, 0) != 0 || !S_ISREG(Status.st_mode))
        return std::nullopt;
    return static_cast<std::int64_t>(Status.st_size);
}

std::FILE* TFolder::OpenFileForReading(const std::string& Name, std::int64_t& Size) const {
    const std::string FileName = FPath + Name;
    // Non-blocking, so that a FIFO is refused rather than waited on; the mode
    // goes back to blocking once the file is known to be regular.
    const int Fd = ::openat(FHandle, Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (Fd < 0)
        ThrowOpenError(FileName, SystemErrorText(errno));
    // fstat on the open descriptor judges exactly the file that was opened, even if the name was
    // replaced after the openat.
    struct stat Status {};
    std::string Cause;
    if (::fstat(Fd, &Status) != 0)
        Cause = SystemErrorText(errno);
    else if (!S_ISREG(Status.st_mode))
        Cause = NotRegular;
#ifdef __linux__
    else if (const char* Pseudo = PseudoFileSystem(Fd))
        Cause = std::string("it lies on the kernel's ") + Pseudo +
                " file system, which holds no recordings";
#endif
    // Only a regular file on an ordinary file system gets here; blocking mode is restored before
    // fdopen, whose stream then owns the descriptor.
    if (Cause.empty()) {
        const int Flags = ::fcntl(Fd, F_GETFL);
        if (Flags != -1 && ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK) != -1) {
            if (std::FILE* File = ::fdopen(Fd, "rb")) {
                Size = static_cast<std::int64_t>(Status.st_size);
                return File;
            }
        }
        // Reached when fcntl or fdopen failed; errno names the cause.
        Cause = SystemErrorText(errno);
    }
    ::close(Fd);
    ThrowOpenError(FileName, Cause);
}

#endif

std::string TFolder::FindFileIgnoringCase(const std::string& Name) const {
    // The exact spelling is tried first, so the folder is listed only when it is missing.
    if (RegularFileSize(Name))
        return Name;
    // call_once builds FIndex once even when several threads look up at the same time; later calls
    // see the finished index.
    std::call_once(FIndexed, [this] {
        try {
            for (TFolderEntry& Entry : List())
                if (Entry.Kind == TEntryKind::ekFile)
                    FIndex.push_back(std::move(Entry.Name));
        } catch (const EInOutError&) {
            // A folder that cannot be listed offers no other spelling.
            FIndex.clear();
        }
        std::sort(FIndex.begin(), FIndex.end(), NameLessIgnoringCase);
    });
    // Ranks by letters ignoring case only, the sort's main key, so First is the first name equal
    // to Name ignoring case.
    const auto First = std::lower_bound(FIndex.begin(), FIndex.end(), Name,
                                        [](const std::string& A, const std::string& B) {
                                            return CompareTextIgnoringCase(A, B) < 0;
                                        });
    // Among case variants the byte-smallest that is still a regular file wins.
    for (auto It = First; It != FIndex.end() && CompareTextIgnoringCase(*It, Name) == 0; ++It) {
        // Checked again: the entry may have changed since the listing.
        if (RegularFileSize(*It))
            return *It;
    }
    return {};
}

} // namespace vantreo
