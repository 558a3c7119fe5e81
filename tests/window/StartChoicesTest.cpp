/*
 * Table-driven gtest checks of the start-up helpers: the recent-folder list kept most recent
 * first, its menu labels, the view choices read back from stored settings together with the
 * command line's low-noise flag, and the command-line parser's handling of Qt's own options. Each
 * row goes through the function under test with its index streamed into the failure message, so a
 * failing row is named. The settings cases use a lookup function instead of real QSettings, and a
 * missing key reads as an empty string.
 */
#include "cli/CommandLine.h"
#include "window/RecentFolders.h"
#include "window/SettingsKeys.h"

#include <gtest/gtest.h>

#include <map>

namespace vantreo {
namespace {

TEST(RecentFolders, MostRecentFirstWithoutDuplicatesAndBounded) {
    using TList = std::vector<std::string>;
    struct TCase {
        TList Before;
        std::string Folder;
        std::size_t Kept;
        TList After;
    };
    // The new folder goes first, and an older entry equal to it is removed; empty entries are
    // dropped, an empty new folder changes nothing, and a Kept of 3 cuts the oldest.
    const TCase Cases[] = {
        {{}, "/a/", 8, {"/a/"}},
        {{"/a/", "/b/"}, "/c/", 8, {"/c/", "/a/", "/b/"}},
        {{"/a/", "/b/", "/c/"}, "/b/", 8, {"/b/", "/a/", "/c/"}},
        {{"/a/", "/b"}, "/b/", 8, {"/b/", "/a/"}}, // the same folder without its separator
        {{"/a/", "", "/c/"}, "/d/", 8, {"/d/", "/a/", "/c/"}},
        {{"/a/", "/b/", "/c/"}, "/d/", 3, {"/d/", "/a/", "/b/"}},
        {{"/a/", "/b/"}, "", 8, {"/a/", "/b/"}},
        {{"/a/", "/a/"}, "/a", 8, {"/a"}},
    };
    for (std::size_t I = 0; I < std::size(Cases); ++I) {
        const TCase& C = Cases[I];
        EXPECT_EQ(WithRecentFolder(C.Before, C.Folder, C.Kept), C.After) << I;
    }
#ifndef _WIN32
    // Outside Windows, folders that differ only in case are distinct, so both stay.
    EXPECT_EQ(WithRecentFolder({"/A/"}, "/a/"), (TList{"/a/", "/A/"}));
#endif
    EXPECT_EQ(WithRecentFolder({}, "/x/").size(), 1u);
    TList Many;
    // Twenty additions without a Kept argument are cut to RecentFoldersKept, with the newest
    // first.
    for (int I = 0; I < 20; ++I)
        Many = WithRecentFolder(Many, "/f" + std::to_string(I) + "/");
    EXPECT_EQ(Many.size(), RecentFoldersKept);
    EXPECT_EQ(Many.front(), "/f19/");
}

TEST(RecentFolders, MenuTexts) {
    // Only the first nine entries get an &N accelerator, and an ampersand in a path is doubled so
    // that the menu shows it instead of taking it as a shortcut.
    EXPECT_EQ(RecentFolderMenuText(0, "/data/roof/"), "&1 /data/roof/");
    EXPECT_EQ(RecentFolderMenuText(8, "/x"), "&9 /x");
    EXPECT_EQ(RecentFolderMenuText(9, "/x"), "/x");
    EXPECT_EQ(RecentFolderMenuText(1, "/Tom & Jerry/"), "&2 /Tom && Jerry/");
}

TEST(StartChoices, StoredValuesAndTheCommandLine) {
    using TStore = std::map<std::string, std::string>;
    struct TCase {
        TStore Stored;
        bool LowNoiseOnCommandLine;
        TViewChoices Choices;
    };
    // The command-line flag turns the second choice on whatever is stored, but never turns it off:
    // stored low-noise without the flag still gives true.
    const TCase Cases[] = {
        {{}, false, {false, false, false}},
        {{}, true, {false, true, false}},
        {{{"PolarPlot", "elevation"}, {"SignalRange", "low-noise"}, {"SmoothAzimuth", "true"}},
         false,
         {true, true, true}},
        {{{"PolarPlot", "distance"}, {"SignalRange", "all"}, {"SmoothAzimuth", "false"}},
         true,
         {false, true, false}},
        // Unknown values fall back to the defaults; watching is on unless
        // turned off.
        {{{"PolarPlot", "1"}, {"SignalRange", "LOW"}, {"SmoothAzimuth", "yes"},
          {"WatchForNewPasses", "no"}},
         false,
         {false, false, false, true}},
        {{{"WatchForNewPasses", "false"}}, false, {false, false, false, false}},
    };
    for (std::size_t I = 0; I < std::size(Cases); ++I) {
        const TCase& C = Cases[I];
        const auto Stored = [&C](const char* Key) {
            const auto It = C.Stored.find(Key);
            return It == C.Stored.end() ? std::string() : It->second;
        };
        EXPECT_EQ(StartChoices(Stored, C.LowNoiseOnCommandLine), C.Choices) << I;
    }
    // What is written reads back as itself.
    for (const bool Value : {false, true}) {
        const TStore Written = {{SettingsKey::PolarPlot, PolarPlotValue(Value)},
                                {SettingsKey::SignalRange, SignalRangeValue(Value)},
                                {SettingsKey::SmoothAzimuth, BoolValue(Value)},
                                {SettingsKey::WatchForNewPasses, BoolValue(Value)}};
        // Written.at throws for any key other than these four, so StartChoices asking for another
        // key fails the test.
        const auto Stored = [&Written](const char* Key) { return Written.at(Key); };
        EXPECT_EQ(StartChoices(Stored, false), (TViewChoices{Value, Value, Value, Value}));
    }
}

TEST(CommandLine, QtStandardOptionsArePassedOver) {
    struct TCase {
        std::vector<std::string> Args;
        bool Ok;
        std::string Root;
        bool LowNoise;
    };
    // A Qt option is skipped together with its value, in the same word or the next; an unknown
    // single-dash option is an error.
    const TCase Cases[] = {
        {{"-style", "fusion", "--low-noise"}, true, "", true},
        {{"-platform", "offscreen"}, true, "", false},
        {{"--style=fusion", "-reverse", "-qwindowtitle", "T", "/"}, true, "/", false},
        {{"-stylesheet", "a.qss", "-widgetcount", "-geometry", "400x300", "."}, true, ".", false},
        {{"-style"}, true, "", false}, // Qt itself complains of the missing value
        {{"-bogus"}, false, "", false},
        {{"--", "-style"}, false, "", false}, // after "--" a folder named -style
    };
    for (std::size_t I = 0; I < std::size(Cases); ++I) {
        const TCase& C = Cases[I];
        const TParsedCommandLine P = ParseCommandLine(C.Args);
        ASSERT_EQ(P.Line.has_value(), C.Ok) << I << " " << P.Error;
        if (P.Line) {
            EXPECT_EQ(P.Line->Root, C.Root) << I;
            EXPECT_EQ(P.Line->LowNoiseOnly, C.LowNoise) << I;
        }
    }
    // QtOptionLength gives how many arguments at the index make up one Qt option: 2 with a
    // separate value, 1 with an attached one, and 0 for --batch or a lone dash.
    EXPECT_EQ(QtOptionLength({"-style", "x"}, 0), 2u);
    EXPECT_EQ(QtOptionLength({"-style=x"}, 0), 1u);
    EXPECT_EQ(QtOptionLength({"--batch"}, 0), 0u);
    EXPECT_EQ(QtOptionLength({"-", "x"}, 0), 0u);
}

} // namespace
} // namespace vantreo
