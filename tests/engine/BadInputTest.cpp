// Trees as users really have them: recordings from other programs, copies cut
// short, files that are not files. Every case must end, either with the
// antennas it can read or with a message that names the file, the cause and
// what became of the reload.

#include "TestSupport.h"
#include "cli/BatchMode.h"
#include "cli/CommandLine.h"
#include "engine/ReloadCycle.h"
#include "components/Errors.h"
#include "components/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantreo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::TTempDir;

constexpr const char* GoodTelem = "9000 f 12000 350\n";
constexpr const char* StoppedText = "The reload stopped there; files written before it stay.";

std::string Repeat(std::string_view Text, int Count) {
    std::string Result;
    for (int I = 0; I < Count; ++I)
        Result += Text;
    return Result;
}

// Bytes of every value from a fixed generator; the fifth is no blank, so the
// pass file has no header line.
std::string Garbage(std::size_t Size, std::uint32_t Seed) {
    std::string Bytes(Size, '\0');
    for (char& C : Bytes) {
        Seed = Seed * 1664525u + 1013904223u;
        C = static_cast<char>(Seed >> 24);
    }
    Bytes[4] = '\xFF';
    return Bytes;
}

void MakeFifo(const std::string& Path) {
    ASSERT_EQ(::mkfifo(Path.c_str(), 0600), 0) << Path;
}

