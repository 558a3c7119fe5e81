/*
 * Builds a TFileIdentity for a regular file, from stat or fstatat through the shared
 * IdentityOfStatus on POSIX and from GetFileInformationByHandle on Windows. Every time is kept in
 * nanoseconds since 1970, so it compares directly with FileClockNowNs.
 */
#include "components/FileIdentity.h"

#include "components/Paths.h"

#include <chrono>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace vantreo {

#ifndef _WIN32
namespace {
// Anything that is not a regular file gives none; a time of 2 s and 5 ns becomes 2000000005.
std::optional<TFileIdentity> IdentityOfStatus(const struct stat& Status) {
    if (!S_ISREG(Status.st_mode))
        return std::nullopt;
    TFileIdentity Identity;
    Identity.Size = static_cast<std::uint64_t>(Status.st_size);
    Identity.ModifiedNs =
        std::int64_t(Status.st_mtim.tv_sec) * 1000000000LL + Status.st_mtim.tv_nsec;
    Identity.Device = static_cast<std::uint64_t>(Status.st_dev);
    Identity.Inode = static_cast<std::uint64_t>(Status.st_ino);
    return Identity;
}
} // namespace
#endif

std::optional<TFileIdentity> FileIdentityOf(const std::string& FileName) {
#ifdef _WIN32
    // Opened for attributes only and sharing every access, so a program writing, renaming or
    // deleting the file meanwhile is not refused.
    const HANDLE File = CreateFileW(ToFsPath(FileName).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION Info{};
    const bool Known = GetFileInformationByHandle(File, &Info) != 0;
    CloseHandle(File);
    if (!Known || (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    // FILETIME counts 100 ns steps from 1601; 1970 is 11644473600 s later.
    constexpr std::int64_t From1601 = 116444736000000000LL;
    const std::int64_t Ticks = (std::int64_t(Info.ftLastWriteTime.dwHighDateTime) << 32) |
                               Info.ftLastWriteTime.dwLowDateTime;
    TFileIdentity Identity;
    Identity.Size = (std::uint64_t(Info.nFileSizeHigh) << 32) | Info.nFileSizeLow;
    // A write time of exactly From1601 ticks gives 0, the start of 1970; each tick is 100 ns.
    Identity.ModifiedNs = (Ticks - From1601) * 100;
    Identity.Device = Info.dwVolumeSerialNumber;
    Identity.Inode = (std::uint64_t(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow;
    return Identity;
#else
    struct stat Status {};
    if (::stat(ToFsPath(FileName).c_str(), &Status) != 0)
        return std::nullopt;
    return IdentityOfStatus(Status);
#endif
}

#ifndef _WIN32
// The flag 0 follows a link, as FileIdentityOf does; Name is resolved against FolderHandle, not
// the current folder.
std::optional<TFileIdentity> FileIdentityAt(int FolderHandle, const std::string& Name) {
    struct stat Status {};
    if (::fstatat(FolderHandle, ToFsPath(Name).c_str(), &Status, 0) != 0)
        return std::nullopt;
    return IdentityOfStatus(Status);
}
#endif

std::int64_t FileClockNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace vantreo
