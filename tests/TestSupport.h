#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantreo::test {

// Whether the tests run under AddressSanitizer and UndefinedBehaviorSanitizer,
// whose runtime keeps its own operator new, holds freed memory in quarantine
// and opens files of its own.
constexpr bool Sanitized = VANTREO_TESTS_SANITIZED;

// The version the build embeds in its programs, as the project states it.
constexpr std::string_view ProjectVersion = PROJECT_VERSION;
constexpr int ProjectVersionMajor = PROJECT_VERSION_MAJOR;
constexpr int ProjectVersionMinor = PROJECT_VERSION_MINOR;
constexpr int ProjectVersionTweak = PROJECT_VERSION_TWEAK;
// The product version shows only the first two numbers.
inline std::string ProductVersion() {
    return std::to_string(ProjectVersionMajor) + "." + std::to_string(ProjectVersionMinor);
}

// A fresh folder for one test, removed with everything in it afterwards.
// Path() ends with the separator.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return FPath; }
    // Writes a file below the folder, making its folders; returns its full path.
    std::string Write(std::string_view RelativeName, std::string_view Contents) const;
    std::string MakeDir(std::string_view RelativeName) const;

private:
    std::string FPath;
};

std::string ReadWholeFile(const std::string& Path);

// Sets an environment variable of this process.
void SetEnvironment(const char* Name, const std::string& Value);

// The XDG_CACHE_HOME every test of this program runs with: a temporary folder.
std::string UserCacheRoot();

// Sets the modification time of every file below Root changed within Age to
// Age ago, as the files of an archive are: the cache stores results of
// settled files only. Older files keep their times.
void AgeFiles(const std::string& Root, std::chrono::seconds Age = std::chrono::hours(1));
// Writes Contents as file Name in the folder reached from Dir through the
// folders Chain (made when missing), each opened relative to the one
// before: the path may be longer than the system accepts in one piece.
// Returns the path as text.
std::string WriteBelow(const TTempDir& Dir, const std::vector<std::string>& Chain,
                       const std::string& Name, std::string_view Contents);

// The pass pair of Prefix (data/PassPair.h) without header, whose samples
// are all accepted: the azimuths and elevations given, each with the same
// noise value (350 gives 33 dB).
void WritePassPair(const TTempDir& Dir, const std::string& Prefix,
                   const std::vector<std::pair<double, double>>& Samples, int Noise = 350);

// While one lives, operator new refuses every block of LargeBlock bytes or
// more asked for on another thread than the one that made it, as a machine
// short of memory refuses a large block and still grants small ones. Only in
// vantreo_memory_tests, which has its own operator new (AllocationHooks.h),
// and not under the sanitizers; Works() tells.
class TFailingLargeAllocations {
public:
    static constexpr std::size_t LargeBlock = std::size_t{64} * 1024;
    TFailingLargeAllocations();
    ~TFailingLargeAllocations();
    TFailingLargeAllocations(const TFailingLargeAllocations&) = delete;
    TFailingLargeAllocations& operator=(const TFailingLargeAllocations&) = delete;
    static bool Works();
    // For the test program's operator new: whether to refuse this block.
    static bool Refuses(std::size_t Size);
};

// What running a piece of a test as an unprivileged user gave.
struct TUnprivilegedRun {
    // False when it could not be run so: Why says why (a reason to skip).
    bool Ran = false;
    std::string Why;
    // What the body returned.
    std::string Result;
};

// Runs Body where permissions are checked as for any user: directly when the
// tests run as an ordinary user; as the superuser (as CI runs them), in a
// child process that first hands Dir's tree to the user "nobody" and then
// gives up its rights for good. Body reports through its result only, which
// the caller checks: the child's own test assertions would be lost.
TUnprivilegedRun RunUnprivileged(const TTempDir& Dir, const std::function<std::string()>& Body);

} // namespace vantreo::test