// A socket bound to Path; it stays in the tree after the descriptor is closed.
void MakeSocket(const std::string& Path) {
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(Fd, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    ASSERT_LT(Path.size(), sizeof Address.sun_path) << Path;
    std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
    EXPECT_EQ(::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0) << Path;
    ::close(Fd);
}

// Folders of 200 letters nested until their path reaches the length limit of
// a path (4095 characters and the terminating zero), with a pass pair in the
// deepest folder that can still hold one.
void MakeDeepTree(const TTempDir& Root) {
    constexpr std::size_t PathLimit = 4095;
    constexpr std::size_t PairRoom = 20;
    const std::string Name(200, 'd');
    std::string Folder;
    while (Root.Path().size() + Folder.size() + Name.size() + 1 + PairRoom <= PathLimit)
        Folder += Name + "/";
    test::WritePassPair(Root, Folder + "P", {{10, 20}});
    Folder += std::string(PathLimit - Root.Path().size() - Folder.size() - 1, 'e') + "/";
    ASSERT_EQ(Root.MakeDir(Folder).size(), PathLimit);
}

// A pass pair below folders nested far beyond the length limit of a path,
// and at a fork deep down two more antennas, x and y.
void MakeTreeDeeperThanAPath(const TTempDir& Root) {
    const std::vector<std::string> ToFork(2050, "d");
    std::vector<std::string> Chain = ToFork;
    Chain.resize(2100, "d");
    const std::string Pair[] = {"10:00:00 10 20\n", GoodTelem};
    test::WriteBelow(Root, Chain, "Apass.dat", Pair[0]);
    test::WriteBelow(Root, Chain, "Atelem.dat", Pair[1]);
    for (const char* Side : {"x", "y"}) {
        std::vector<std::string> Branch = ToFork;
        Branch.push_back(Side);
        test::WriteBelow(Root, Branch, "Apass.dat", Pair[0]);
        test::WriteBelow(Root, Branch, "Atelem.dat", Pair[1]);
    }
}

struct TCase {
    const char* Name;
    std::function<void(const TTempDir&)> Make;
    int ExitCode;
    // Texts that must appear in the report and in the error output; an empty
    // list of error texts means no error output at all.
    std::vector<std::string> Out;
    std::vector<std::string> Err;
};

TEST(BadInput, EveryTreeEndsWithItsExpectedOutcome) {
    const TCase Cases[] = {
        {"binary garbage named like recordings",
         [](const TTempDir& R) {
             R.Write("a/Gpass.dat", Garbage(70000, 1));
             R.Write("a/Gtelem.dat", Garbage(70000, 2));
             test::WritePassPair(R, "a/H", {{10, 20}});
         },
         0,
         {"Antenna 0: a - 2 pass pairs, 1 samples"},
         {}},
        {"NUL bytes inside lines",
         [](const TTempDir& R) {
             // The first field is never read; a NUL inside a number spoils it;
             // at a field's end it is trimmed like a blank.
             R.Write("a/Apass.dat",
                     "t\0x 10 20\n10:00:00 1\0005 20\n10:00:00 30 40\0\n10:00:00 10 20\n"s);
             R.Write("a/Atelem.dat", Repeat(GoodTelem, 3) + "9000 f 12000 3\00050\n"s);
         },
         0,
         {"Antenna 0: a - 1 pass pairs, 2 samples"},
         {}},
        {"files without any line end",
         [](const TTempDir& R) {
             R.Write("a/Apass.dat", "10:00:00 10 20");
             R.Write("a/Atelem.dat", "9000 f 12000 350");
         },
         0,
         {"Antenna 0: a - 1 pass pairs, 1 samples"},
         {}},
        {"a line of 1 MB, beyond the reader's buffer",
         [](const TTempDir& R) {
             R.Write("a/Apass.dat", std::string(1'000'000, '7') + "\n10:00:00 10 20\n");
             R.Write("a/Atelem.dat", Repeat(GoodTelem, 2));
         },
         0,
         {"Antenna 0: a - 1 pass pairs, 1 samples"},
         {}},
        {"lines of only blanks or tabs",
         [](const TTempDir& R) {
             R.Write("a/Apass.dat", "10:00:00 10 20\n    \n\t\t\t\t\t\n10:00:00 20 30\n");
             R.Write("a/Atelem.dat", "9000 f 12000 350\n \t \n\t\n9000 f 12000 350\n");
         },
         0,
         {"Antenna 0: a - 1 pass pairs, 2 samples"},
         {}},
        {"numbers in other notations",
         [](const TTempDir& R) {
             // Accepted: "+.5" and "5." (twice); every other line is rejected.
             R.Write("a/Apass.dat",
                     "10:00:00 1e400 20\nt nan 20\nt inf 20\nt 0x10 20\nt --5 20\n"
                     "t +.5 20\nt 5. 20\nt 10 1e-400\nt 10 +.5\nt 10 5.\nt 10 -inf\n");
             R.Write("a/Atelem.dat", Repeat(GoodTelem, 11));
             // Telemetry integers: a float, hexadecimal and a doubled sign are not.
             R.Write("a/Bpass.dat", Repeat("10:00:00 10 20\n", 4));
             R.Write("a/Btelem.dat", "9000 f 1e4 350\n9000 f 12000 0x10\n9000 f 12000 --5\n"
                                     "9000 f +12000 +350\n");
         },
         0,
         {"Antenna 0: a - 2 pass pairs, 4 samples"},
         {}},
        {"integers beyond 32 bits",
         [](const TTempDir& R) {
             R.Write("a/Apass.dat", Repeat("10:00:00 10 20\n", 5));
             R.Write("a/Atelem.dat", "9000 f 2147483648 350\n9000 f 12000 4294967646\n"
                                     "9000 f 99999999999999999999 350\n9000 f 2147483647 350\n"
                                     "9000 f 12000 -2147483648\n");
         },
         0,
         {"Antenna 0: a - 1 pass pairs, 2 samples"},
         {}},
        {"a synchronisation field beyond 32 bits",
         [](const TTempDir& R) {
             R.Write("a/Apass.dat", "NOAA 19\n10:00:00 10 20\n");
             R.Write("a/Atelem.dat", Repeat(GoodTelem, 120) + "4294967296 f 12000 350\n");
         },
         1,
         {},
         {"a/Atelem.dat, line 121: '4294967296' is not a valid integer value\n", StoppedText}},
        {"pass and telemetry names that are folders",
         [](const TTempDir& R) {
             R.MakeDir("a/Apass.dat");
             R.Write("a/Atelem.dat", GoodTelem);
             R.Write("a/Bpass.dat", "10:00:00 10 20\n");
             R.MakeDir("a/Btelem.dat");
             test::WritePassPair(R, "a/C", {{10, 20}});
         },
         0,
         {"Antenna 0: a - 1 pass pairs, 1 samples", "1 antenna, "},
         {}},
        {"FIFOs, sockets and device links are never opened",
         [](const TTempDir& R) {
             R.MakeDir("a");
             MakeFifo(R.Path() + "a/Apass.dat");
             R.Write("a/Atelem.dat", GoodTelem);
             R.Write("a/Bpass.dat", "10:00:00 10 20\n");
             MakeFifo(R.Path() + "a/Btelem.dat");
             MakeSocket(R.Path() + "a/Cpass.dat");
             R.Write("a/Ctelem.dat", GoodTelem);
             fs::create_symlink("/dev/zero", R.Path() + "a/Dpass.dat");
             R.Write("a/Dtelem.dat", GoodTelem);
             R.Write("a/Epass.dat", "10:00:00 10 20\n");
             fs::create_symlink("/dev/zero", R.Path() + "a/Etelem.dat");
             // Only other letter cases exist, and none of them is a regular file.
             R.Write("a/Fpass.dat", "10:00:00 10 20\n");
             MakeFifo(R.Path() + "a/FTELEM.DAT");
             fs::create_symlink("/dev/zero", R.Path() + "a/FTelem.dat");
             test::WritePassPair(R, "a/G", {{10, 20}});
         },
         0,
         {"Antenna 0: a - 1 pass pairs, 1 samples"},
         {}},
        {"a link loop among folders",
         [](const TTempDir& R) {
             test::WritePassPair(R, "a/A", {{10, 20}});
             fs::create_directory_symlink("..", R.Path() + "a/up");
             R.MakeDir("b");
             fs::create_directory_symlink("../a", R.Path() + "b/across");
         },
         0,
         {"Antenna 0: a - 1 pass pairs, 1 samples", "1 antenna, "},
         {}},
        {"an output file that cannot be replaced",
         [](const TTempDir& R) {
             test::WritePassPair(R, "a/A", {{10, 20}});
             test::WritePassPair(R, "b/A", {{10, 20}});
             R.MakeDir("b-dist.bmp");
         },
         1,
         {"Antenna 0: a - 1 pass pairs, 1 samples"},
         {"b-dist.bmp: cannot replace the file: Is a directory\n", StoppedText}},
        {"folder names with blanks, non-ASCII letters and leading dashes",
         [](const TTempDir& R) {
             test::WritePassPair(R, "Roof QFH/A", {{10, 20}});
             test::WritePassPair(R, "Dach \xC3\x96stlich \xE2\x80\x93 \xE6\xB5\x8B/A", {{10, 20}});
             test::WritePassPair(R, "-rf/A", {{10, 20}});
             test::WritePassPair(R, "--batch/A", {{10, 20}});
         },
         0,
         {"Antenna 0: --batch - ", "Antenna 1: -rf - ",
          "Antenna 2: Dach \xC3\x96stlich \xE2\x80\x93 \xE6\xB5\x8B - ", "Antenna 3: Roof QFH - ",
          "wrote Roof QFH-dist.bmp, Roof QFH-elev.bmp, Roof QFH-horiz.dat", "4 antennas, "},
         {}},
        {"a tree of 10,000 empty folders",
         [](const TTempDir& R) {
             for (int I = 0; I < 100; ++I)
                 for (int J = 0; J < 100; ++J)
                     fs::create_directories(R.Path() + std::to_string(I) + "/" + std::to_string(J));
             test::WritePassPair(R, "99/99/A", {{10, 20}});
         },
         0,
         {"Antenna 0: 99 - 1 pass pairs, 1 samples", "1 antenna, "},
         {}},
        {"folders nested to the length limit of a path",
         [](const TTempDir& R) { MakeDeepTree(R); },
         0,
         {" - 1 pass pairs, 1 samples", "1 antenna, "},
         {}},
        {"folders nested far beyond the length limit of a path",
         [](const TTempDir& R) { MakeTreeDeeperThanAPath(R); },
         0,
         {"Antenna 0: d - 1 pass pairs, 1 samples", "Antenna 1: x - 1 pass pairs, 1 samples",
          "Antenna 2: y - 1 pass pairs, 1 samples", "3 antennas, "},
         {}},
        {"pass files named in capitals, with and without telemetry",
         [](const TTempDir& R) {
             // Every lookup of another spelling uses one listing of the folder.
             for (int I = 0; I < 300; ++I) {
                 R.Write("a/N" + std::to_string(I) + "PASS.DAT", "10:00:00 10 20\n");
                 if (I % 2 == 0)
                     R.Write("a/N" + std::to_string(I) + "TELEM.DAT", GoodTelem);
             }
         },
         0,
         {"Antenna 0: a - 150 pass pairs, 150 samples"},
         {}},
        {"a telemetry file that is a kernel file",
         [](const TTempDir& R) {
             R.Write("a/Apass.dat", "10:00:00 10 20\n");
             fs::create_symlink("/proc/self/status", R.Path() + "a/Atelem.dat");
         },
         1,
         {},
         {"a/Atelem.dat: cannot open the file: it lies on the kernel's proc file system, which "
          "holds no recordings\n",
          StoppedText}},
        {"byte-order marks before the first lines",
         [](const TTempDir& R) {
             R.Write("a/Apass.dat", "\xEF\xBB\xBF"
                                    "10:00:00 10 20\n");
             R.Write("a/Atelem.dat", "\xEF\xBB\xBF"
                                     "9000 f 12000 350\n");
         },
         0,
         {"Antenna 0: a - 1 pass pairs, 1 samples"},
         {}},
    };

    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TTempDir Root;
        C.Make(Root);
        std::ostringstream Out;
        std::ostringstream Err;
        TCommandLine Line;
        Line.Mode = TRunMode::rmBatch;
        Line.Root = Root.Path();
        EXPECT_EQ(RunBatch(BatchSettingsOf(Line), Out, Err), C.ExitCode) << Err.str();
        for (const std::string& Text : C.Out)
            EXPECT_NE(Out.str().find(Text), std::string::npos)
                << "missing: " << Text << "\nin: " << Out.str();
        if (C.Err.empty()) {
            EXPECT_EQ(Err.str(), "");
        }
        for (const std::string& Text : C.Err)
            EXPECT_NE(Err.str().find(Text), std::string::npos)
                << "missing: " << Text << "\nin: " << Err.str();
        // A failure names the file with its full path.
        if (C.ExitCode != 0) {
            EXPECT_EQ(Err.str().rfind(Root.Path(), 0), 0u) << Err.str();
        }
    }
}

