/*
 * Tests how the program picks the folder it starts in, and the two probes that give that choice
 * its facts. ChooseStartFolder gets a table of facts and must return either a read action with a
 * folder or an ask action with an empty path. FolderHoldsPasses runs on a temporary tree built for
 * each case. FolderIsInstall gets the bin folder of a temporary prefix that may or may not hold a
 * menu entry.
 */
#include "window/StartFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

constexpr TStartAction Read = TStartAction::saRead;
constexpr TStartAction Ask = TStartAction::saAsk;

// Read together, the rows say this: a non-empty ROOT wins. Failing that, the own folder is used
// when it holds passes, or when it is writable and not an install. Failing that, the last folder
// is used when it still exists, and otherwise the user is asked.
TEST(StartFolder, ChoosesBetweenRootOwnFolderLastFolderAndAsking) {
    struct TCase {
        const char* What;
        std::string Root;
        bool OwnWritable;
        bool OwnHoldsPasses;
        bool OwnIsInstall;
        std::string Last;
        bool LastExists;
        TStartFolder Expected;
    };
    // Own is the same in every row, so only the root, the three flags and the remembered folder
    // vary.
    const std::string Own = "/opt/bin/";
    const std::string Last = "/home/op/station/";
    // One case a line, its facts in the order of the columns above.
    // clang-format off
    const TCase Cases[] = {
        {"ROOT wins over everything",          "/data/", false, false, true,  Last, true,  {Read, "/data/"}},
        {"ROOT wins over recordings",          "/data/", true,  true,  false, Last, true,  {Read, "/data/"}},
        {"build folder: as always",            "",       true,  false, false, Last, true,  {Read, Own}},
        {"build folder, none remembered",      "",       true,  false, false, "",   false, {Read, Own}},
        {"read-only folder of recordings",     "",       false, true,  false, Last, true,  {Read, Own}},
        {"writable folder of recordings",      "",       true,  true,  false, "",   false, {Read, Own}},
        {"installed: the last folder",         "",       false, false, true,  Last, true,  {Read, Last}},
        {"installed, none remembered",         "",       false, false, true,  "",   false, {Ask, ""}},
        {"installed, last folder gone",        "",       false, false, true,  Last, false, {Ask, ""}},
        {"unwritable, not installed",          "",       false, false, false, Last, true,  {Read, Last}},
        {"installed where it may write",       "",       true,  false, true,  Last, true,  {Read, Last}},
        {"installed writable, none kept",      "",       true,  false, true,  "",   false, {Ask, ""}},
        {"installed beside recordings",        "",       true,  true,  true,  Last, true,  {Read, Own}},
    };
    // clang-format on
    for (const TCase& C : Cases) {
        // Braced initialisation is positional, so these columns must stay in TStartFacts' member
        // order.
        const TStartFacts Facts{C.Root,         Own,    C.OwnWritable, C.OwnHoldsPasses,
                                C.OwnIsInstall, C.Last, C.LastExists};
        // C.What names the failing row in the test output.
        EXPECT_EQ(ChooseStartFolder(Facts), C.Expected) << C.What;
    }
}

TEST(StartFolder, PassesAnywhereInTheTreeCountHiddenOnesDoNot) {
    struct TCase {
        const char* What;
        std::vector<std::string> Files;
        bool Expected;
    };
    const TCase Cases[] = {
        {"empty folder", {}, false},
        {"other files only", {"vantreo", "notes.txt", "Roof-dist.bmp"}, false},
        {"a pass at the top", {"N19-1000pass.dat"}, true},
        {"letter case ignored", {"N19-1000PASS.DAT"}, true},
        {"a pass two folders down", {"readme", "site/Roof/N19-1000pass.dat"}, true},
        {"only in a hidden folder", {".old/Roof/N19-1000pass.dat"}, false},
        {"only a hidden pass file", {".N19-1000pass.dat"}, false},
        {"telemetry alone", {"Roof/N19-1000telem.dat"}, false},
    };
    for (const TCase& C : Cases) {
        // A new directory for each case keeps one case's files out of the next.
        const test::TTempDir Dir;
        for (const std::string& File : C.Files)
            Dir.Write(File, "");
        // By the rows, a name ending in pass.dat counts in any letter case and at any depth,
        // unless that file or a folder on its path starts with a dot.
        EXPECT_EQ(FolderHoldsPasses(Dir.Path()), C.Expected) << C.What;
    }
    // A folder that cannot be opened gives false and does not fail.
    EXPECT_FALSE(FolderHoldsPasses("/nonexistent-folder-of-vantreo/"));
}

TEST(StartFolder, AnInstallHasItsMenuEntryBeside) {
    const std::string MenuEntry = std::string("share/applications/") + DesktopId + ".desktop";
    const std::pair<std::string, bool> Cases[] = {
        {"", false},
        {"share/applications/other.desktop", false},
        {"bin/" + MenuEntry, false},
        {MenuEntry, true},
    };
    for (const auto& [File, Expected] : Cases) {
        const test::TTempDir Prefix;
        // The bin folder exists even in the case that writes no file.
        Prefix.MakeDir("bin");
        if (!File.empty())
            Prefix.Write(File, "[Desktop Entry]\n");
        // Only the entry under share/applications beside bin counts; the same path below bin, or
        // another .desktop name, does not.
        EXPECT_EQ(FolderIsInstall(Prefix.Path() + "bin/"), Expected) << File;
    }
}

} // namespace
} // namespace vantreo
