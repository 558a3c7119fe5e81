/*
 * Tests the version-information layer in three stages: building and querying a version block in
 * memory, finding that block in an executable file's dedicated section, and the resource component
 * that loads a file's block and feeds labels and a list view. Blocks are built with
 * BuildVersionBlock from a TVersionBlockContents description and queried with VerQueryValue paths,
 * so each test can state exactly what it expects to read back. On non-Windows builds the helpers
 * wrap a block in a hand-made ELF file, which the fixture writes to a temporary directory and
 * hands to the component by name. Test doubles stand in for the label and list-view controls and
 * record every call, and two component subclasses count reloads and removal notifications. This
 * lets the tests check load order, deferred loading and how links to destroyed controls are
 * dropped.
 */
#include "components/VersInfo.h"
#include "TestSupport.h"
#include "components/Errors.h"
#include "components/Paths.h"
#include "components/VersionBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vantreo {
namespace {

// ---- Fixtures ---------------------------------------------------------------

TFixedFileInfo FixedInfo(std::uint32_t FileFlags = 0) {
    TFixedFileInfo F;
    F.dwFileVersionMS = 0x00010003;
    F.dwFileVersionLS = 0x00000011;
    F.dwProductVersionMS = 0x00010003;
    F.dwProductVersionLS = 0x00000011;
    F.dwFileFlagsMask = 0x3F;
    F.dwFileFlags = FileFlags;
    F.dwFileOS = 0x4;
    F.dwFileType = 0x1;
    return F;
}

// A block like the program's own, with texts that tell the items apart.
TVersionBlockContents SampleContents() {
    TVersionBlockContents C;
    C.FixedInfo = FixedInfo();
    // One translation whose language and code page, written as eight hex digits, give the key
    // "080904E4" of the single string table below.
    C.Translations = {{0x0809, 0x04E4}};
    C.StringTables = {{"080904E4",
                       {{"CompanyName", "Company"},
                        {"FileDescription", "Description"},
                        {"FileVersion", "1.3.0.17"},
                        {"InternalName", "Internal"},
                        {"LegalCopyright", "Copyright"},
                        {"LegalTrademarks", "Trademarks"},
                        {"OriginalFilename", "Original"},
                        {"ProductName", "Product"},
                        {"ProductVersion", "1.3"},
                        {"Comments", "Comment"}}}};
    return C;
}

std::string Query(const TVersionBlock& Block, std::string_view Path) {
    std::string Value;
    return VerQueryValue(Block, Path, Value) ? Value : "<none>";
}

#ifndef _WIN32

// Copies the block's bytes unchanged into a string, so it can become section data in MakeElf.
std::string AsText(const TVersionBlock& Block) {
    return {Block.begin(), Block.end()};
}

// Writes the low Size bytes of V at At, lowest byte first, or mirrored when BigEndian is set. B
// must already hold At + Size bytes, because indexing does not grow the string.
void Put(std::string& B, std::size_t At, std::uint64_t V, std::size_t Size, bool BigEndian) {
    for (std::size_t I = 0; I < Size; ++I)
        B[At + (BigEndian ? Size - 1 - I : I)] = static_cast<char>((V >> (8 * I)) & 0xFF);
}

// Type defaults to the ELF program-data section type. Passing 8, the no-file-data type, lets a
// test build a section whose bytes the reader must not use.
struct TElfSection {
    std::string Name;
    std::string Data;
    std::uint32_t Type = 1; // program data
};

// A minimal ELF file: header, the sections' data, the name table, then the
// section header table (null section, the sections, the name table).
std::string MakeElf(const std::vector<TElfSection>& Sections, bool Is64 = true,
                    bool BigEndian = false) {
    // ELF64 uses a 64-byte file header and 64-byte section header entries; ELF32 uses 52 and 40.
    const std::size_t HeaderSize = Is64 ? 64 : 52;
    const std::size_t EntrySize = Is64 ? 64 : 40;
    std::string File(HeaderSize, '\0');
    // Identification bytes: magic, class (1 = 32-bit, 2 = 64-bit), byte order (1 = little, 2 =
    // big) and ident version 1.
    File.replace(0, 4, "\177ELF");
    File[4] = Is64 ? 2 : 1;
    File[5] = BigEndian ? 2 : 1;
    File[6] = 1;
    // Section names start at offset 1, because offset 0 of a string table is the empty name that
    // the null section uses.
    std::string Names(1, '\0');
    std::vector<std::pair<std::size_t, std::size_t>> Places; // name offset, data offset
    for (const TElfSection& S : Sections) {
        Places.emplace_back(Names.size(), File.size());
        Names += S.Name + '\0';
        File += S.Data;
        // Pads each section's data to a 4-byte boundary. For example, ".text" holding "code" at
        // offset 64 ends at 68 with no padding, while "xy" would be padded with two zero bytes.
        File.resize((File.size() + 3) & ~std::size_t{3}, '\0');
    }
    const std::size_t NamesName = Names.size();
    Names += std::string(".shstrtab") + '\0';
    const std::size_t NamesOffset = File.size();
    File += Names;
    // Aligns the section header table to 8 bytes before it is appended, so it starts right after
    // the names and is the last thing in the file.
    File.resize((File.size() + 7) & ~std::size_t{7}, '\0');
    const std::size_t TableOffset = File.size();
    // One entry per section, plus the null entry at index 0 and the name table at the end.
    const std::size_t Count = Sections.size() + 2;
    File.resize(TableOffset + Count * EntrySize, '\0');
    // Fills only the name, type, offset and size of an entry. The other fields stay zero, which is
    // all the reader needs.
    const auto Header = [&](std::size_t Index, std::size_t Name, std::uint32_t Type,
                            std::size_t Offset, std::size_t Size) {
        const std::size_t At = TableOffset + Index * EntrySize;
        Put(File, At, Name, 4, BigEndian);
        Put(File, At + 4, Type, 4, BigEndian);
        Put(File, At + (Is64 ? 24 : 16), Offset, Is64 ? 8 : 4, BigEndian);
        Put(File, At + (Is64 ? 32 : 20), Size, Is64 ? 8 : 4, BigEndian);
    };
    for (std::size_t I = 0; I < Sections.size(); ++I)
        Header(I + 1, Places[I].first, Sections[I].Type, Places[I].second, Sections[I].Data.size());
    // Type 3 is the string-table type, and the name table's own name ".shstrtab" is stored inside
    // it.
    Header(Count - 1, NamesName, 3, NamesOffset, Names.size());
    // Header fields at the standard offsets: section table offset, then entry size, entry count
    // and the index of the name table, which is the last entry.
    Put(File, Is64 ? 0x28 : 0x20, TableOffset, Is64 ? 8 : 4, BigEndian);
    Put(File, Is64 ? 0x3A : 0x2E, EntrySize, 2, BigEndian);
    Put(File, Is64 ? 0x3C : 0x30, Count, 2, BigEndian);
    Put(File, Is64 ? 0x3E : 0x32, Count - 1, 2, BigEndian);
    return File;
}

// An executable-like file carrying Block in the version section.
std::string ElfWithBlock(const TVersionBlock& Block) {
    // Puts the version section second, between two other sections, so the reader has to search by
    // name rather than take the first or the last section.
    return MakeElf(
        {{".text", "code"}, {std::string(VersionSectionName), AsText(Block)}, {".data", "xy"}});
}

// Records the last caption written and how many writes there were. The starting caption shows when
// a label was never written.
class TLabelDouble final : public TVersionLabel {
public:
    void SetCaption(const std::string& Caption) override {
        FCaption = Caption;
        ++FUpdates;
    }
    std::string FCaption = "<untouched>";
    int FUpdates = 0;
};

class TListViewDouble final : public TVersionListView {
public:
    // Clearing also drops report style, so a test sees the component set it again after each
    // refill.
    void Clear() override {
        FColumns.clear();
        FRows.clear();
        FReportStyle = false;
    }
    void SetReportStyle() override { FReportStyle = true; }
    void SetReadOnly(bool ReadOnly) override { FReadOnly = ReadOnly; }
    void SetColumnClick(bool ColumnClick) override { FColumnClick = ColumnClick; }
    void AddColumn(const std::string& Caption) override { FColumns.push_back(Caption); }
    void AddItem(const std::string& Caption, const std::string& Value) override {
        FRows.emplace_back(Caption, Value);
    }