// Records of a CSV text, quoted fields holding commas, quotes and line
// breaks as RFC 4180 has them; each record as its fields.
std::vector<std::vector<std::string>> ParseCsv(const std::string& Text) {
    std::vector<std::vector<std::string>> Records(1, std::vector<std::string>(1));
    bool Quoted = false;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (Quoted) {
            if (C == '"' && I + 1 < Text.size() && Text[I + 1] == '"')
                Records.back().back() += Text[++I];
            else if (C == '"')
                Quoted = false;
            else
                Records.back().back() += C;
        } else if (C == '"') {
            Quoted = true;
        } else if (C == ',') {
            Records.back().emplace_back();
        } else if (C == '\n') {
            Records.emplace_back(1);
        } else {
            Records.back().back() += C;
        }
    }
    if (Records.back() == std::vector<std::string>(1))
        Records.pop_back();
    return Records;
}

std::vector<std::string> LinesOf(const std::string& Text) {
    std::vector<std::string> Lines;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Lines.push_back(Line);
    return Lines;
}

// A folder name with line breaks, control characters and the characters
// that formats quote: every file and report keeps its form.
TEST(BadInput, ANameBreaksNoFormat) {
    const TTempDir Root;
    const std::string Name = "Roof\n10 5\r\n\x01\x1B<&\"',;\x7F";
    test::WritePassPair(Root, Name + "/A", {{10, 20}, {200, 45}});
    std::ostringstream Out;
    std::ostringstream Err;
    TCommandLine Line;
    Line.Mode = TRunMode::rmBatch;
    Line.Root = Root.Path();
    Line.ExportFolder = Root.Path() + "export";
    ASSERT_EQ(RunBatch(BatchSettingsOf(Line), Out, Err), 0) << Err.str();
    const std::string Shown = "Roof?10 5???\?<&\"',;?";

    // The report: one line per antenna, export, summary and the cache's count.
    const std::vector<std::string> Report = LinesOf(Out.str());
    ASSERT_EQ(Report.size(), 6u) << Out.str();
    EXPECT_EQ(Report[0].rfind("Antenna 0: " + Shown + " - 1 pass pairs, 2 samples", 0), 0u);

    // The horizon file: the name stays inside its comment line.
    const std::vector<std::string> Horizon =
        LinesOf(test::ReadWholeFile(Root.Path() + Name + "-horiz.dat"));
    ASSERT_EQ(Horizon.size(), 5u);
    EXPECT_EQ(Horizon[0], "; Automatically generated horizon file for: " + Shown + "\r");
    EXPECT_EQ(Horizon[3], "10 20\r");
    EXPECT_EQ(Horizon[4], "200 45\r");

    // The measured horizon text: comments, then one line per degree.
    const std::vector<std::string> Text =
        LinesOf(test::ReadWholeFile(Root.Path() + "export/" + Name + "-horizon.txt"));
    const auto Data = std::count_if(Text.begin(), Text.end(),
                                    [](const std::string& L) { return L.rfind('#', 0) != 0; });
    EXPECT_EQ(Data, 360);
    EXPECT_EQ(Text[0], "# Measured horizon of antenna: " + Shown);

    // The curve tables: the name is one field, whole, in every record.
    for (const char* Suffix : {"-elevation.csv", "-azimuth.csv"}) {
        const auto Records = ParseCsv(test::ReadWholeFile(Root.Path() + "export/" + Name + Suffix));
        ASSERT_GT(Records.size(), 1u) << Suffix;
        for (std::size_t R = 1; R < Records.size(); ++R) {
            ASSERT_EQ(Records[R].size(), Records[0].size()) << Suffix << " record " << R;
            ASSERT_EQ(Records[R][0], Name) << Suffix << " record " << R;
        }
    }
}

