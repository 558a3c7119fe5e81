#include "TestSupport.h"
#include "components/Errors.h"
#include "components/TextFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantreo {
namespace {

std::vector<std::string> ReadAll(TTextFile& File) {
    std::vector<std::string> Lines;
    while (!File.Eof())
        Lines.emplace_back(File.ReadLn());
    return Lines;
}

TEST(TextFile, SplitsLinesAtEveryKindOfLineEnd) {
    using L = std::vector<std::string>;
    const std::pair<std::string, L> Cases[] = {
        {"", L{}},
        {"a", L{"a"}},
        {"a\n", L{"a"}},
        {"a\nb", L{"a", "b"}},
        {"a\r\nb\r\n", L{"a", "b"}},
        {"a\rb\r", L{"a", "b"}},
        {"a\r\rb", L{"a", "", "b"}},
        {"\n\n", L{"", ""}},
        {"a\n\r\nb", L{"a", "", "b"}},
        {std::string("a\0b\n", 4), L{std::string("a\0b", 3)}},
    };
    test::TTempDir Dir;
    for (const auto& [Contents, Expected] : Cases) {
        TTextFile File(Dir.Write("f.txt", Contents));
        File.Reset();
        EXPECT_EQ(ReadAll(File), Expected) << Contents;
    }
}

TEST(TextFile, LinesLongerThanTheBufferAndCrLfAcrossItsEdge) {
    test::TTempDir Dir;
    const std::string Long(600 * 1024, 'x');
    // The CR of the first line ends exactly at the first buffer's edge.
    const std::string Edge(256 * 1024 - 1, 'y');
    TTextFile File(Dir.Write("f.txt", Edge + "\r\n" + Long + "\nz"));
    File.Reset();
    EXPECT_EQ(ReadAll(File), (std::vector<std::string>{Edge, Long, "z"}));
}

TEST(TextFile, ReadingPastTheEndGivesEmptyLinesAndRewindStartsAgain) {
    test::TTempDir Dir;
    TTextFile File(Dir.Write("f.txt", "one\ntwo\n"));
    File.Reset();
    EXPECT_EQ(File.ReadLn(), "one");
    EXPECT_EQ(File.LineNumber(), 1);
    EXPECT_EQ(File.ReadLn(), "two");
    EXPECT_TRUE(File.Eof());
    EXPECT_EQ(File.ReadLn(), "");
    EXPECT_EQ(File.LineNumber(), 3);
    File.Reset();
    EXPECT_EQ(File.LineNumber(), 0);
    EXPECT_EQ(File.ReadLn(), "one");
}

TEST(TextFile, AFileThatCannotBeOpenedNamesItself) {
    test::TTempDir Dir;
    TTextFile File(Dir.Path() + "missing.dat");
    try {
        File.Reset();
        FAIL();
    } catch (const EInOutError& E) {
        EXPECT_EQ(E.Path(), Dir.Path() + "missing.dat");
        EXPECT_NE(std::string(E.what()).find("missing.dat: cannot open the file"), std::string::npos);
    }
}

} // namespace
} // namespace vantreo
