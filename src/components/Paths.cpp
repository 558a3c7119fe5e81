/*
 * Gathers the program's path and file helpers: conversion between UTF-8 text and std::filesystem
 * paths, splitting names at PathDelim, finding the executable and a per-user cache folder,
 * whole-file reading and atomic replacement, and ASCII case folding. A write goes to a temporary
 * file created exclusively in the target's folder, then renamed over the target;
 * ReplaceFileUnlessSame first compares the existing contents byte for byte, so an unchanged file
 * is left untouched. Small per-platform wrappers give the shared code one set of calls, and on
 * Windows opens and renames retry through TryWhileBusy while another program briefly holds the
 * file.
 */
#include "components/Paths.h"

#include "components/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantreo {

// The bytes are taken as UTF-8 as they stand, through u8string, so no locale conversion applies.
std::filesystem::path ToFsPath(std::string_view Utf8) {
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

// generic_u8string writes Windows backslashes as '/', so returned paths use forward slashes.
std::string FromFsPath(const std::filesystem::path& Path) {
    const std::u8string Text = Path.generic_u8string();
    return {Text.begin(), Text.end()};
}

std::string NormaliseSeparators(std::string_view Path) {
    std::string Result(Path);
#ifdef _WIN32
    // Only Windows accepts '\\' as a separator; elsewhere it is an ordinary name character and is
    // kept.
    std::replace(Result.begin(), Result.end(), '\\', PathDelim);
#endif
    return Result;
}

std::vector<std::string> ProgramArguments(int Argc, char** Argv) {
#ifdef _WIN32
    (void)Argc;
    (void)Argv;
    int Count = 0;
    // Taken from the wide command line, so each argument is converted from UTF-16 to UTF-8; entry
    // 0, the program itself, is skipped as on POSIX.
    LPWSTR* Wide = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
    if (Wide == nullptr)
        return {};
    std::vector<std::string> Arguments;
    for (int I = 1; I < Count; ++I) {
        const std::u8string Text = std::filesystem::path(Wide[I]).u8string();
        Arguments.emplace_back(Text.begin(), Text.end());
    }
    ::LocalFree(Wide);
    return Arguments;
#else
    // Skips Argv[0]; with Argc 0, std::min makes the range empty.
    return {Argv + std::min(Argc, 1), Argv + Argc};
#endif
}

void UseUtf8Console() {
#ifdef _WIN32
    ::SetConsoleOutputCP(CP_UTF8);
#endif
}

// The separator is kept: "a/b/c.txt" gives "a/b/", and a name without one gives "".
std::string ExtractFilePath(std::string_view FileName) {
    const std::size_t P = FileName.find_last_of(PathDelim);
    return P == std::string_view::npos ? std::string() : std::string(FileName.substr(0, P + 1));
}

std::string ExtractFileName(std::string_view FileName) {
    const std::size_t P = FileName.find_last_of(PathDelim);
    return std::string(P == std::string_view::npos ? FileName : FileName.substr(P + 1));
}

// Only a dot after the last separator starts an extension: "a/b.tar.gz" gives "a/b.tar", while
// "d.v/file" stays whole.
std::string RemoveFileExt(std::string_view FileName) {
    const std::size_t Dot = FileName.find_last_of('.');
    const std::size_t Delim = FileName.find_last_of(PathDelim);
    if (Dot == std::string_view::npos || (Delim != std::string_view::npos && Dot < Delim))
        return std::string(FileName);
    return std::string(FileName.substr(0, Dot));
}

// Follows links; any error, such as a missing file, counts as not regular.
bool IsRegularFile(std::string_view FileName) {
    std::error_code Ec;
    return std::filesystem::is_regular_file(ToFsPath(FileName), Ec);
}

#ifdef _WIN32
std::string ModuleFileName(void* Module) {
    std::wstring Buffer(32768, L'\0');
    const DWORD Length = GetModuleFileNameW(static_cast<HMODULE>(Module), Buffer.data(),
                                            static_cast<DWORD>(Buffer.size()));
    // On failure Length is 0 and the result is empty.
    Buffer.resize(Length);
    return FromFsPath(std::filesystem::path(Buffer));
}

std::string ExecutableFileName() {
    return ModuleFileName(nullptr);
}
#else
std::string ExecutableFileName() {
    std::error_code Ec;
    // On Linux /proc/self/exe links to the running program; where it cannot be read the result is
    // empty.
    const auto Self = std::filesystem::read_symlink("/proc/self/exe", Ec);
    return Ec ? std::string() : FromFsPath(Self);
}
#endif

std::string ExecutableFolder() {
    const std::string Self = ExecutableFileName();
    // Without the executable's name the current folder stands in, ending with PathDelim like
    // ExtractFilePath's result.
    if (Self.empty())
        return FromFsPath(std::filesystem::current_path()) + PathDelim;
    return ExtractFilePath(Self);
}

namespace {
// An environment variable's value; empty when it is unset.
std::string EnvironmentText(const char* Name) {
#ifdef _WIN32
    const std::wstring Wide(Name, Name + std::char_traits<char>::length(Name));
    const wchar_t* Value = _wgetenv(Wide.c_str());
    return Value == nullptr ? std::string() : FromFsPath(std::filesystem::path(Value));
#else
    const char* Value = std::getenv(Name);
    return Value == nullptr ? std::string() : std::string(Value);
#endif
}
} // namespace

// An empty string stays empty rather than becoming a lone separator.
std::string WithTrailingDelim(std::string Folder) {
    if (!Folder.empty() && Folder.back() != PathDelim)
        Folder += PathDelim;
    return Folder;
}

std::string UserCacheFolder() {
    constexpr const char* Own = "vantreo";
#ifdef _WIN32
    const std::string Base = EnvironmentText("LOCALAPPDATA");
    // Passing through ToFsPath and FromFsPath puts the variable's separators in generic form
    // before the program's folder name is added.
    return Base.empty() ? std::string()
                        : WithTrailingDelim(WithTrailingDelim(FromFsPath(ToFsPath(Base))) + Own);
#else
    // A relative XDG_CACHE_HOME is invalid and to be ignored.
    if (const std::string Xdg = EnvironmentText("XDG_CACHE_HOME"); !Xdg.empty() && Xdg[0] == '/')
        return WithTrailingDelim(WithTrailingDelim(Xdg) + Own);
    if (const std::string Home = EnvironmentText("HOME"); !Home.empty())
        return WithTrailingDelim(WithTrailingDelim(Home) + ".cache/" + Own);
    return {};
#endif
}

namespace {
// The temporary file's name: short and of fixed length, so that it fits
// wherever the final name fits, and in the final file's folder, so that the
// rename cannot cross file systems.
std::string TemporaryName() {
    constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int RandomLetters = 8;
    // Seeded once per thread from random_device; thread_local keeps threads from sharing one
    // generator's state.
    thread_local std::minstd_rand Generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> Pick(0, Letters.size() - 1);
    std::string Name(TemporaryFilePrefix);
    for (int I = 0; I < RandomLetters; ++I)
        Name += Letters[Pick(Generator)];
    return Name;
}

// Only name clashes retry; 100 clashes in a row end the creation with an error.
constexpr int TemporaryNameAttempts = 100;

#ifdef _WIN32
// Another program holding a file for a moment (a virus scanner, an indexer,
// a web server sending a map, another instance replacing it) makes Windows
// refuse to open or replace it; such refusals pass within milliseconds.
bool IsBusy(DWORD Error) {
    return Error == ERROR_ACCESS_DENIED || Error == ERROR_SHARING_VIOLATION ||
           Error == ERROR_LOCK_VIOLATION;
}

// Attempt until it succeeds or fails for good, for a few tenths of a second
// at most; GetLastError tells the last failure's cause.
template <typename TAttempt>
bool TryWhileBusy(TAttempt Attempt) {
    // 20 attempts with 10 ms between them wait at most 19 pauses, about 190 ms; a failure that is
    // not busy ends at once.
    constexpr int Attempts = 20;
    constexpr std::chrono::milliseconds Pause{10};
    for (int I = 1;; ++I) {
        if (Attempt())
            return true;
        const DWORD Error = ::GetLastError();
        if (I == Attempts || !IsBusy(Error))
            return false;
        std::this_thread::sleep_for(Pause);
        ::SetLastError(Error);
    }
}
int CreateExclusively(const std::string& Name) {
    return ::_wopen(ToFsPath(Name).c_str(),
                    _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}
int WriteSome(int Fd, const char* Data, std::size_t Size) {
    // Each call writes at most 1 GiB, so the count fits _write's unsigned parameter; the loop in
    // WriteFileAtomically writes the rest.
    constexpr std::size_t Piece = 1 << 30;
    return ::_write(Fd, Data, static_cast<unsigned>(std::min(Size, Piece)));
}
int CloseFile(int Fd) {
    return ::_close(Fd);
}
int OpenExisting(const std::string& Name) {
    return OpenSharedForReading(Name);
}
int ReadSome(int Fd, char* Data, std::size_t Size) {
    return ::_read(Fd, Data, static_cast<unsigned>(Size));
}
std::optional<std::uint64_t> RegularFileSizeOf(int Fd) {
    struct _stat64 Status {};
    if (::_fstat64(Fd, &Status) != 0 || (Status.st_mode & _S_IFMT) != _S_IFREG)
        return std::nullopt;
    return static_cast<std::uint64_t>(Status.st_size);
}
#else
// Created new, never through a link someone placed under that name.
int CreateExclusively(const std::string& Name) {
    // O_EXCL makes an existing name fail with EEXIST, which the caller answers with a new random
    // name.
    return ::open(ToFsPath(Name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
}
ssize_t WriteSome(int Fd, const char* Data, std::size_t Size) {
    return ::write(Fd, Data, Size);
}
int CloseFile(int Fd) {
    return ::close(Fd);
}
// Never through a link: a link is replaced by the file, not compared.
int OpenExisting(const std::string& Name) {
    // O_NONBLOCK keeps a FIFO under the name from blocking the open.
    return ::open(ToFsPath(Name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}
ssize_t ReadSome(int Fd, char* Data, std::size_t Size) {
    return ::read(Fd, Data, Size);
}
std::optional<std::uint64_t> RegularFileSizeOf(int Fd) {
    struct stat Status {};
    if (::fstat(Fd, &Status) != 0 || !S_ISREG(Status.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(Status.st_size);
}
#endif

// Whether FileName is a regular file that holds exactly Contents.
bool HoldsExactly(const std::string& FileName, std::string_view Contents) {
    const int Fd = OpenExisting(FileName);
    if (Fd < 0)
        return false;
    // A size mismatch, a non-regular file or a failed fstat compares unequal here, and then
    // nothing is read.
    bool Same = RegularFileSizeOf(Fd) == std::optional<std::uint64_t>(Contents.size());
    constexpr std::size_t Piece = 1 << 16;
    std::string Buffer(std::min(Piece, Contents.size()), '\0');
    std::size_t At = 0;
    // A read of 0 bytes before the end means the file shrank since fstat and ends the comparison
    // as different; reads interrupted by a signal are retried.
    while (Same && At < Contents.size()) {
        const auto Got = ReadSome(Fd, Buffer.data(), std::min(Piece, Contents.size() - At));
        if (Got < 0 && errno == EINTR)
            continue;
        Same = Got > 0 && Contents.compare(
                              At, static_cast<std::size_t>(Got),
                              std::string_view(Buffer.data(), static_cast<std::size_t>(Got))) == 0;
        At += Got > 0 ? static_cast<std::size_t>(Got) : 0;
    }
    // Nothing past the expected end either.
    char Extra = 0;
    Same = Same && ReadSome(Fd, &Extra, 1) == 0;
    CloseFile(Fd);
    return Same;
}
} // namespace

#ifdef _WIN32
// Sharing read, write and delete lets another program rename or replace the file while it is read;
// busy refusals are retried.
int OpenSharedForReading(const std::string& FileName) {
    const std::wstring Wide = ToFsPath(FileName).wstring();
    HANDLE File = INVALID_HANDLE_VALUE;
    const bool Opened = TryWhileBusy([&] {
        File = ::CreateFileW(Wide.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (File != INVALID_HANDLE_VALUE)
            return true;
        // A folder is refused as access denied too, and for good.
        const DWORD Error = ::GetLastError();
        const DWORD Attributes = ::GetFileAttributesW(Wide.c_str());
        const bool Folder =
            Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        ::SetLastError(Error == ERROR_ACCESS_DENIED && Folder ? ERROR_DIRECTORY : Error);
        return false;
    });
    if (!Opened) {
        const DWORD Error = ::GetLastError();
        // Only the two not-found codes map to ENOENT; every other failure is reported as EACCES.
        errno = Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
        return -1;
    }
    // On success the descriptor owns the handle; only on failure is the handle closed here.
    const int Fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(File), _O_RDONLY | _O_BINARY);
    if (Fd < 0)
        ::CloseHandle(File);
    return Fd;
}
#endif

std::optional<std::string> ReadFileWhole(const std::string& FileName) {
    const int Fd = OpenExisting(FileName);
    if (Fd < 0)
        return std::nullopt;
    std::optional<std::string> Data;
    // Anything but a regular file gives none without reading.
    if (const std::optional<std::uint64_t> Size = RegularFileSizeOf(Fd)) {
        // One read of the size the file has; a file that grows meanwhile is
        // read on to its end.
        Data.emplace(static_cast<std::size_t>(*Size) + 1, '\0');
        std::size_t At = 0;
        for (;;) {
            if (At == Data->size())
                Data->resize(Data->size() * 2);
            const auto Got = ReadSome(Fd, Data->data() + At, Data->size() - At);
            if (Got < 0 && errno == EINTR)
                continue;
            // A read error drops all data and gives none; end of file keeps what was read.
            if (Got <= 0) {
                if (Got < 0)
                    Data.reset();
                break;
            }
            At += static_cast<std::size_t>(Got);
        }
        if (Data)
            Data->resize(At);
    }
    CloseFile(Fd);
    return Data;
}

bool ReplaceFileUnlessSame(const std::string& FileName, std::string_view Contents) {
    // An unchanged file is not written at all, so its time and identity stay as they were; the
    // result says whether it was replaced.
    if (HoldsExactly(FileName, Contents))
        return false;
    WriteFileAtomically(FileName, Contents);
    return true;
}

void WriteFileAtomically(const std::string& FileName, std::string_view Contents) {
    const std::string Folder = ExtractFilePath(FileName);
    std::string Temp;
    int Fd = -1;
    // A name clash tries another name; any other error leaves the loop at once, with errno still
    // holding its cause.
    for (int Attempt = 0; Attempt < TemporaryNameAttempts && Fd < 0; ++Attempt) {
        Temp = Folder + TemporaryName();
        Fd = CreateExclusively(Temp);
        if (Fd < 0 && errno != EEXIST)
            break;
    }
    if (Fd < 0)
        throw EInOutError(FileName, 0, "cannot create the file: " + SystemErrorText(errno));
    // Removes the temporary file and throws, so a failed write leaves FileName as it was and no
    // temporary file behind.
    const auto Fail = [&](const std::string& What, const std::string& Cause) {
        std::error_code Ignored;
        std::filesystem::remove(ToFsPath(Temp), Ignored);
        throw EInOutError(FileName, 0, What + ": " + Cause);
    };
    const char* Data = Contents.data();
    std::size_t Left = Contents.size();
    while (Left > 0) {
        const auto Written = WriteSome(Fd, Data, Left);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0) {
            // A write that reports 0 bytes would loop for ever; it is reported as a full disk.
            const int Error = Written < 0 ? errno : ENOSPC;
            CloseFile(Fd);
            Fail("cannot write the file", SystemErrorText(Error));
        }
        Data += Written;
        Left -= static_cast<std::size_t>(Written);
    }
    // Close is checked too, as a delayed write failure can surface only there.
    if (CloseFile(Fd) != 0)
        Fail("cannot write the file", SystemErrorText(errno));
#ifdef _WIN32
    // One step that replaces the old file, or leaves it as it was.
    const std::wstring From = ToFsPath(Temp).wstring();
    const std::wstring To = ToFsPath(FileName).wstring();
    const bool Moved = TryWhileBusy([&] {
        return ::MoveFileExW(From.c_str(), To.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    if (!Moved)
        Fail("cannot replace the file",
             std::system_category().message(static_cast<int>(::GetLastError())));
#else
    std::error_code Ec;
    // On POSIX rename replaces an existing target in one step, so readers see the old or the new
    // contents, never a mix.
    std::filesystem::rename(ToFsPath(Temp), ToFsPath(FileName), Ec);
    if (Ec)
        Fail("cannot replace the file", Ec.message());
#endif
}

char FoldCase(char C) {
    // Only ASCII A-Z fold; bytes of UTF-8 sequences stay as they are.
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

int CompareTextIgnoringCase(std::string_view A, std::string_view B) {
    const std::size_t N = std::min(A.size(), B.size());
    for (std::size_t I = 0; I < N; ++I) {
        // Compared as unsigned bytes, so characters above 0x7F sort after all ASCII; "abc" against
        // "ABD" gives -1, and a prefix sorts before the longer text.
        const auto Ca = static_cast<unsigned char>(FoldCase(A[I]));
        const auto Cb = static_cast<unsigned char>(FoldCase(B[I]));
        if (Ca != Cb)
            return Ca < Cb ? -1 : 1;
    }
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

} // namespace vantreo
