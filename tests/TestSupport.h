#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantreo::test {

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

// A pass pair without header, Prefix + "pass.dat" and Prefix + "telem.dat",
// whose samples are all accepted: the azimuths and elevations given, each
// with the same noise value (350 gives 33 dB).
void WritePassPair(const TTempDir& Dir, const std::string& Prefix,
                   const std::vector<std::pair<double, double>>& Samples, int Noise = 350);

} // namespace vantreo::test