    std::vector<std::string> FColumns;
    std::vector<std::pair<std::string, std::string>> FRows;
    bool FReportStyle = false;
    bool FReadOnly = false;
    // Starts true so that the assertion that the component switches column clicks off has
    // something to detect.
    bool FColumnClick = true;
};

// A component whose loads are counted.
class TCountingResource final : public TVersionInfoResource {
public:
    // Counts each load before running the real load, so tests can tell which property writes
    // trigger a reload.
    void LoadVersionData() override {
        ++FLoads;
        TVersionInfoResource::LoadVersionData();
    }
    int FLoads = 0;
};

// A component that counts the removals it is told of.
class TNotedResource final : public TVersionInfoResource {
public:
    // Counts only removals and still forwards every notification, so the base class goes on
    // unlinking controls as usual.
    void Notification(TLinkedControl& Component, TOperation Operation) override {
        if (Operation == TOperation::opRemove)
            ++FRemovals;
        TVersionInfoResource::Notification(Component, Operation);
    }
    int FRemovals = 0;
};

class VersInfo : public ::testing::Test {
protected:
    // Writes to the same name each time unless told otherwise, so a later call overwrites the file
    // a component already loaded. The ForceEXE test relies on this.
    std::string WriteBlock(const TVersionBlockContents& Contents, std::string_view Name = "prog") {
        return FDir.Write(Name, ElfWithBlock(BuildVersionBlock(Contents)));
    }

