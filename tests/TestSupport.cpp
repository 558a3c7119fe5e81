#include "TestSupport.h"

#include "components/Paths.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace vantreo::test {

namespace {
std::atomic<int> Counter{0};
}

TTempDir::TTempDir() {
    const auto Base =
        std::filesystem::temp_directory_path() /
        ("vantreo-test-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
    std::filesystem::remove_all(Base);
    std::filesystem::create_directories(Base);
    FPath = FromFsPath(Base) + PathDelim;
}

TTempDir::~TTempDir() {
    std::error_code Ec;
    std::filesystem::permissions(ToFsPath(FPath), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ec);
    std::filesystem::remove_all(ToFsPath(FPath), Ec);
}

std::string TTempDir::Write(std::string_view RelativeName, std::string_view Contents) const {
    std::string Full = FPath + std::string(RelativeName);
    std::filesystem::create_directories(ToFsPath(ExtractFilePath(Full)));
    std::ofstream Out(ToFsPath(Full), std::ios::binary);
    Out.write(Contents.data(), static_cast<std::streamsize>(Contents.size()));
    if (!Out)
        throw std::runtime_error("cannot write test file " + Full);
    return Full;
}

std::string TTempDir::MakeDir(std::string_view RelativeName) const {
    std::string Full = FPath + std::string(RelativeName);
    std::filesystem::create_directories(ToFsPath(Full));
    if (Full.back() != PathDelim)
        Full += PathDelim;
    return Full;
}

std::string ReadWholeFile(const std::string& Path) {
    std::ifstream In(ToFsPath(Path), std::ios::binary);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
}

void WritePassPair(const TTempDir& Dir, const std::string& Prefix,
                   const std::vector<std::pair<double, double>>& Samples, int Noise) {
    std::string Pass;
    std::string Telem;
    for (const auto& [Az, El] : Samples) {
        Pass += "t " + std::to_string(Az) + " " + std::to_string(El) + "\n";
        Telem += "9000 f 12000 " + std::to_string(Noise) + "\n";
    }
    Dir.Write(Prefix + "pass.dat", Pass);
    Dir.Write(Prefix + "telem.dat", Telem);
}

} // namespace vantreo::test
