#include "components/Paths.h"
#include "TestSupport.h"
#include "components/Errors.h"
#include "components/Folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vantreo {
namespace {

// Any name the file system takes is written, up to the longest: the
// temporary file beside it never needs a longer name than the final one.
TEST(WriteFileAtomically, WritesEveryNameTheFileSystemTakes) {
#ifdef _WIN32
    GTEST_SKIP() << "file modes, and names as long as the folder's path allows, are POSIX matters";
#else
    test::TTempDir Dir;
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    for (const std::size_t Length : {1, 12, 13, 200, 241, 245, 255}) {
        const std::string Name(Length, 'n');
        WriteFileAtomically(Dir.Path() + Name, "first");
        WriteFileAtomically(Dir.Path() + Name, "second");
        EXPECT_EQ(test::ReadWholeFile(Dir.Path() + Name), "second") << Length;
        struct stat Status {};
        ASSERT_EQ(::stat((Dir.Path() + Name).c_str(), &Status), 0);
        // Readable by others as any new file is, not private like a temporary.
        EXPECT_EQ(Status.st_mode & 0777, 0666 & ~Mask) << Length;
        std::filesystem::remove(Dir.Path() + Name);
        EXPECT_TRUE(std::filesystem::is_empty(Dir.Path())) << "left behind at " << Length;
    }
    try {
        WriteFileAtomically(Dir.Path() + std::string(256, 'n'), "x");
        ADD_FAILURE() << "a name too long went unnoticed";
    } catch (const EInOutError& E) {
        EXPECT_EQ(E.Cause(), "cannot replace the file: File name too long");
    }
    EXPECT_TRUE(std::filesystem::is_empty(Dir.Path()));
#endif
}

// A file that holds the bytes already is left as it is; anything else at the
// name (other bytes, a longer or shorter file, a link, a FIFO, nothing) is
// replaced by a new regular file, without waiting on what is there.
TEST(ReplaceFileUnlessSame, LeavesOnlyAFileOfTheSameBytesAlone) {
    namespace fs = std::filesystem;
    test::TTempDir Dir;
    const std::string Bytes(200000, 'b');
    const struct {
        const char* Case;
        std::function<void(const std::string& Name)> Make;
        bool Written;
    } Cases[] = {
        {"nothing there", [](const std::string&) {}, true},
        {"the same bytes", [&](const std::string& Name) { Dir.Write(Name, Bytes); }, false},
        {"one byte other",
         [&](const std::string& Name) {
             std::string Other = Bytes;
             Other[123456] = 'c';
             Dir.Write(Name, Other);
         },
         true},
        {"one byte more", [&](const std::string& Name) { Dir.Write(Name, Bytes + "b"); }, true},
        {"one byte less", [&](const std::string& Name) { Dir.Write(Name, Bytes.substr(1)); }, true},
        {"empty", [&](const std::string& Name) { Dir.Write(Name, ""); }, true},
#ifndef _WIN32
        {"a link to the same bytes",
         [&](const std::string& Name) {
             Dir.Write(Name + ".target", Bytes);
             fs::create_symlink(ToFsPath(Dir.Path() + Name + ".target"),
                                ToFsPath(Dir.Path() + Name));
         },
         true},
        {"a FIFO", [&](const std::string& Name) { ::mkfifo((Dir.Path() + Name).c_str(), 0600); },
         true},
#endif
    };
    int N = 0;
    for (const auto& C : Cases) {
        const std::string Name = std::to_string(N++) + ".bmp";
        C.Make(Name);
        EXPECT_EQ(ReplaceFileUnlessSame(Dir.Path() + Name, Bytes), C.Written) << C.Case;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ToFsPath(Dir.Path() + Name)))) << C.Case;
        EXPECT_EQ(test::ReadWholeFile(Dir.Path() + Name), Bytes) << C.Case;
    }
}

// A reader holding the file for a moment (a station's web server sending a
// map, another instance reading the cache) does not make the writer fail:
// the reader gets the old bytes whole, the name the new ones.
TEST(WriteFileAtomically, ReplacesAFileThatIsBeingRead) {
    test::TTempDir Dir;
    Dir.Write("map.bmp", "old bytes");
    std::int64_t Size = 0;
    std::FILE* Reading = TFolder::Open(Dir.Path())->OpenFileForReading("map.bmp", Size);
    ASSERT_NE(Reading, nullptr);
    std::string Old(16, '\0');
    std::thread Reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Old.resize(std::fread(Old.data(), 1, Old.size(), Reading));
        std::fclose(Reading);
    });
    WriteFileAtomically(Dir.Path() + "map.bmp", "new bytes");
    Reader.join();
    EXPECT_EQ(Old, "old bytes");
    EXPECT_EQ(ReadFileWhole(Dir.Path() + "map.bmp"), "new bytes");
}

// The cache reads its files whole, and only regular files of its own.
TEST(ReadFileWhole, ReadsARegularFileAndNothingElse) {
    namespace fs = std::filesystem;
    test::TTempDir Dir;
    const std::string Big(300000, 'x');
    Dir.Write("big", Big);
    Dir.Write("empty", "");
    Dir.MakeDir("folder");
#ifndef _WIN32
    fs::create_symlink(ToFsPath(Dir.Path() + "big"), ToFsPath(Dir.Path() + "link"));
#endif
    const struct {
        const char* Name;
        std::optional<std::string> Expected;
    } Cases[] = {
        {"big", Big},
        {"empty", std::string()},
        {"missing", std::nullopt},
        {"folder", std::nullopt},
#ifndef _WIN32
        {"link", std::nullopt},
#endif
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ReadFileWhole(Dir.Path() + C.Name), C.Expected) << C.Name;
}

} // namespace
} // namespace vantreo