    test::TTempDir FDir;
};

#endif

// ---- The block format -------------------------------------------------------

TEST(VersionBlock, NodesAreLaidOutOnWordBoundariesWithTheirLengths) {
    TVersionBlockContents C;
    C.StringTables = {{"040904E4", {{"A", "b"}}}};
    const TVersionBlock B = BuildVersionBlock(C);
    // Reads a little-endian 16-bit value. Each node starts with total length, value length and
    // type, followed by the UTF-16 key at offset 6.
    const auto U16 = [&](std::size_t At) { return B[At] | (B[At + 1] << 8); };
    // Root: 6 header bytes + "VS_VERSION_INFO" and its zero (32 bytes), padded to 40.
    ASSERT_EQ(B.size(), 116u);
    EXPECT_EQ(U16(0), 116);
    EXPECT_EQ(U16(2), 0);
    EXPECT_EQ(U16(6), 'V');
    // "StringFileInfo" at 40, its table at 76, the string at 100 with its value at 112.
    EXPECT_EQ(U16(40), 76);
    // Type 1 marks text nodes, while the root's type is 0.
    EXPECT_EQ(U16(44), 1);
    EXPECT_EQ(U16(46), 'S');
    EXPECT_EQ(U16(76), 40);
    EXPECT_EQ(U16(82), '0');
    EXPECT_EQ(U16(100), 16);
    EXPECT_EQ(U16(102), 2); // value length in 16-bit units, with the zero
    EXPECT_EQ(U16(106), 'A');
    EXPECT_EQ(U16(112), 'b');
    EXPECT_EQ(U16(114), 0);

    TVersionBlockContents WithFixed;
    WithFixed.FixedInfo = FixedInfo();
    const TVersionBlock F = BuildVersionBlock(WithFixed);
    // With a fixed part, the root's value is that part. Its value length is stored in bytes, and
    // the part starts right after the 40-byte root header.
    ASSERT_EQ(F.size(), 40u + FixedFileInfoSize);
    EXPECT_EQ(F[2], FixedFileInfoSize);
    // Checks the first and last bytes of the fixed part's signature, stored little-endian.
    EXPECT_EQ(F[40], 0xBD);
    EXPECT_EQ(F[43], 0xFE);
}

TEST(VersionBlock, QueriesFindWhatWasBuilt) {
    TVersionBlockContents C = SampleContents();
    C.FixedInfo = FixedInfo(0x09);
    // A zero translation entry is stored as given; the decoded list below keeps it as its second
    // entry.
    C.Translations = {{0x0809, 0x04E4}, {0, 0}};
    C.StringTables.push_back({"040904E4",
                              {{"Web site", "https://vantreo.invalid/"},
                               {"Note", "Grüße \xE2\x82\xAC \xF0\x9F\x9B\xB0"},
                               {"Empty", ""}}});
    const TVersionBlock B = BuildVersionBlock(C);

    // Lookups ignore case in both block and key names. A key must match a whole name, so "Product"
    // does not find "ProductName". The table key must match exactly, and each table holds only its
    // own strings.
    const std::pair<std::string_view, std::string> Cases[] = {
        {"\\StringFileInfo\\080904E4\\ProductName", "Product"},
        {"\\StringFileInfo\\080904E4\\Comments", "Comment"},
        {"\\StringFileInfo\\040904E4\\Web site", "https://vantreo.invalid/"},
        {"\\StringFileInfo\\040904E4\\Note", "Grüße \xE2\x82\xAC \xF0\x9F\x9B\xB0"},
        {"\\StringFileInfo\\040904E4\\Empty", ""},
        {"\\stringfileinfo\\080904e4\\productname", "Product"},
        {"\\StringFileInfo\\080904E4\\Author", "<none>"},
        {"\\StringFileInfo\\080904E4\\Product", "<none>"},
        {"\\StringFileInfo\\080904E5\\ProductName", "<none>"},
        {"\\StringFileInfo\\040904E4\\ProductName", "<none>"},
        {"\\NoSuchBlock", "<none>"},
    };
    for (const auto& [Path, Expected] : Cases)
        EXPECT_EQ(Query(B, Path), Expected) << Path;

    std::string Value;
    // The root path "\\" returns the raw fixed part, which DecodeFixedFileInfo turns back into
    // fields.
    ASSERT_TRUE(VerQueryValue(B, "\\", Value));
    const auto Fixed =
        DecodeFixedFileInfo({reinterpret_cast<const std::uint8_t*>(Value.data()), Value.size()});
    ASSERT_TRUE(Fixed);
    EXPECT_EQ(Fixed->dwFileVersionMS, 0x00010003u);
    EXPECT_EQ(Fixed->dwFileVersionLS, 0x11u);
    EXPECT_EQ(Fixed->dwFileFlags, 0x09u);
    EXPECT_EQ(Fixed->dwFileOS, 0x4u);

    // The translation value is a packed array of language and code-page pairs, two here because
    // the zero entry is kept.
    ASSERT_TRUE(VerQueryValue(B, "\\VarFileInfo\\Translation", Value));
    const auto Entries =
        DecodeTranslations({reinterpret_cast<const std::uint8_t*>(Value.data()), Value.size()});
    ASSERT_EQ(Entries.size(), 2u);
    EXPECT_EQ(Entries[0].Language, 0x0809);
    EXPECT_EQ(Entries[0].CodePage, 0x04E4);
    EXPECT_EQ(Entries[1].Language, 0);
}

TEST(VersionBlock, FixedPartNeedsItsSizeAndSignature) {
    // One byte short of the fixed part's size is refused, and so is a full-size part whose
    // signature is all zeros.
    const std::vector<std::uint8_t> Short(FixedFileInfoSize - 1, 0);
    EXPECT_FALSE(DecodeFixedFileInfo(Short));
    std::vector<std::uint8_t> Unsigned(FixedFileInfoSize, 0);
    EXPECT_FALSE(DecodeFixedFileInfo(Unsigned));
    TVersionBlockContents C;
    const TVersionBlock NoFixed = BuildVersionBlock(C);
    // A block without a fixed part still answers "\\", with an empty value rather than a failure.
    EXPECT_EQ(Query(NoFixed, "\\"), "");
}

TEST(VersionBlock, EntriesBeyondTheFormatsLengthsAreRefused) {
    TVersionBlockContents C;
    // 40000 characters need 80000 bytes in UTF-16, more than a 16-bit length field can hold, so
    // building throws instead of truncating.
    C.StringTables = {{"040904E4", {{"Long", std::string(40000, 'x')}}}};
    EXPECT_THROW(BuildVersionBlock(C), EVantreoError);
}

#ifndef _WIN32
// Damaged blocks must give failures or bounded values, never reads outside
// the block; the sanitizer build checks the latter. Windows takes blocks only
// as the system loaded them, and its query takes no length.
TEST(VersionBlock, DamagedBlocksAreQueriedSafely) {
    const TVersionBlock Good = BuildVersionBlock(SampleContents());
    constexpr std::string_view Paths[] = {"\\", "\\VarFileInfo\\Translation",
                                          "\\StringFileInfo\\080904E4\\Comments"};
    std::string Value;
    // Every strict prefix of the block must fail for every path, including the empty prefix.
    for (std::size_t Length = 0; Length < Good.size(); ++Length) {
        const TVersionBlock Prefix(Good.begin(),
                                   Good.begin() + static_cast<std::ptrdiff_t>(Length));
        for (const std::string_view Path : Paths)
            EXPECT_FALSE(VerQueryValue(Prefix, Path, Value)) << Length << " " << Path;
    }
    // Overwrites each byte with zero, all ones and a small value in turn. A query may still
    // succeed, but its value must stay within twice the block's size.
    for (std::size_t At = 0; At < Good.size(); ++At) {
        for (const std::uint8_t Byte :
             {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x07}}) {
            TVersionBlock Damaged = Good;
            Damaged[At] = Byte;
            for (const std::string_view Path : Paths) {
                if (VerQueryValue(Damaged, Path, Value)) {
                    EXPECT_LE(Value.size(), Damaged.size() * 2) << At;
                }
            }
        }
    }
    // A child of length zero must not stop the walk from ending.
    TVersionBlock ZeroChild = Good;
    // The first child comes after the 40-byte root header and the fixed part; setting its length
    // to zero would stall a walk that moves forward by each child's length.
    const std::size_t FirstChild = 40 + FixedFileInfoSize;
    ZeroChild[FirstChild] = 0;
    ZeroChild[FirstChild + 1] = 0;
    EXPECT_FALSE(VerQueryValue(ZeroChild, "\\StringFileInfo\\080904E4\\Comments", Value));
}
#endif