// A folder the user may not list: the rest of the tree is read and written,
// and the run names the folder and fails, so that no script takes the
// result for the whole tree.
TEST(BadInput, AFolderThatCannotBeListedIsNamedAndTheRunFails) {
    const TTempDir Root;
    test::WritePassPair(Root, "a/A", {{10, 20}});
    test::WritePassPair(Root, "b/A", {{10, 20}});
    test::WritePassPair(Root, "b/below/A", {{10, 20}});
    test::WritePassPair(Root, "c/A", {{10, 20}});
    const test::TUnprivilegedRun Run = test::RunUnprivileged(Root, [&] {
        fs::permissions(Root.Path() + "b", fs::perms::none);
        std::ostringstream Out;
        std::ostringstream Err;
        TCommandLine Line;
        Line.Mode = TRunMode::rmBatch;
        Line.Root = Root.Path();
        Line.ExportFolder = Root.Path() + "export";
        const int Status = RunBatch(BatchSettingsOf(Line), Out, Err);
        return std::to_string(Status) + "\n" + Out.str() + "--\n" + Err.str();
    });
    if (!Run.Ran)
        GTEST_SKIP() << Run.Why;
    const std::string& R = Run.Result;
    EXPECT_EQ(R.rfind("1\nAntenna 0: a - 1 pass pairs, 1 samples", 0), 0u) << R;
    EXPECT_NE(R.find("Antenna 1: c - 1 pass pairs, 1 samples"), std::string::npos) << R;
    EXPECT_NE(R.find("Exported c: "), std::string::npos) << R;
    EXPECT_EQ(R.substr(R.find("--\n") + 3),
              Root.Path() +
                  "b/: cannot list the folder: Permission denied\n"
                  "This folder could not be read; antennas in or below it are missing.\n");
    for (const char* Name : {"a-dist.bmp", "c-horiz.dat", "export/c-horizon.txt"})
        EXPECT_TRUE(fs::exists(Root.Path() + Name)) << Name;
}

