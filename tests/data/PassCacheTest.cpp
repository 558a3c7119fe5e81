#include "data/PassCache.h"
#include "RecordSupport.h"
#include "Simulator.h"
#include "TestSupport.h"
#include "components/ByteCodec.h"
#include "components/Paths.h"
#include "data/PassPair.h"
#include "data/PassPipeline.h"
#include "data/PassReader.h"
#include "data/PassResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <thread>

namespace vantreo {
namespace {

namespace fs = std::filesystem;
using test::ExpectSameRecord;

// The prefixes of a simulated antenna's passes.
std::vector<std::string> SimulatedPrefixes(const test::TTempDir& Root, int Passes) {
    TSimSettings Settings;
    Settings.OutputFolder = Root.Path() + "tree";
    Settings.Antennas.resize(1);
    Settings.PassesPerAntenna = Passes;
    Settings.HeaderlessShare = 0.3;
    Settings.BadFrameShare = 0.1;
    WriteAntennaTree(Settings);
    std::vector<std::string> Prefixes;
    for (const auto& Entry : fs::recursive_directory_iterator(ToFsPath(Root.Path())))
        if (const std::string Name = FromFsPath(Entry.path()); Name.ends_with(PassFileEnding))
            Prefixes.push_back(PassPrefix(Name));
    std::sort(Prefixes.begin(), Prefixes.end());
    return Prefixes;
}

TPassResult ResultOf(const std::string& Prefix) {
    TPassPipeline Pipeline(std::vector<std::string>{Prefix}, 1);
    TPairOutcome Outcome = Pipeline.Next();
    EXPECT_TRUE(Outcome.Present && !Outcome.Error) << Prefix;
    return Outcome.Result;
}

// Merging per-pass results, in any order, gives the record that adding every
// sample one by one gives; a result survives its byte form unchanged.
TEST(PassResult, MergedInAnyOrderGivesTheRecordOfASampleBySampleRead) {
    test::TTempDir Root;
    const std::vector<std::string> Prefixes = SimulatedPrefixes(Root, 14);
    ASSERT_EQ(Prefixes.size(), 14U);
    TAntennaData Reference;
    std::vector<TPassResult> Results;
    for (const std::string& Prefix : Prefixes) {
        ASSERT_TRUE(ReadPassPair(Reference, Prefix));
        Results.push_back(ResultOf(Prefix));
        const std::string Bytes = EncodePassResult(Results.back());
        EXPECT_EQ(DecodePassResult(Bytes), Results.back());
        // Compact: a pass touches few cells.
        EXPECT_LT(Bytes.size(), fs::file_size(ToFsPath(Prefix + "pass.dat")) / 4);
    }
    ASSERT_GT(Reference.SampleCount, 1000);
    std::mt19937 Random(7);
    for (int Order = 0; Order < 3; ++Order) {
        TAntennaData Merged;
        for (const TPassResult& Result : Results)
            MergePassResult(Result, Merged);
        ExpectSameRecord(Merged, Reference, "order " + std::to_string(Order));
        std::shuffle(Results.begin(), Results.end(), Random);
    }
    // A whole record as one total, as a folder's total is stored; merged
    // beside the results of other pairs, as new pairs join a folder.
    const TRecordTotal Total = RecordTotal(Reference);
    EXPECT_EQ(DecodeRecordTotal(EncodeRecordTotal(Total)), Total);
    TAntennaData FromTotal;
    MergeRecordTotal(Total, FromTotal);
    ExpectSameRecord(FromTotal, Reference, "total");
    TAntennaData Half;
    for (std::size_t I = 0; I < Results.size() / 2; ++I)
        MergePassResult(Results[I], Half);
    TAntennaData Joined;
    for (std::size_t I = Results.size() / 2; I < Results.size(); ++I)
        MergePassResult(Results[I], Joined);
    MergeRecordTotal(RecordTotal(Half), Joined);
    ExpectSameRecord(Joined, Reference, "total and results");
}

TEST(PassResult, AnEdgeSampleAndNoSampleAtAll) {
    TPassAccumulator Accumulator;
    EXPECT_EQ(Accumulator.Take(), TPassResult{});
    // Far corners of both grids, the highest azimuth and SNR, weight 4.
    TAntennaData Reference;
    const std::tuple<double, double, int> Samples[] = {
        {359.6, 0.61, 5}, {359.6, 0.7, 16384}, {0, 90, 20}, {45, 10, 350}, {45, 10.2, 1638}};
    for (const auto& [Az, El, Noise] : Samples) {
        Reference.AddSample(Az, El, Noise);
        Accumulator.Add(SampleEffect(Az, El, Noise));
    }
    const TPassResult Result = Accumulator.Take();
    EXPECT_EQ(DecodePassResult(EncodePassResult(Result)), Result);
    TAntennaData Merged;
    MergePassResult(Result, Merged);
    ExpectSameRecord(Merged, Reference, "edges");
    // The accumulator starts clean for the next pass.
    EXPECT_EQ(Accumulator.Take(), TPassResult{});
}

// Damaged bytes never decode into indexes outside the tables: every cut and
// every single changed byte either fails or gives a result that merges
// safely (the sanitizer build watches the writes).
TEST(PassResult, DamagedBytesNeverReachOutsideTheTables) {
    TPassAccumulator Accumulator;
    for (int I = 0; I < 400; ++I)
        Accumulator.Add(SampleEffect(I * 0.9, 0.7 + I * 0.22, 20 + I * 40));
    const TPassResult Taken = Accumulator.Take();
    const std::string Bytes = EncodePassResult(Taken);
    for (std::size_t Cut = 0; Cut < Bytes.size(); ++Cut)
        EXPECT_FALSE(DecodePassResult(Bytes.substr(0, Cut))) << Cut;
    EXPECT_FALSE(DecodePassResult(Bytes + '\0'));
    TAntennaData Record;
    for (std::size_t At = 0; At < Bytes.size(); ++At) {
        for (const unsigned char Value : {0x00, 0x7F, 0x80, 0xFF}) {
            std::string Damaged = Bytes;
            Damaged[At] = static_cast<char>(Value);
            if (const auto Result = DecodePassResult(Damaged))
                MergePassResult(*Result, Record);
        }
    }
    // A folder's total, in both its forms: a record of few cells lists
    // them; one that covers most of the sky keeps its grids whole.
    TAntennaData Few;
    for (int I = 0; I < 400; ++I)
        Few.AddSample(I * 0.9, 0.7 + I * 0.22, 20 + I * 40);
    const TRecordTotal Listed = RecordTotal(Few);
    TRecordTotal Covered = Listed;
    std::fill(Covered.ElevationGrid.begin(), Covered.ElevationGrid.end(), std::uint8_t{20});
    std::fill(Covered.DistanceGrid.begin(), Covered.DistanceGrid.end(), std::uint8_t{20});
    const std::string Short = EncodeRecordTotal(Listed);
    const std::string Whole = EncodeRecordTotal(Covered);
    const std::size_t Grids = std::size_t{360} * 360 + std::size_t{401} * 401;
    EXPECT_LT(Short.size(), Grids / 10);
    EXPECT_GT(Whole.size(), Grids);
    std::string TooHigh = Whole;
    TooHigh[Grids] = static_cast<char>(SampleSnr(0) + 1);
    std::string WithCells = Whole.substr(0, 1 + Grids) + EncodePassResult(Taken);
    std::string OtherForm = Short;
    OtherForm[0] = 'X';
    const struct {
        const char* Case;
        std::string Data;
        std::optional<TRecordTotal> Expected;
    } Totals[] = {
        {"cells listed", Short, Listed},
        {"grids whole", Whole, Covered},
        {"empty", "", std::nullopt},
        {"a form unknown", OtherForm, std::nullopt},
        {"cut in the list", Short.substr(0, Short.size() - 1), std::nullopt},
        {"cut in the grids", Whole.substr(0, Grids), std::nullopt},
        {"cut in the sums", Whole.substr(0, Whole.size() - 1), std::nullopt},
        {"a byte more", Whole + '\0', std::nullopt},
        {"a cell above any SNR", TooHigh, std::nullopt},
        {"cells among the sums", WithCells, std::nullopt},
    };
    for (const auto& C : Totals)
        EXPECT_EQ(DecodeRecordTotal(C.Data), C.Expected) << C.Case;
}

TEST(Checksum64, TellsEveryChangedByteAndCut) {
    // Long enough for two rounds of the four chains, then single words, then a tail.
    const std::string Data = "The quick brown fox jumps over the lazy dog, twice or more, and then "
                             "a third time for the sake of its four chains.";
    const std::uint64_t Sum = Checksum64(Data);
    for (std::size_t At = 0; At < Data.size(); ++At) {
        std::string Flipped = Data;
        Flipped[At] = static_cast<char>(Flipped[At] ^ 0x01);
        EXPECT_NE(Checksum64(Flipped), Sum) << At;
        EXPECT_NE(Checksum64(Data.substr(0, At)), Sum) << At;
    }
    EXPECT_NE(Checksum64(std::string(8, '\0')), Checksum64(std::string(9, '\0')));
}

// ---- The store ---------------------------------------------------------------

struct TCacheFixture {
    test::TTempDir Dir;
    std::string Antenna = Dir.MakeDir("antenna");
    TPassCache Cache{Dir.Path() + "cache/"};