TEST(VersionNumber, PartsAndText) {
    TVersionNumberInformation N;
    EXPECT_FALSE(N.Valid());
    EXPECT_EQ(N.DisplayText(), "");
    // Parts come from the high and low words of each half: 0xFFFF0001 gives 65535 and 1, and
    // 0x00020003 gives 2 and 3. Indexes outside 0 to 3 give 0.
    N.Assign(0xFFFF0001, 0x00020003, "");
    const std::pair<int, int> Parts[] = {{-1, 0}, {0, 65535}, {1, 1}, {2, 2}, {3, 3}, {4, 0}};
    for (const auto& [Index, Expected] : Parts)
        EXPECT_EQ(N.NumberPart(Index), Expected) << Index;
    EXPECT_EQ(N.DisplayText(), "65535.1.2.3");
    // Once invalidated, the number reads as zero parts and an empty text again.
    N.Invalidate();
    EXPECT_EQ(N.NumberPart(0), 0);
    EXPECT_EQ(N.DisplayText(), "");
}

#ifndef _WIN32
// The layer reads ELF files only where the system has no version functions.

// ---- Reading the block from a file -------------------------------------------

TEST(VersionSection, IsFoundInEveryElfClassAndByteOrder) {
    test::TTempDir Dir;
    const TVersionBlock Block = BuildVersionBlock(SampleContents());
    // Covers all four combinations of 32/64-bit class and byte order, checking the reported size
    // and a byte-for-byte read.
    for (const bool Is64 : {true, false}) {
        for (const bool BigEndian : {false, true}) {
            const std::string Name = Dir.Write(
                "elf", MakeElf({{".text", "abc"}, {std::string(VersionSectionName), AsText(Block)}},
                               Is64, BigEndian));
            ASSERT_EQ(GetFileVersionInfoSize(Name), Block.size()) << Is64 << BigEndian;
            std::vector<std::uint8_t> Read(Block.size());
            ASSERT_TRUE(GetFileVersionInfo(Name, Read));
            EXPECT_EQ(Read, Block);
        }
    }
}

TEST(VersionSection, FilesWithoutAUsableSectionGiveSizeZero) {
    test::TTempDir Dir;
    const std::string Block = AsText(BuildVersionBlock(SampleContents()));
    const std::string Section(VersionSectionName);
    // Covers section names that almost match, a section whose type has no file data, an empty
    // section, and a section too large for a block's 16-bit length. Also covers files that are not
    // ELF, are empty, stop after the magic, or carry an unknown class or byte order.
    const std::pair<std::string, std::string> Cases[] = {
        {"no version section",
         MakeElf({{".text", "code"}, {".vantreo_versio", Block}, {".vantreo_version2", Block}})},
        {"section without file data", MakeElf({{Section, Block, 8}})},
        {"empty section", MakeElf({{Section, ""}})},
        {"section beyond any block", MakeElf({{Section, std::string(0x10001, 'x')}})},
        {"text file", "CompanyName=Vantreo\n"},
        {"empty file", ""},
        {"only the magic", "\177ELF"},
        {"unknown class",
         [&] {
             std::string F = MakeElf({{Section, Block}});
             F[4] = 3;
             return F;
         }()},
        {"unknown byte order",
         [&] {
             std::string F = MakeElf({{Section, Block}});
             F[5] = 0;
             return F;
         }()},
    };
    for (const auto& [What, Contents] : Cases)
        EXPECT_EQ(GetFileVersionInfoSize(Dir.Write("f", Contents)), 0u) << What;
    // Missing files, directories and an empty name all report size zero, and reading a missing
    // file fails.
    EXPECT_EQ(GetFileVersionInfoSize(Dir.Path() + "missing"), 0u);
    EXPECT_EQ(GetFileVersionInfoSize(Dir.MakeDir("folder")), 0u);
    EXPECT_EQ(GetFileVersionInfoSize(""), 0u);
    std::vector<std::uint8_t> Buffer(16);
    EXPECT_FALSE(GetFileVersionInfo(Dir.Path() + "missing", Buffer));
}

