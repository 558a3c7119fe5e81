#include "components/Paths.h"

#include "components/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantreo {

std::filesystem::path ToFsPath(std::string_view Utf8) {
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::string FromFsPath(const std::filesystem::path& Path) {
    const std::u8string Text = Path.generic_u8string();
    return {Text.begin(), Text.end()};
}

std::string NormaliseSeparators(std::string_view Path) {
    std::string Result(Path);
#ifdef _WIN32
    std::replace(Result.begin(), Result.end(), '\\', PathDelim);
#endif
    return Result;
}

std::vector<std::string> ProgramArguments(int Argc, char** Argv) {
#ifdef _WIN32
    (void)Argc;
    (void)Argv;
    int Count = 0;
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
    return {Argv + std::min(Argc, 1), Argv + Argc};
#endif
}

void UseUtf8Console() {
#ifdef _WIN32
    ::SetConsoleOutputCP(CP_UTF8);
#endif
}

std::string ExtractFilePath(std::string_view FileName) {
    const std::size_t P = FileName.find_last_of(PathDelim);
    return P == std::string_view::npos ? std::string() : std::string(FileName.substr(0, P + 1));
}

std::string ExtractFileName(std::string_view FileName) {
    const std::size_t P = FileName.find_last_of(PathDelim);
    return std::string(P == std::string_view::npos ? FileName : FileName.substr(P + 1));
}

std::string RemoveFileExt(std::string_view FileName) {
    const std::size_t Dot = FileName.find_last_of('.');
    const std::size_t Delim = FileName.find_last_of(PathDelim);
    if (Dot == std::string_view::npos || (Delim != std::string_view::npos && Dot < Delim))
        return std::string(FileName);
    return std::string(FileName.substr(0, Dot));
}

bool IsRegularFile(std::string_view FileName) {
    std::error_code Ec;
    return std::filesystem::is_regular_file(ToFsPath(FileName), Ec);
}

namespace {
[[noreturn]] void ThrowOpenError(const std::string& FileName, const std::string& Cause) {
    throw EInOutError(FileName, 0, "cannot open the file: " + Cause);
}
} // namespace

std::FILE* OpenRegularFileForReading(const std::string& FileName) {
    constexpr const char* NotRegular = "it is not a regular file";
#ifdef _WIN32
    if (!IsRegularFile(FileName))
        ThrowOpenError(FileName, NotRegular);
    std::FILE* File = _wfopen(ToFsPath(FileName).c_str(), L"rb");
    if (File == nullptr)
        ThrowOpenError(FileName, SystemErrorText(errno));
    return File;
#else
    // Non-blocking, so that a FIFO is refused rather than waited on; the mode
    // goes back to blocking once the file is known to be regular.
    const int Fd = ::open(ToFsPath(FileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (Fd < 0)
        ThrowOpenError(FileName, SystemErrorText(errno));
    struct stat Status {};
    std::string Cause;
    if (::fstat(Fd, &Status) != 0)
        Cause = SystemErrorText(errno);
    else if (!S_ISREG(Status.st_mode))
        Cause = NotRegular;
    if (Cause.empty()) {
        const int Flags = ::fcntl(Fd, F_GETFL);
        if (Flags != -1 && ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK) != -1) {
            if (std::FILE* File = ::fdopen(Fd, "rb"))
                return File;
        }
        Cause = SystemErrorText(errno);
    }
    ::close(Fd);
    ThrowOpenError(FileName, Cause);
#endif
}

std::string FindFileIgnoringCase(std::string_view FileName) {
    if (IsRegularFile(FileName))
        return std::string(FileName);
    const std::string Folder = ExtractFilePath(FileName);
    const std::string Name = ExtractFileName(FileName);
    std::error_code Ec;
    std::filesystem::directory_iterator It(ToFsPath(Folder.empty() ? "." : Folder), Ec);
    if (Ec)
        return {};
    for (; It != std::filesystem::directory_iterator(); It.increment(Ec)) {
        if (Ec)
            return {};
        const std::string Candidate = FromFsPath(It->path().filename());
        if (Candidate.size() == Name.size() && CompareTextIgnoringCase(Candidate, Name) == 0) {
            const std::string Full = Folder + Candidate;
            if (IsRegularFile(Full))
                return Full;
        }
    }
    return {};
}

std::string ExecutableFolder() {
#ifdef _WIN32
    std::wstring Buffer(32768, L'\0');
    const DWORD Length =
        GetModuleFileNameW(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
    Buffer.resize(Length);
    return ExtractFilePath(FromFsPath(std::filesystem::path(Buffer)));
#else
    std::error_code Ec;
    const auto Self = std::filesystem::read_symlink("/proc/self/exe", Ec);
    if (Ec)
        return FromFsPath(std::filesystem::current_path()) + PathDelim;
    return ExtractFilePath(FromFsPath(Self));
#endif
}

void WriteFileAtomically(const std::string& FileName, std::string_view Contents) {
    const std::string Folder = ExtractFilePath(FileName);
    std::random_device Seed;
    const std::string Temp = Folder + "." + ExtractFileName(FileName) + "." +
                             std::to_string(Seed() % 1000000000u) + ".tmp";
    const auto Fail = [&](const std::string& What, const std::string& Cause) {
        std::error_code Ignored;
        std::filesystem::remove(ToFsPath(Temp), Ignored);
        throw EInOutError(FileName, 0, What + ": " + Cause);
    };
#ifdef _WIN32
    std::FILE* File = _wfopen(ToFsPath(Temp).c_str(), L"wb");
#else
    std::FILE* File = std::fopen(Temp.c_str(), "wb");
#endif
    if (File == nullptr)
        throw EInOutError(FileName, 0, "cannot create the file: " + SystemErrorText(errno));
    const bool Written = std::fwrite(Contents.data(), 1, Contents.size(), File) == Contents.size();
    int Error = errno;
    const bool Flushed = std::fflush(File) == 0;
    if (Written && !Flushed)
        Error = errno;
    const bool Closed = std::fclose(File) == 0;
    if (Written && Flushed && !Closed)
        Error = errno;
    if (!Written || !Flushed || !Closed)
        Fail("cannot write the file", SystemErrorText(Error));
#ifdef _WIN32
    // One step that replaces the old file, or leaves it as it was.
    if (!::MoveFileExW(ToFsPath(Temp).c_str(), ToFsPath(FileName).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Fail("cannot replace the file",
             std::system_category().message(static_cast<int>(::GetLastError())));
#else
    std::error_code Ec;
    std::filesystem::rename(ToFsPath(Temp), ToFsPath(FileName), Ec);
    if (Ec)
        Fail("cannot replace the file", Ec.message());
#endif
}

char FoldCase(char C) {
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

int CompareTextIgnoringCase(std::string_view A, std::string_view B) {
    const std::size_t N = std::min(A.size(), B.size());
    for (std::size_t I = 0; I < N; ++I) {
        const auto Ca = static_cast<unsigned char>(FoldCase(A[I]));
        const auto Cb = static_cast<unsigned char>(FoldCase(B[I]));
        if (Ca != Cb)
            return Ca < Cb ? -1 : 1;
    }
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

} // namespace vantreo
