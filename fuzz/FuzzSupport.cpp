/*
 * Gives the fuzz targets a scratch folder of their own process, a way to write input into files
 * there, and Check, which aborts on a broken invariant. ScratchFolder creates the folder on its
 * first call and arranges for it to be removed at exit. WriteScratchFile reports its failures
 * through Check.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace vantreo::fuzz {

// Prefers /dev/shm where it is a directory. The process id in the name keeps parallel fuzzers
// apart.
const std::string& ScratchFolder() {
    static const std::string Folder = [] {
        std::error_code Ec;
        std::filesystem::path Base = "/dev/shm";
        if (!std::filesystem::is_directory(Base, Ec))
            Base = std::filesystem::temp_directory_path();
        const std::filesystem::path Mine = Base / ("vantreo-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(Mine);
        // Removed at exit; a crash leaves it for inspection.
        static const std::filesystem::path Remove = Mine;
        std::atexit([] {
            std::error_code Ignored;
            std::filesystem::remove_all(Remove, Ignored);
        });
        return Mine.string() + "/";
    }();
    return Folder;
}

void WriteScratchFile(const std::string& FileName, std::string_view Contents) {
    std::FILE* File = std::fopen(FileName.c_str(), "wb");
    Check(File != nullptr, "cannot create a scratch file");
    const bool Written = std::fwrite(Contents.data(), 1, Contents.size(), File) == Contents.size();
    // fclose is checked as well, since buffered bytes may fail to reach the file only when it
    // closes.
    Check(std::fclose(File) == 0 && Written, "cannot write a scratch file");
}

void Check(bool Condition, const char* Message) {
    if (!Condition) {
        std::fprintf(stderr, "invariant broken: %s\n", Message);
        // The abort makes the fuzzer record a crash and keep the input.
        std::abort();
    }
}

} // namespace vantreo::fuzz