TEST(VersionSection, TruncatedAndHostileFilesGiveSizeZero) {
    test::TTempDir Dir;
    const std::string Good = ElfWithBlock(BuildVersionBlock(SampleContents()));
    ASSERT_NE(GetFileVersionInfoSize(Dir.Write("good", Good)), 0u);
    // The section headers come last, so every shorter file has lost them.
    for (std::size_t Length = 0; Length < Good.size(); Length += 7)
        EXPECT_EQ(GetFileVersionInfoSize(Dir.Write("cut", Good.substr(0, Length))), 0u) << Length;
    EXPECT_EQ(GetFileVersionInfoSize(Dir.Write("cut", Good.substr(0, Good.size() - 1))), 0u);

    // Reads the little-endian 64-bit section-table offset at 0x28 so damage can be aimed at
    // particular entries.
    std::uint64_t TableOffset = 0;
    for (std::size_t I = 0; I < 8; ++I)
        TableOffset |= std::uint64_t{static_cast<std::uint8_t>(Good[0x28 + I])} << (8 * I);
    // Entry 2 is the version section, after the null entry and ".text"; entry 4, used below, is
    // the name table after ".data".
    const std::size_t VersionHeader = TableOffset + std::size_t{2} * 64;
    constexpr std::uint64_t Huge = 0xFFFFFFFFFFFFFFF0u;
    struct TDamage {
        const char* What;
        std::size_t At;
        std::uint64_t Value;
        std::size_t Size;
    };
    // Each case breaks one field: the table offset, entry size, entry count or name-table index in
    // the header; or the version entry's name, offset or size; or the name table's offset. "size
    // wrapping around" makes offset plus size overflow, and "data running past the end" starts the
    // data 8 bytes before the end of the file.
    const TDamage Damages[] = {
        {"table beyond the file", 0x28, Huge, 8},
        {"table offset zero", 0x28, 0, 8},
        {"entries too small", 0x3A, 8, 2},
        {"countless sections", 0x3C, 0xFFFF, 2},
        {"name table out of range", 0x3E, 0xFFF0, 2},
        {"name beyond the name table", VersionHeader, 0x7FFFFFFF, 4},
        {"data beyond the file", VersionHeader + 24, Huge, 8},
        {"data running past the end", VersionHeader + 24, Good.size() - 8, 8},
        {"size wrapping around", VersionHeader + 32, Huge, 8},
        {"name table beyond the file", TableOffset + std::size_t{4} * 64 + 24, Huge, 8},
    };
    for (const TDamage& D : Damages) {
        std::string Bad = Good;
        Put(Bad, D.At, D.Value, D.Size, false);
        EXPECT_EQ(GetFileVersionInfoSize(Dir.Write("bad", Bad)), 0u) << D.What;
    }
}

// ---- The component ---------------------------------------------------------

TEST_F(VersInfo, ReadsValuesAndTranslations) {
    struct TCase {
        const char* What;
        TVersionBlockContents Contents;
        std::string FileVersion;
        std::string ProductVersion;
        std::vector<std::string> Translations;
        std::string Company;
    };
    std::vector<TCase> Cases;
    Cases.push_back({"the program's kind of block",
                     SampleContents(),
                     "1.3.0.17",
                     "1.3",
                     {"080904E4"},
                     "Company"});
    {
        TVersionBlockContents C = SampleContents();
        C.StringTables[0].Strings[2].Value = "1.4 beta";
        Cases.push_back({"version string differing from the numbers",
                         C,
                         "1.4 beta",
                         "1.3",
                         {"080904E4"},
                         "Company"});
    }
    {
        TVersionBlockContents C = SampleContents();
        // The second erase uses the shortened list, where index 7 is now ProductVersion, so both
        // version strings are gone and both texts fall back to the numbers.
        C.StringTables[0].Strings.erase(C.StringTables[0].Strings.begin() + 2);
        C.StringTables[0].Strings.erase(C.StringTables[0].Strings.begin() + 7);
        Cases.push_back({"no version strings", C, "1.3.0.17", "1.3.0.17", {"080904E4"}, "Company"});
    }
    {
        TVersionBlockContents C = SampleContents();
        // A 0/0 translation is looked up under the "040904E4" table and reported under that key.
        C.Translations = {{0, 0}};
        C.StringTables[0].Key = "040904E4";
        Cases.push_back({"translation 0/0", C, "1.3.0.17", "1.3", {"040904E4"}, "Company"});
    }
    {
        TVersionBlockContents C = SampleContents();
        // A zero language becomes 0409 and a zero code page becomes 04E4, giving "080904E4" and
        // "040904B0".
        C.Translations = {{0x0809, 0}, {0, 0x04B0}};
        Cases.push_back(
            {"half-empty translations", C, "1.3.0.17", "1.3", {"080904E4", "040904B0"}, "Company"});
    }
    {
        TVersionBlockContents C = SampleContents();
        // Without translations the component still tries the "040904E4" table, but reports no
        // translation keys; the "080904E4" table alone gives empty strings.
        C.Translations.clear();
        Cases.push_back(
            {"no translation table, no default table", C, "1.3.0.17", "1.3.0.17", {}, ""});
        C.StringTables[0].Key = "040904E4";
        Cases.push_back(
            {"no translation table, default table", C, "1.3.0.17", "1.3", {}, "Company"});
    }
    {
        TVersionBlockContents C = SampleContents();
        C.Translations = {{0x0407, 0x04E4}, {0x0809, 0x04E4}};
        // Only the first translation's table is read. Its missing ProductVersion falls back to the
        // numbers rather than to the second table.
        C.StringTables.insert(C.StringTables.begin(), {"040704E4", {{"CompanyName", "Firma"}}});
        Cases.push_back({"first translation wins",
                         C,
                         "1.3.0.17",
                         "1.3.0.17",
                         {"040704E4", "080904E4"},
                         "Firma"});
    }
    {
        TVersionBlockContents C = SampleContents();
        C.FixedInfo.reset();
        C.StringTables[0].Strings.erase(C.StringTables[0].Strings.begin() + 2);
        Cases.push_back({"no fixed part", C, "0.0.0.0", "1.3", {"080904E4"}, "Company"});
    }
    for (const TCase& Case : Cases) {
        TVersionInfoResource VI;
        VI.SetFilename(WriteBlock(Case.Contents));
        EXPECT_TRUE(VI.FileVersion().Valid()) << Case.What;
        EXPECT_EQ(VI.FileVersion().DisplayText(), Case.FileVersion) << Case.What;
        EXPECT_EQ(VI.ProductVersion().DisplayText(), Case.ProductVersion) << Case.What;
        EXPECT_EQ(VI.Translations(), Case.Translations) << Case.What;
        EXPECT_EQ(VI.TranslationIndex(), 0u) << Case.What;
        EXPECT_EQ(VI.CompanyName(), Case.Company) << Case.What;
    }
}

