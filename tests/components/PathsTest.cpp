#include "components/Paths.h"
#include "TestSupport.h"
#include "components/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>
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

} // namespace
} // namespace vantreo
