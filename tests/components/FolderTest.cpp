#include "components/Folder.h"
#include "TestSupport.h"
#include "components/Errors.h"
#include "components/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vantreo {
namespace {

TEST(Folder, FindsAFileIgnoringLetterCaseWhenTheExactNameIsMissing) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows folds letter case itself: two spellings are one file";
#endif
    test::TTempDir Dir;
    Dir.Write("pass.dat", "");
    Dir.Write("PASS.DAT", "");
    Dir.Write("TELEM.DAT", "");
    Dir.Write("b/Telem.Dat", "");
    Dir.MakeDir("b/telem.dat");
    Dir.MakeDir("c/TELEM.DAT");
    Dir.Write("d/Ätelem.dat", "");
    std::filesystem::create_directories(Dir.Path() + "e");
#ifndef _WIN32
    ::mkfifo((Dir.Path() + "e/TELEM.DAT").c_str(), 0600);
#endif
    Dir.Write("e/Telem.dat", "");
    const struct {
        const char* Folder;
        const char* Name;
        const char* Found;
    } Cases[] = {
        {"", "pass.dat", "pass.dat"}, // the exact name first
        {"", "PASS.DAT", "PASS.DAT"},
        {"", "Pass.Dat", "PASS.DAT"}, // of two spellings, the first in byte order
        {"", "telem.dat", "TELEM.DAT"},
        {"", "telem.da", ""},
        {"b", "telem.dat", "Telem.Dat"}, // a folder of the exact name is no file
        {"c", "telem.dat", ""},
        {"d", "\xC3\xA4telem.dat", ""},  // letter case beyond ASCII is not folded
        {"e", "telem.dat", "Telem.dat"}, // nor is a FIFO a file
    };
    for (const auto& C : Cases) {
        const auto Folder = TFolder::Open(Dir.Path() + C.Folder);
        EXPECT_EQ(Folder->FindFileIgnoringCase(C.Name), C.Found) << C.Folder << "/" << C.Name;
    }
}

// The folder is listed once, at the first lookup that needs it: however many
// pairs are missing their exact names, a folder costs one listing.
TEST(Folder, ListsTheFolderOnceForEveryLookupIgnoringCase) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows folds letter case itself: two spellings are one file";
#endif
    test::TTempDir Dir;
    Dir.Write("APASS.DAT", "");
    const auto Folder = TFolder::Open(Dir.Path());
    EXPECT_EQ(Folder->FindFileIgnoringCase("Apass.dat"), "APASS.DAT");
    Dir.Write("BPASS.DAT", "");
    EXPECT_EQ(Folder->FindFileIgnoringCase("Bpass.dat"), "");
    // An exact name is always looked up afresh.
    EXPECT_EQ(Folder->FindFileIgnoringCase("BPASS.DAT"), "BPASS.DAT");
    EXPECT_EQ(TFolder::Open(Dir.Path())->FindFileIgnoringCase("Bpass.dat"), "BPASS.DAT");
}

TEST(Folder, OpensOnlyRegularFilesAndNamesWhatItRefuses) {
    test::TTempDir Dir;
    Dir.Write("f.dat", "12345");
    Dir.MakeDir("sub.dat");
#ifndef _WIN32
    ::mkfifo((Dir.Path() + "fifo.dat").c_str(), 0600);
#endif
    const auto Folder = TFolder::Open(Dir.Path());
    std::int64_t Size = 0;
    std::FILE* File = Folder->OpenFileForReading("f.dat", Size);
    ASSERT_NE(File, nullptr);
    std::fclose(File);
    EXPECT_EQ(Size, 5);
    const std::pair<const char*, const char*> Refused[] = {
        {"sub.dat", "it is not a regular file"},
#ifndef _WIN32
        {"fifo.dat", "it is not a regular file"},
#endif
        {"none.dat", "No such file or directory"},
    };
    for (const auto& [Name, Cause] : Refused) {
        try {
            std::fclose(Folder->OpenFileForReading(Name, Size));
            ADD_FAILURE() << Name << " was opened";
        } catch (const EInOutError& E) {
            EXPECT_EQ(std::string(E.what()),
                      Dir.Path() + Name + ": cannot open the file: " + Cause);
        }
    }
}

TEST(Folder, OpeningAMissingFolderNamesIt) {
    test::TTempDir Dir;
    try {
        TFolder::Open(Dir.Path() + "gone");
        FAIL();
    } catch (const EInOutError& E) {
        EXPECT_EQ(std::string(E.what()),
                  Dir.Path() + "gone/: cannot open the folder: No such file or directory");
    }
}

} // namespace
} // namespace vantreo