TEST_F(VersInfo, EveryItemHasItsOwnKey) {
    TVersionInfoResource VI;
    VI.SetFilename(WriteBlock(SampleContents()));
    EXPECT_EQ(VI.CompanyName(), "Company");
    EXPECT_EQ(VI.FileDescription(), "Description");
    EXPECT_EQ(VI.InternalName(), "Internal");
    EXPECT_EQ(VI.LegalCopyright(), "Copyright");
    EXPECT_EQ(VI.LegalTrademarks(), "Trademarks");
    EXPECT_EQ(VI.OriginalFilename(), "Original");
    EXPECT_EQ(VI.ProductName(), "Product");
    EXPECT_EQ(VI.Comments(), "Comment");
    // Ordinal 2 is the file version and 8 the product version. Ordinals outside the shown range
    // give empty text, and so does 10 for this block.
    EXPECT_EQ(VI.GetPredefString(2), "1.3.0.17");
    EXPECT_EQ(VI.GetPredefString(8), "1.3");
    EXPECT_EQ(VI.GetPredefString(10), "");
    EXPECT_EQ(VI.GetPredefString(-1), "");
    EXPECT_EQ(VI.GetPredefString(11), "");
    EXPECT_EQ(VI.FixedInfo().FileVersionMS(), 0x00010003u);
    EXPECT_EQ(VI.FixedInfo().ProductVersionLS(), 0x11u);
    EXPECT_EQ(VI.Version(), "TVersionInfoResource v2.35");
    // The version text is fixed; writing it has no effect.
    VI.SetVersion("something else");
    EXPECT_EQ(VI.Version(), "TVersionInfoResource v2.35");
}

TEST_F(VersInfo, FilesWithoutABlockGiveInvalidNumbersAndEmptyTexts) {
    TVersionBlockContents WithFlags = SampleContents();
    WithFlags.FixedInfo = FixedInfo(0x3F);
    const std::pair<const char*, std::string> Cases[] = {
        {"no version section", FDir.Write("plain", MakeElf({{".text", "code"}}))},
        {"garbage", FDir.Write("garbage", std::string("\177ELF\x02\x01\x01garbage\0", 15))},
        {"truncated",
         FDir.Write("cut", ElfWithBlock(BuildVersionBlock(SampleContents())).substr(0, 200))},
        {"missing", FDir.Path() + "missing"},
    };
    for (const auto& [What, Name] : Cases) {
        TVersionInfoResource VI;
        TListViewDouble View;
        VI.SetVersionListView(&View);
        // Loads a good block with every flag first, so the assertions below show that a failed
        // load clears earlier values and rows, keeping only the two columns.
        VI.SetFilename(WriteBlock(WithFlags));
        ASSERT_FALSE(View.FRows.empty());
        VI.SetFilename(Name);
        EXPECT_FALSE(VI.FileVersion().Valid()) << What;
        EXPECT_FALSE(VI.ProductVersion().Valid()) << What;
        EXPECT_EQ(VI.FileVersion().DisplayText(), "") << What;
        EXPECT_EQ(VI.FileVersion().NumberPart(0), 0) << What;
        EXPECT_EQ(VI.CompanyName(), "") << What;
        EXPECT_TRUE(VI.Translations().empty()) << What;
        EXPECT_FALSE(VI.FixedInfo().HasFixedPart()) << What;
        EXPECT_EQ(VI.BuildFlagsText(), "") << What;
        EXPECT_EQ(View.FColumns, (std::vector<std::string>{"Resource", "Value"})) << What;
        EXPECT_TRUE(View.FRows.empty()) << What;
    }
}

TEST_F(VersInfo, BuildFlagsFollowTheirOwnOrderAndIgnoreTheMask) {
    struct TCase {
        std::uint32_t Flags;
        std::uint32_t Mask;
        std::string Expected;
    };
    // Names follow alphabetical order whatever the bit order: 0x01 Debug, 0x02 Pre-Release, 0x08
    // Private, 0x10 Info Inferred, 0x20 Special. Bits outside these six add nothing, and a zero
    // mask still shows Debug.
    const TCase Cases[] = {
        {0x3F, 0x3F, "Debug, Info Inferred, Patched, Pre-Release, Private, Special"},
        {0x09, 0x3F, "Debug, Private"},
        {0x12, 0x3F, "Info Inferred, Pre-Release"},
        {0x20, 0x3F, "Special"},
        {0x00, 0x3F, ""},
        {0xC0, 0x3F, ""},
        {0x01, 0x00, "Debug"},
    };
    for (const TCase& Case : Cases) {
        TVersionBlockContents C = SampleContents();
        C.FixedInfo = FixedInfo(Case.Flags);
        C.FixedInfo->dwFileFlagsMask = Case.Mask;
        TVersionInfoResource VI;
        VI.SetFilename(WriteBlock(C));
        EXPECT_EQ(VI.BuildFlagsText(), Case.Expected) << Case.Flags;
    }
    TVersionBlockContents C = SampleContents();
    C.FixedInfo = FixedInfo(0x09);
    TVersionInfoResource VI;
    VI.SetFilename(WriteBlock(C));
    EXPECT_EQ(VI.FixedInfo().BuildFlags(),
              (TBuildFlags{TBuildFlag::bfDebug, TBuildFlag::bfPrivate}));
}