    TCachedPair Entry(const std::string& Name, std::uint64_t Size) const {
        TCachedPair Pair;
        Pair.Key.PassName = PassFileName(Name);
        Pair.Key.TelemName = TelemFileName(Name);
        Pair.Key.Pass = {Size, 1700000000123456789LL, 2049, 42};
        Pair.Key.Telem = {Size * 2, 1700000000987654321LL, 2049, 43};
        TPassAccumulator Accumulator;
        Accumulator.Add(SampleEffect(double(Size % 360), 30, 350));
        Pair.Result = EncodePassResult(Accumulator.Take());
        return Pair;
    }
    void Save(const std::vector<TCachedPair>& Pairs) const {
        std::vector<const TCachedPair*> Pointers;
        Pointers.reserve(Pairs.size());
        for (const TCachedPair& Pair : Pairs)
            Pointers.push_back(&Pair);
        Cache.Save(Antenna, Pointers);
    }
    std::string File() const { return Cache.FileOf(Antenna); }
};

TEST(PassCache, KeepsEachPairUntilItsFolderIsSavedWithoutIt) {
    TCacheFixture F;
    EXPECT_FALSE(F.Cache.Load(F.Antenna).Intact);
    EXPECT_FALSE(fs::exists(ToFsPath(F.Cache.Folder())));
    const std::vector<TCachedPair> Pairs = {F.Entry("a", 10), F.Entry("b", 20), F.Entry("c", 30)};
    F.Save(Pairs);
    TFolderEntries Loaded = F.Cache.Load(F.Antenna);
    EXPECT_TRUE(Loaded.Intact);
    ASSERT_EQ(Loaded.Pairs.size(), 3U);
    for (const TCachedPair& Pair : Pairs) {
        EXPECT_EQ(Loaded.Pairs.at(Pair.Key.PassName).Key, Pair.Key);
        EXPECT_EQ(Loaded.Pairs.at(Pair.Key.PassName).Result, Pair.Result);
    }
    F.Save({Pairs[2]});
    Loaded = F.Cache.Load(F.Antenna);
    EXPECT_EQ(Loaded.Pairs.size(), 1U);
    EXPECT_EQ(Loaded.Pairs.count("cpass.dat"), 1U);
    // Another folder, even one whose name ends alike, has entries of its own.
    EXPECT_NE(F.Cache.FileOf(F.Dir.MakeDir("x/antenna")), F.File());
    EXPECT_TRUE(F.Cache.Load(F.Dir.MakeDir("x/antenna")).Pairs.empty());
}

// A damaged file is never trusted: a flipped byte or a cut drops the entry it
// falls in (and what follows it), a header of another folder, format or
// program drops everything. What is dropped is read again and rewritten.
TEST(PassCache, DamagedForeignAndOlderEntriesAreNeverTrusted) {
    TCacheFixture F;
    const std::vector<TCachedPair> Pairs = {F.Entry("a", 10), F.Entry("b", 20), F.Entry("c", 30)};
    F.Save(Pairs);
    const std::string Good = test::ReadWholeFile(F.File());
    // Where each entry starts: its 4-byte length and its kind come before
    // the length and the bytes of its pass name.
    std::vector<std::size_t> Starts;
    Starts.reserve(Pairs.size() + 1);
    for (const TCachedPair& Pair : Pairs)
        Starts.push_back(Good.find(Pair.Key.PassName) - 1 - 1 - 4);
    Starts.push_back(Good.size());
    const std::size_t FirstEntry = Starts[0];
    const auto LoadFrom = [&](const std::string& Bytes) {
        WriteFileAtomically(F.File(), Bytes);
        return F.Cache.Load(F.Antenna);
    };
    // Flips: in the header, in each entry's length, bytes and checksum.
    const std::pair<std::size_t, std::size_t> Flips[] = {
        {3, 0},               // magic
        {FirstEntry - 2, 0},  // header checksum
        {Starts[0], 0},       // first entry's length
        {Starts[0] + 12, 0},  // first entry's key
        {Starts[1] + 20, 1},  // second entry's key
        {Starts[3] - 1, 2},   // third entry's checksum
        {Starts[3] - 10, 2}}; // third entry's result
    for (const auto& [At, Kept] : Flips) {
        std::string Bytes = Good;
        Bytes[At] = static_cast<char>(Bytes[At] ^ 0x10);
        const TFolderEntries Loaded = LoadFrom(Bytes);
        EXPECT_FALSE(Loaded.Intact) << At;
        EXPECT_EQ(Loaded.Pairs.size(), Kept) << At;
    }
    for (std::size_t Cut = 0; Cut < Good.size(); ++Cut) {
        const TFolderEntries Loaded = LoadFrom(Good.substr(0, Cut));
        const auto Whole = std::count_if(Starts.begin() + 1, Starts.end(),
                                         [Cut](std::size_t End) { return End <= Cut; });
        EXPECT_EQ(Loaded.Pairs.size(), Cut < FirstEntry ? 0U : std::size_t(Whole)) << Cut;
        EXPECT_EQ(Loaded.Intact, Cut == FirstEntry ||
                                     (Cut > FirstEntry &&
                                      std::find(Starts.begin(), Starts.end(), Cut) != Starts.end()))
            << Cut;
    }
    // The same entries filed under another folder's name are foreign.
    const std::string Other = F.Dir.MakeDir("other");
    fs::copy_file(ToFsPath(F.File()), ToFsPath(F.Cache.FileOf(Other)));
    EXPECT_TRUE(F.Cache.Load(Other).Pairs.empty());
    // Another format number (the four bytes after the magic).
    std::string Older = Good;
    Older[8] = static_cast<char>(Older[8] + 1);
    EXPECT_TRUE(LoadFrom(Older).Pairs.empty());
    EXPECT_EQ(LoadFrom(Good).Pairs.size(), 3U);
}

TEST(PassCache, StoresOnlyResultsOfFilesThatStayedTheSameAndSettled) {
    TCacheFixture F;
    const TCachedPair Pair = F.Entry("a", 10);
    const std::int64_t Now = Pair.Key.Telem.ModifiedNs + 5'000'000'000LL;
    EXPECT_TRUE(F.Cache.MayStore(Pair.Key, Pair.Key, Now));
    EXPECT_FALSE(F.Cache.MayStore(Pair.Key, std::nullopt, Now));
    const auto Changed = [&](auto Change) {
        TPairKey After = Pair.Key;
        Change(After);
        return F.Cache.MayStore(Pair.Key, After, Now);
    };
    EXPECT_FALSE(Changed([](TPairKey& K) { K.Pass.Size += 1; }));
    EXPECT_FALSE(Changed([](TPairKey& K) { K.Telem.ModifiedNs += 1; }));
    EXPECT_FALSE(Changed([](TPairKey& K) { K.Telem.Inode += 1; }));
    EXPECT_FALSE(Changed([](TPairKey& K) { K.Pass.Device += 1; }));
    EXPECT_FALSE(Changed([](TPairKey& K) { K.TelemName = "Atelem.dat"; }));
    // Changed within the settling time: it may change again unseen.
    EXPECT_FALSE(F.Cache.MayStore(Pair.Key, Pair.Key, Pair.Key.Telem.ModifiedNs + 1'000'000'000LL));
}

TEST(PassCache, KeysTellChangedAndReplacedFiles) {
    test::TTempDir Dir;
    test::WritePassPair(Dir, "A", {{10, 20}, {20, 30}});
    const std::string Pass = Dir.Path() + "Apass.dat";
    const auto Time = fs::last_write_time(ToFsPath(Pass));
    const std::optional<TPairKey> First = PairKeyOf(Dir.Path() + "A");
    ASSERT_TRUE(First);
    EXPECT_EQ(First->PassName, "Apass.dat");
    EXPECT_EQ(First->TelemName, "Atelem.dat");
    EXPECT_EQ(PairKeyOf(Dir.Path() + "A"), First);
    const std::shared_ptr<const TFolder> Folder = TFolder::Open(Dir.Path());
    EXPECT_EQ(PairKeyOf(*Folder, "A"), First);
    EXPECT_FALSE(PairKeyOf(*Folder, "B"));
    // A changed size with the same time.
    Dir.Write("Apass.dat", test::ReadWholeFile(Pass) + "t 30 40\n");
    fs::last_write_time(ToFsPath(Pass), Time);
    const std::optional<TPairKey> Grown = PairKeyOf(Dir.Path() + "A");
    ASSERT_TRUE(Grown);
    EXPECT_NE(Grown->Pass.Size, First->Pass.Size);
    // Replaced by another file of the same size and time: a new inode.
    const std::string Contents = test::ReadWholeFile(Pass);
    Dir.Write("Anew", Contents);
    fs::last_write_time(ToFsPath(Dir.Path() + "Anew"), Time);
    fs::rename(ToFsPath(Dir.Path() + "Anew"), ToFsPath(Pass));
    const std::optional<TPairKey> Replaced = PairKeyOf(Dir.Path() + "A");
    ASSERT_TRUE(Replaced);
    EXPECT_EQ(Replaced->Pass.Size, Grown->Pass.Size);
    EXPECT_EQ(Replaced->Pass.ModifiedNs, Grown->Pass.ModifiedNs);
    EXPECT_NE(Replaced->Pass.Inode, Grown->Pass.Inode);
    EXPECT_NE(Replaced, Grown);
    // A pair without its telemetry has no key; names are found as the reader finds them.
    fs::rename(ToFsPath(Dir.Path() + "Atelem.dat"), ToFsPath(Dir.Path() + "ATELEM.DAT"));
#ifndef _WIN32
    // Windows finds the name asked for itself, whatever its letter case.
    EXPECT_EQ(PairKeyOf(Dir.Path() + "A")->TelemName, "ATELEM.DAT");
#endif
    EXPECT_EQ(PairKeyOf(*TFolder::Open(Dir.Path()), "A"), PairKeyOf(Dir.Path() + "A"));
    fs::remove(ToFsPath(Dir.Path() + "ATELEM.DAT"));
    EXPECT_FALSE(PairKeyOf(Dir.Path() + "A"));
}

// Two instances saving the same folder at once leave one whole file.
TEST(PassCache, TwoWritersLeaveAWholeFile) {
    TCacheFixture F;
    std::vector<TCachedPair> Mine, Theirs;
    for (int I = 0; I < 300; ++I) {
        Mine.push_back(F.Entry(std::to_string(I) + "m", 100 + I));
        Theirs.push_back(F.Entry(std::to_string(I) + "t", 100 + I));
    }
    std::jthread Other([&] {
        for (int Round = 0; Round < 20; ++Round)
            F.Save(Theirs);
    });
    for (int Round = 0; Round < 20; ++Round) {
        F.Save(Mine);
        const TFolderEntries Loaded = F.Cache.Load(F.Antenna);
        EXPECT_TRUE(Loaded.Intact);
        EXPECT_EQ(Loaded.Pairs.size(), 300U);
    }
    Other.join();
    const TFolderEntries Loaded = F.Cache.Load(F.Antenna);
    EXPECT_TRUE(Loaded.Intact);
    EXPECT_EQ(Loaded.Pairs.size(), 300U);
    for (const auto& Entry : fs::directory_iterator(ToFsPath(F.Cache.Folder())))
        EXPECT_TRUE(Entry.path().extension() == ".passes") << Entry.path();
}

// Past its limit the cache drops the files used least recently; Clear
// empties it and leaves other files alone.
TEST(PassCache, StaysWithinItsLimitOldestFirstAndClears) {
    test::TTempDir Dir;
    std::vector<std::string> Folders;
    Folders.reserve(4);
    for (int I = 0; I < 4; ++I)
        Folders.push_back(Dir.MakeDir("ant" + std::to_string(I)));
    TCacheFixture Sizer;
    std::vector<TCachedPair> Pairs;
    Pairs.reserve(20);
    for (int I = 0; I < 20; ++I)
        Pairs.push_back(Sizer.Entry(std::to_string(I) + "p", 50 + I));
    std::vector<const TCachedPair*> Pointers;
    Pointers.reserve(Pairs.size());
    for (const TCachedPair& Pair : Pairs)
        Pointers.push_back(&Pair);
    const std::string Folder = Dir.Path() + "cache/";
    TPassCache Unbounded(Folder);
    Unbounded.Save(Folders[0], Pointers);
    const std::uint64_t FileBytes = fs::file_size(ToFsPath(Unbounded.FileOf(Folders[0])));

    TPassCache Cache(Folder, 3 * FileBytes);
    const auto Age = [&](int N, int Minutes) {
        fs::last_write_time(ToFsPath(Cache.FileOf(Folders[static_cast<std::size_t>(N)])),
                            fs::file_time_type::clock::now() - std::chrono::minutes(Minutes));
    };
    Cache.Save(Folders[1], Pointers);
    Cache.Save(Folders[2], Pointers);
    Age(0, 30);
    Age(1, 20);
    Age(2, 10);
    Cache.Touch(Folders[0]); // used just now: the newest
    Cache.Save(Folders[3], Pointers);
    const auto Kept = [&](int N) {
        return fs::exists(ToFsPath(Cache.FileOf(Folders[static_cast<std::size_t>(N)])));
    };
    EXPECT_TRUE(Kept(0));
    EXPECT_FALSE(Kept(1));
    EXPECT_TRUE(Kept(2));
    EXPECT_TRUE(Kept(3));

    Dir.Write("cache/notes.txt", "mine");
    EXPECT_EQ(Cache.Clear(), 3);
    EXPECT_FALSE(Kept(0) || Kept(2) || Kept(3));
    EXPECT_TRUE(fs::exists(ToFsPath(Folder + "notes.txt")));
    EXPECT_EQ(TPassCache(Dir.Path() + "none/").Clear(), 0);
}

TEST(PassCache, UserCacheFolderFollowsTheEnvironment) {
    const std::string Saved = test::UserCacheRoot();
    EXPECT_EQ(UserCacheFolder(), Saved + "/vantreo/");
#ifndef _WIN32
    test::SetEnvironment("XDG_CACHE_HOME", "relative/ignored");
    const char* Home = std::getenv("HOME");
    if (Home != nullptr) {
        const std::string Base = std::string(Home) + (std::string(Home).ends_with("/") ? "" : "/");
        EXPECT_EQ(UserCacheFolder(), Base + ".cache/vantreo/");
    }
    test::SetEnvironment("XDG_CACHE_HOME", Saved);
#endif
}

} // namespace
} // namespace vantreo