// Reports that do not reach standard output fail the run, whatever they are.
TEST(BadInput, AStandardOutputThatCannotBeWrittenFailsTheRun) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";
    const TTempDir Root;
    test::WritePassPair(Root, "a/A", {{10, 20}});
    const std::string Err = Root.Path() + "err.txt";
    for (const std::string& Arguments :
         std::vector<std::string>{"--help", "--version", "--batch " + Root.Path()}) {
        std::string Command = std::string(VANTREO_EMULATOR) + " '" + VANTREO_PROGRAM_PATH + "' ";
        Command += Arguments;
        Command += " >/dev/full 2>'";
        Command += Err;
        Command += "'";
        const int Status = std::system(Command.c_str());
        ASSERT_TRUE(WIFEXITED(Status)) << Arguments;
        EXPECT_EQ(WEXITSTATUS(Status), 1) << Arguments;
        EXPECT_NE(test::ReadWholeFile(Err).find(
                      "cannot write to standard output: No space left on device\n"),
                  std::string::npos)
            << Arguments << ": " << test::ReadWholeFile(Err);
    }
}

// ROOT given as "." or through ".." names the antenna there after the
// folder itself, as its files are named.
TEST(BadInput, ARootSpelledWithDotsIsResolved) {
    const TTempDir Root;
    const std::string Sub = Root.MakeDir("Roof");
    const fs::path Saved = fs::current_path();
    fs::current_path(Sub);
    const std::string Spellings[] = {".", "./", "../Roof", "../Roof/.", Sub + "..//Roof/"};
    for (const std::string& Spelling : Spellings) {
        TCommandLine Line;
        Line.Root = Spelling;
        const std::string Folder = RootFolderOf(Line);
        EXPECT_EQ(Folder, Sub) << Spelling;
        EXPECT_EQ(TReloadCycle::AntennaName(Folder), "Roof") << Spelling;
    }
    fs::current_path(Saved);
}