TEST_F(VersInfo, OnlyAChangeOfForceExeReloadsButAnyFilenameWriteDoes) {
    const std::string Name = WriteBlock(SampleContents());
    TCountingResource VI;
    VI.SetFilename(Name);
    EXPECT_EQ(VI.FLoads, 1);
    // ForceEXE starts false, so writing false changes nothing; only a change of value reloads.
    VI.SetForceEXE(false);
    EXPECT_EQ(VI.FLoads, 1);
    VI.SetForceEXE(true);
    EXPECT_EQ(VI.FLoads, 2);
    VI.SetForceEXE(true);
    EXPECT_EQ(VI.FLoads, 2);

    // The file changes on disk: only a reload shows it.
    TVersionBlockContents Changed = SampleContents();
    Changed.StringTables[0].Strings[0].Value = "Changed";
    WriteBlock(Changed);
    // Changing the shown items refreshes the controls from what is already loaded and does not
    // reread the file.
    VI.SetShowResource(TPreDefs{});
    EXPECT_EQ(VI.CompanyName(), "Company");
    // Writing the same name again counts as a reload and picks up the changed file.
    VI.SetFilename(Name);
    EXPECT_EQ(VI.FLoads, 3);
    EXPECT_EQ(VI.CompanyName(), "Changed");
}

TEST_F(VersInfo, ListViewRowsComeInTheirOrderAndSkipEmptyOrHiddenItems) {
    TVersionBlockContents C = SampleContents();
    C.FixedInfo = FixedInfo(0x02);
    const std::string Name = WriteBlock(C);
    using TRows = std::vector<std::pair<std::string, std::string>>;
    // Row order is fixed and differs from the string order in the block; "Build Flags" shows 0x02
    // as "Pre-Release".
    const TRows All = {
        {"Product Name", "Product"},
        {"Product Version", "1.3"},
        {"Company Name", "Company"},
        {"Legal Copyright", "Copyright"},
        {"Legal Trademarks", "Trademarks"},
        {"File Description", "Description"},
        {"File Version", "1.3.0.17"},
        {"Internal Name", "Internal"},
        {"Original Filename", "Original"},
        {"Build Flags", "Pre-Release"},
        {"Comments", "Comment"},
    };
    TVersionInfoResource VI;
    VI.SetFilename(Name);
    TListViewDouble View;
    // Linking a list view fills it at once with the current data.
    VI.SetVersionListView(&View);
    EXPECT_EQ(View.FColumns, (std::vector<std::string>{"Resource", "Value"}));
    EXPECT_TRUE(View.FReportStyle);
    EXPECT_TRUE(View.FReadOnly);
    EXPECT_FALSE(View.FColumnClick);
    EXPECT_EQ(View.FRows, All);

    TPreDefs Shown = AllPreDefs;
    Shown.Exclude(TPreDef::pdComments);
    Shown.Exclude(TPreDef::pdProductVersion);
    VI.SetShowResource(Shown);
    TRows Expected = All;
    std::erase_if(Expected, [](const auto& Row) {
        return Row.first == "Comments" || Row.first == "Product Version";
    });
    EXPECT_EQ(View.FRows, Expected);

    // Empty values give no row: no flags and no comments.
    C.FixedInfo = FixedInfo(0);
    // Removes Comments, the last string, so that together with zero flags two rows disappear.
    C.StringTables[0].Strings.pop_back();
    VI.SetShowResource(AllPreDefs);
    VI.SetFilename(WriteBlock(C));
    Expected = All;
    std::erase_if(Expected, [](const auto& Row) {
        return Row.first == "Comments" || Row.first == "Build Flags";
    });
    EXPECT_EQ(View.FRows, Expected);
}

TEST_F(VersInfo, LinkingALabelFillsItAndTakesItsItemOutOfTheListView) {
    struct TCase {
        void (TVersionInfoResource::*Link)(TVersionLabel*);
        TPreDef Item;
        std::string Caption;
        std::string Row;
    };
    const TCase Cases[] = {
        {&TVersionInfoResource::SetVersionLabel, TPreDef::pdFileVersion, "1.3.0.17",
         "File Version"},
        {&TVersionInfoResource::SetDescriptionLabel, TPreDef::pdFileDescription, "Description",
         "File Description"},
        {&TVersionInfoResource::SetCopyrightLabel, TPreDef::pdLegalCopyright, "Copyright",
         "Legal Copyright"},
        {&TVersionInfoResource::SetProductLabel, TPreDef::pdProductName, "Product", "Product Name"},
    };
    const std::string Name = WriteBlock(SampleContents());
    for (const TCase& Case : Cases) {
        TVersionInfoResource VI;
        VI.SetFilename(Name);
        TListViewDouble View;
        VI.SetVersionListView(&View);
        const auto Listed = [&] {
            return std::any_of(View.FRows.begin(), View.FRows.end(),
                               [&](const auto& R) { return R.first == Case.Row; });
        };
        EXPECT_TRUE(Listed()) << Case.Row;
        TLabelDouble Label;
        (VI.*Case.Link)(&Label);
        EXPECT_EQ(Label.FCaption, Case.Caption);
        EXPECT_FALSE(VI.ShowResource().Contains(Case.Item));
        EXPECT_FALSE(Listed()) << Case.Row;
        // Eleven items, less the empty build flags and the label's item.
        EXPECT_EQ(View.FRows.size(), 9u);
        // Unlinking keeps the item hidden; the label is no longer written.
        (VI.*Case.Link)(nullptr);
        const int Updates = Label.FUpdates;
        VI.SetFilename(Name);
        // The reload must not write to the unlinked label, and the item stays hidden.
        EXPECT_EQ(Label.FUpdates, Updates);
        EXPECT_FALSE(VI.ShowResource().Contains(Case.Item));
    }
}

