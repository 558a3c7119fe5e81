#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantreo {

// What tells one version of a file from another without reading it: its size,
// its modification time to the nanosecond and which file it is (device and
// inode; volume and file index on Windows). A file rewritten in place changes
// its time, a file replaced by another changes its inode.
struct TFileIdentity {
    std::uint64_t Size = 0;
    // Nanoseconds since 1970-01-01 UTC.
    std::int64_t ModifiedNs = 0;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;

    bool operator==(const TFileIdentity&) const = default;
};

// The identity of a regular file (links followed); empty when there is none.
std::optional<TFileIdentity> FileIdentityOf(const std::string& FileName);

#ifndef _WIN32
// The identity of the regular file Name in the open folder FolderHandle.
std::optional<TFileIdentity> FileIdentityAt(int FolderHandle, const std::string& Name);
#endif

// The clock file times are kept in, as nanoseconds since 1970-01-01 UTC.
std::int64_t FileClockNowNs();

} // namespace vantreo
