#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantreo::test {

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

// A pass pair without header, Prefix + "pass.dat" and Prefix + "telem.dat",
// whose samples are all accepted: the azimuths and elevations given, each
// with the same noise value (350 gives 33 dB).
void WritePassPair(const TTempDir& Dir, const std::string& Prefix,
                   const std::vector<std::pair<double, double>>& Samples, int Noise = 350);

} // namespace vantreo::test