TEST_F(VersInfo, DestroyedControlsAreForgotten) {
    TVersionInfoResource VI;
    VI.SetFilename(WriteBlock(SampleContents()));
    auto Label = std::make_unique<TLabelDouble>();
    auto View = std::make_unique<TListViewDouble>();
    VI.SetVersionLabel(Label.get());
    // The same label fills two slots, so the component must keep hearing about the label until
    // both slots let go.
    VI.SetCopyrightLabel(Label.get());
    VI.SetVersionListView(View.get());
    // Unlinking one slot must keep the notification the other slot needs.
    VI.SetVersionLabel(nullptr);
    EXPECT_EQ(VI.CopyrightLabel(), Label.get());
    // Destroying a control must clear every slot that still points to it; the reload afterwards
    // must not touch the freed objects.
    Label.reset();
    EXPECT_EQ(VI.CopyrightLabel(), nullptr);
    View.reset();
    EXPECT_EQ(VI.VersionListView(), nullptr);
    VI.SetFilename(VI.Filename());

    // Another control going away leaves the links alone.
    TLabelDouble Kept;
    VI.SetProductLabel(&Kept);
    {
        TLabelDouble Other;
        // Destroying the label at the end of the block clears only its own slot.
        VI.SetDescriptionLabel(&Other);
    }
    EXPECT_EQ(VI.ProductLabel(), &Kept);
    EXPECT_EQ(VI.DescriptionLabel(), nullptr);
    TListViewDouble Stranger;
    // A removal for a control that is not linked, and an insert for one that is, both leave the
    // links unchanged.
    VI.Notification(Stranger, TOperation::opRemove);
    VI.Notification(Kept, TOperation::opInsert);
    EXPECT_EQ(VI.ProductLabel(), &Kept);
}

TEST_F(VersInfo, AComponentDestroyedFirstIsNotToldLater) {
    // A new component in the place of the old one stands in for it: controls
    // that kept their link to the old one would tell the newcomer, which
    // links to nothing.
    const struct {
        const char* What;
        bool Replaced;
        int Removals;
    } Cases[] = {
        {"linked component alive", false, 2},
        {"linked component destroyed first", true, 0},
    };
    for (const auto& Case : Cases) {
        // Re-emplacing the optional destroys the first component and builds a new one in its
        // place, so controls still linked to the old one would call the newcomer.
        std::optional<TNotedResource> VI;
        VI.emplace();
        auto Label = std::make_unique<TLabelDouble>();
        auto View = std::make_unique<TListViewDouble>();
        VI->SetVersionLabel(Label.get());
        VI->SetVersionListView(View.get());
        if (Case.Replaced)
            VI.emplace();
        Label.reset();
        View.reset();
        // While the component is alive, each destroyed control reports one removal; after the
        // replacement the newcomer hears nothing.
        EXPECT_EQ(VI->FRemovals, Case.Removals) << Case.What;
    }
}

TEST_F(VersInfo, ControlsWaitUntilLoadingHasFinished) {
    const std::string Name = WriteBlock(SampleContents());
    TCountingResource VI;
    TLabelDouble Label;
    TListViewDouble View;
    // While loading, linked controls are not written. Loaded then fills them, and two loads have
    // happened in all by the time it returns.
    VI.BeginLoading();
    VI.SetVersionLabel(&Label);
    VI.SetVersionListView(&View);
    VI.SetFilename(Name);
    EXPECT_EQ(Label.FUpdates, 0);
    EXPECT_TRUE(View.FColumns.empty());
    VI.Loaded();
    EXPECT_EQ(VI.FLoads, 2);
    EXPECT_EQ(Label.FCaption, "1.3.0.17");
    // The version label takes the File Version item, and with empty build flags that leaves nine
    // rows.
    EXPECT_EQ(View.FRows.size(), 9u);
}

#endif

TEST(VersInfoProgram, ReadsTheRunningProgramsOwnBlock) {
    TVersionInfoResource VI;
    // A new component has loaded nothing until Loaded, and then it reads the running executable.
    EXPECT_EQ(VI.FileVersion().DisplayText(), "");
    VI.Loaded();
    EXPECT_EQ(VI.TargetFilename(), ExecutableFileName());
    EXPECT_NE(VI.TargetFilename().find("vantreo_core_tests"), std::string::npos);
    EXPECT_EQ(VI.FileVersion().DisplayText(), test::ProjectVersion);
    EXPECT_EQ(VI.ProductVersion().DisplayText(), test::ProductVersion());
    EXPECT_EQ(VI.FileVersion().NumberPart(3), test::ProjectVersionTweak);
    EXPECT_EQ(VI.ProductVersion().NumberPart(1), test::ProjectVersionMinor);
    EXPECT_EQ(VI.Translations(), (std::vector<std::string>{"080904E4"}));
    EXPECT_EQ(VI.BuildFlagsText(), "");
    EXPECT_EQ(VI.Comments(), "2006 Jun 25");
    EXPECT_EQ(VI.InternalName(), "Vantreo");
    EXPECT_EQ(VI.OriginalFilename(), "Vantreo");
    EXPECT_EQ(VI.ProductName(), "Vantreo");
    EXPECT_EQ(VI.CompanyName(), "Vantreo developers");
    EXPECT_EQ(VI.QueryStringValue("Web site"), "https://vantreo.invalid/");
    // Ordinals 0 to 9 all have text in the program's own block.
    for (int Ordinal = 0; Ordinal < 10; ++Ordinal)
        EXPECT_FALSE(VI.GetPredefString(Ordinal).empty()) << Ordinal;
    // Naming the same file explicitly, or forcing the executable, reads the same block.
    VI.SetForceEXE(true);
    VI.SetFilename(ExecutableFileName());
    EXPECT_EQ(VI.FileVersion().DisplayText(), test::ProjectVersion);
}

} // namespace
} // namespace vantreo