struct TQuietDriver : TReloadDriver {
    void SetStatusText(const std::string&) override {}
    void AntennaKept(int, const TAntennaData&, const TAntennaReport&) override {}
};

// A written bitmap is whole when its length is the one its header declares.
bool IsWholeBitmap(const std::string& Bytes) {
    if (Bytes.size() < 6 || Bytes.compare(0, 2, "BM") != 0)
        return false;
    std::uint32_t Declared = 0;
    for (int I = 5; I >= 2; --I)
        Declared = Declared << 8 | static_cast<unsigned char>(Bytes[static_cast<std::size_t>(I)]);
    return Declared == Bytes.size();
}

// The descriptors the next three opens would get.
std::array<int, 3> NextThreeDescriptors() {
    std::array<int, 3> Next{};
    for (int& Fd : Next)
        Fd = ::open("/dev/null", O_RDONLY);
    for (const int Fd : Next)
        ::close(Fd);
    return Next;
}

// Even as the superuser a file can fail to open: here the process may open
// two files more, the folder's handle and the pass file, so its telemetry
// file cannot be opened.
TEST(BadInput, AFileThatCannotBeOpenedIsNamed) {
    if (test::Sanitized)
        GTEST_SKIP() << "the sanitizers' runtime opens files of its own, which the tight limit refuses";
    const TTempDir Root;
    test::WritePassPair(Root, "a/A", {{10, 20}});
    rlimit Saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &Saved), 0);
    const auto [First, Second, Third] = NextThreeDescriptors();
    ASSERT_EQ(Third, First + 2);
    rlimit Tight = Saved;
    Tight.rlim_cur = static_cast<rlim_t>(Third);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &Tight), 0);
    TQuietDriver Driver;
    TReloadCycle Cycle(Driver);
    std::unique_ptr<TAntennaList> Antennas;
    std::string Message;
    try {
        Cycle.Run({Root.Path() + "a/", Root.Path(), false}, Antennas);
    } catch (const EInOutError& E) {
        Message = E.what();
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &Saved), 0);
    EXPECT_EQ(Message, Root.Path() + "a/Atelem.dat: cannot open the file: Too many open files");
}

