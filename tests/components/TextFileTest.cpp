#include "components/TextFile.h"
#include "TestSupport.h"
#include "components/Errors.h"
#include "components/Paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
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

// Lines as a plain reading of the rules gives them: LF, CR LF or a lone CR.
std::vector<std::string> SplitPlainly(const std::string& Text) {
    std::vector<std::string> Lines;
    std::string Line;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '\n' && Text[I] != '\r') {
            Line += Text[I];
            continue;
        }
        if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
            ++I;
        Lines.push_back(std::move(Line));
        Line.clear();
    }
    if (!Line.empty())
        Lines.push_back(Line);
    return Lines;
}

// Line ends are found a word at a time: at every offset in a word, next to
// bytes that differ from LF and CR only in their top bit, and at the end of
// the data, where the last word reaches past it.
TEST(TextFile, FindsEveryLineEndWhereverItFallsInAWord) {
    const std::string Alphabet = std::string("ab\n\r\0\x8a\x8d\xff\x0b ", 10);
    std::mt19937 Random(1212);
    test::TTempDir Dir;
    for (int Round = 0; Round < 300; ++Round) {
        // Lengths around a word and around the buffer's edge.
        const std::size_t Size = Round < 280 ? Random() % 40 : 256 * 1024 - 20 + Random() % 40;
        std::string Text;
        for (std::size_t I = 0; I < Size; ++I)
            Text += Alphabet[Random() % Alphabet.size()];
        TTextFile File(Dir.Write("f.txt", Text));
        File.Reset();
        ASSERT_EQ(ReadAll(File), SplitPlainly(Text)) << "round " << Round;
    }
}

TEST(TextFile, LinesLongerThanTheBufferAndCrLfAcrossItsEdge) {
    test::TTempDir Dir;
    const std::string Long = "a " + std::string(TTextFile::WholeLineLimit - 2, 'x');
    // The CR of the first line ends exactly at the first buffer's edge.
    const std::string Edge(256 * 1024 - 1, 'y');
    const std::string Kept = "b " + std::string(TTextFile::RestKeep - 1, 'x');
    TTextFile File(Dir.Write("f.txt", Edge.substr(0, 1024) + "\n" + Edge + "\r\n" + Long + "\n" +
                                          "b " + std::string(std::size_t{600} * 1024, 'x') +
                                          "\nz"));
    File.Reset();
    EXPECT_EQ(ReadAll(File),
              (std::vector<std::string>{Edge.substr(0, 1024), Edge.substr(0, TTextFile::FieldKeep),
                                        Long, Kept, "z"}));
}

// An overlong line keeps what a field reader sees: its first field, shortened
// only where that changes neither its integer value nor its being no integer,
// and the text from its first blank up to a limit.
TEST(TextFile, OverlongLinesKeepTheFirstFieldAndTheTextAfterIt) {
    const std::size_t Huge = 3 * TTextFile::WholeLineLimit;
    const std::size_t Head = TTextFile::FieldKeep;
    const std::string Zeros(Head, '0');
    const std::pair<std::string, std::string> Cases[] = {
        // A field of leading zeros keeps its value.
        {std::string(Huge, '0') + "5 f 12000 350", Zeros + "5 f 12000 350"},
        {std::string("+") + std::string(Huge, '0') + "7 x",
         std::string("+") + Zeros.substr(1) + "7 x"},
        {std::string(Huge, '0') + " x", Zeros + " x"},
        // Digits behind a significant one all count, up to a length no
        // 32-bit value has.
        {std::string(Head - 1, '0') + "1" + "23 x", std::string(Head - 1, '0') + "123 x"},
        {std::string("1") + std::string(Huge, '0'),
         std::string("1") + Zeros.substr(1) + std::string(16, '0')},
        // Not an integer: the first foreign character settles it.
        {std::string(Head, '0') + "x" + std::string(Huge, '7'), Zeros + "x"},
        {std::string("x") + std::string(Huge, '7') + " 1 2",
         std::string("x") + std::string(Head - 1, '7') + " 1 2"},
        {std::string("1-") + std::string(Huge, '0'), std::string("1-") + Zeros.substr(2)},
        {std::string("-") + std::string(Huge, '-'), std::string(Head, '-')},
        // The text after the first blank is cut, blanks and all.
        {std::string("t 10 20") + std::string(Huge, ' ') + "30",
         "t 10 20" + std::string(TTextFile::RestKeep - 6, ' ')},
        {std::string(Huge, 'n'), std::string(Head, 'n')},
    };
    test::TTempDir Dir;
    for (const auto& [Line, Expected] : Cases) {
        TTextFile File(Dir.Write("f.txt", Line + "\r\nnext"));
        File.Reset();
        EXPECT_EQ(File.ReadLn(), Expected) << Expected.substr(0, 40);
        EXPECT_EQ(File.ReadLn(), "next");
        EXPECT_TRUE(File.Eof());
    }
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

TEST(TextFile, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
    using L = std::vector<std::string>;
    const std::pair<std::string, L> Cases[] = {
        {"\xEF\xBB\xBFNOAA 19\nb", L{"NOAA 19", "b"}},
        {"\xEF\xBB\xBF", L{}},
        {"\xEF\xBB\xBF\n", L{""}},
        // Only at the very start, and only whole.
        {"a\n\xEF\xBB\xBF"
         "b",
         L{"a", "\xEF\xBB\xBF"
                "b"}},
        {"\xEF\xBB"
         "a",
         L{"\xEF\xBB"
           "a"}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
         L{"\xEF\xBB\xBF"
           "a"}},
    };
    test::TTempDir Dir;
    for (const auto& [Contents, Expected] : Cases) {
        TTextFile File(Dir.Write("f.txt", Contents));
        File.Reset();
        EXPECT_EQ(ReadAll(File), Expected) << Contents;
        // Also after a rewind.
        File.Reset();
        EXPECT_EQ(ReadAll(File), Expected) << Contents;
    }
}

// What is appended after opening is not read: a file that grows as fast as
// it is read (a recorder still writing, a kernel file) cannot keep the
// reader going. A rewind reads to the same end again.
TEST(TextFile, ReadsNoFurtherThanTheSizeAtOpening) {
    test::TTempDir Dir;
    const std::string Name = Dir.Write("f.txt", "one\ntwo\n");
    TTextFile File(Name);
    File.Reset();
    EXPECT_EQ(File.ReadLn(), "one");
    {
        std::FILE* Append = std::fopen(Name.c_str(), "ab");
        ASSERT_NE(Append, nullptr);
        std::fputs("three\nfour\n", Append);
        std::fclose(Append);
    }
    EXPECT_EQ(ReadAll(File), (std::vector<std::string>{"two"}));
    File.Reset();
    EXPECT_EQ(ReadAll(File), (std::vector<std::string>{"one", "two"}));
    // Cut short while read: it ends where the file now ends.
    TTextFile Cut(Dir.Write("g.txt", std::string(300'000, 'x') + "\nlast\n"));
    Cut.Reset();
    std::filesystem::resize_file(ToFsPath(Dir.Path() + "g.txt"), 10);
    EXPECT_EQ(ReadAll(Cut), (std::vector<std::string>{"xxxxxxxxxx"}));
}

#ifdef __linux__
// Files of the kernel's pseudo file systems look like regular files of size 0
// but may block or never end: they are refused, and the message says why.
TEST(TextFile, AKernelPseudoFileIsRefused) {
    test::TTempDir Dir;
    for (const char* Target :
         {"/proc/self/status", "/proc/self/pagemap", "/sys/kernel/uevent_seqnum"}) {
        if (!std::filesystem::exists(Target))
            continue;
        const std::string Link = Dir.Path() + "telem.dat";
        std::filesystem::remove(Link);
        std::filesystem::create_symlink(Target, Link);
        TTextFile File(Link);
        try {
            File.Reset();
            ADD_FAILURE() << Target << " was opened";
        } catch (const EInOutError& E) {
            EXPECT_EQ(E.Path(), Link);
            EXPECT_NE(E.Cause().find("file system, which holds no recordings"), std::string::npos)
                << E.Cause();
        }
    }
}
#endif

TEST(TextFile, AFileThatCannotBeOpenedNamesItself) {
    test::TTempDir Dir;
    TTextFile File(Dir.Path() + "missing.dat");
    try {
        File.Reset();
        FAIL();
    } catch (const EInOutError& E) {
        EXPECT_EQ(E.Path(), Dir.Path() + "missing.dat");
        EXPECT_NE(std::string(E.what()).find("missing.dat: cannot open the file"),
                  std::string::npos);
    }
}

} // namespace
} // namespace vantreo