// Mounts a small memory file system for the test's lifetime; the test is
// skipped where mounting is not allowed.
class TSmallDisk {
public:
    TSmallDisk(const std::string& Folder, const std::string& Options) : FFolder(Folder) {
        FMounted = ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, Options.c_str()) == 0;
        FError = errno;
    }
    ~TSmallDisk() {
        if (FMounted)
            ::umount2(FFolder.c_str(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return FMounted; }
    std::string Why() const {
        return "cannot mount a tmpfs here (" + SystemErrorText(FError) + ")";
    }
    bool MakeReadOnly() {
        return ::mount("tmpfs", FFolder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string FFolder;
    bool FMounted = false;
    int FError = 0;
};

// The disk fills while an image is written: the reload stops with the file
// and the cause, what was written before stays, and the file that was being
// replaced keeps its old contents whole.
TEST(BadInput, ADiskThatFillsKeepsEveryFileWhole) {
    const TTempDir Input;
    test::WritePassPair(Input, "a/A", {{10, 20}});
    test::WritePassPair(Input, "b/A", {{10, 20}});
    const TTempDir Output;
    // Room for antenna a's two images and horizon file, not for b's first image.
    TSmallDisk Disk(Output.Path(), "size=1400k");
    if (!Disk.Mounted())
        GTEST_SKIP() << Disk.Why();
    Output.Write("b-dist.bmp", "an image from an earlier reload");

    TQuietDriver Driver;
    TReloadCycle Cycle(Driver);
    std::unique_ptr<TAntennaList> Antennas;
    try {
        Cycle.Run({Input.Path(), Output.Path(), false}, Antennas);
        FAIL() << "the full disk went unnoticed";
    } catch (const EInOutError& E) {
        EXPECT_EQ(std::string(E.what()),
                  Output.Path() + "b-dist.bmp: cannot write the file: No space left on device");
    }
    EXPECT_EQ(test::ReadWholeFile(Output.Path() + "b-dist.bmp"), "an image from an earlier reload");
    EXPECT_TRUE(IsWholeBitmap(test::ReadWholeFile(Output.Path() + "a-dist.bmp")));
    EXPECT_TRUE(IsWholeBitmap(test::ReadWholeFile(Output.Path() + "a-elev.bmp")));
    EXPECT_NE(test::ReadWholeFile(Output.Path() + "a-horiz.dat").find("10 20"), std::string::npos);
    // No temporary file is left behind.
    int Entries = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Output.Path()))
        ++Entries;
    EXPECT_EQ(Entries, 4);
}

// An output folder that refuses every write, even the superuser's: the first
// file is named with the cause, and earlier outputs stay as they were.
TEST(BadInput, AReadOnlyOutputFolderKeepsEarlierOutputs) {
    const TTempDir Root;
    test::WritePassPair(Root, "a/A", {{10, 20}});
    const std::string Out = Root.MakeDir("out");
    TSmallDisk Disk(Out, "size=64k");
    if (!Disk.Mounted())
        GTEST_SKIP() << Disk.Why();
    Root.Write("out/a-horiz.dat", "an earlier horizon");
    ASSERT_TRUE(Disk.MakeReadOnly()) << SystemErrorText(errno);

    TQuietDriver Driver;
    TReloadCycle Cycle(Driver);
    std::unique_ptr<TAntennaList> Antennas;
    try {
        Cycle.Run({Root.Path() + "a/", Out, false}, Antennas);
        FAIL() << "the read-only folder went unnoticed";
    } catch (const EInOutError& E) {
        EXPECT_EQ(std::string(E.what()),
                  Out + "a-dist.bmp: cannot create the file: Read-only file system");
    }
    EXPECT_EQ(test::ReadWholeFile(Out + "a-horiz.dat"), "an earlier horizon");
}

} // namespace
} // namespace vantreo
