/*
 * Writes and reads version blocks. A block is a tree of nodes, each a header of total length,
 * value length and type, then a null-terminated UTF-16 key, its value and its child nodes, with
 * every part on a 4-byte boundary and every integer little-endian. TBlockWriter builds the tree
 * through nested PutNode calls and back-patches each length after its body is written. On Windows
 * the query functions call the system's version API. Elsewhere TBoundedFile and FindVersionSection
 * locate the block in an ELF section named VersionSectionName, and ReadNode and FindChild walk the
 * tree with every offset clamped to its parent.
 */
#include "components/VersionBlock.h"

#include "components/Errors.h"
#include "components/Paths.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
// The system names these as macros for its A and W forms; ours are plain functions.
#undef GetFileVersionInfoSize
#undef GetFileVersionInfo
#undef VerQueryValue
#endif

namespace vantreo {

namespace {

// The format's node types: a binary value or a text value.
constexpr std::uint16_t BinaryNode = 0;
constexpr std::uint16_t TextNode = 1;
// Length, value length and type precede every key.
constexpr std::size_t NodeHeaderSize = 6;

// Rounds up to a multiple of 4: 5 and 6 give 8, and 8 stays 8.
constexpr std::size_t Align4(std::size_t N) {
    return (N + 3) & ~std::size_t{3};
}

// Little-endian. The caller must keep At + 1 inside B; ReadNode does this by checking against the
// node end.
std::uint16_t GetU16(std::span<const std::uint8_t> B, std::size_t At) {
    return static_cast<std::uint16_t>(B[At] | (B[At + 1] << 8));
}

// Low half first, so the bytes 01 00 02 00 read as 0x00020001.
std::uint32_t GetU32(std::span<const std::uint8_t> B, std::size_t At) {
    return static_cast<std::uint32_t>(GetU16(B, At)) |
           (static_cast<std::uint32_t>(GetU16(B, At + 2)) << 16);
}

// Encodes one code point in one to four bytes chosen by range, so U+00E9 becomes C3 A9. Callers
// pass only scalar values, because both converters turn surrogates into the replacement character
// first.
void AppendUtf8(std::string& Out, char32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

constexpr char32_t ReplacementCharacter = 0xFFFD;

// UTF-16 units to UTF-8; a lone surrogate becomes the replacement character,
// so that a damaged block still gives valid text.
std::string Utf16ToUtf8(std::u16string_view Units) {
    std::string Out;
    for (std::size_t I = 0; I < Units.size(); ++I) {
        const char32_t C = Units[I];
        // A high surrogate pairs only with a low surrogate that directly follows it. D83D DE00
        // combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and consumes both units.
        if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 &&
            Units[I + 1] <= 0xDFFF) {
            AppendUtf8(Out, 0x10000 + ((C - 0xD800) << 10) + (Units[I + 1] - 0xDC00));
            ++I;
        } else if (C >= 0xD800 && C <= 0xDFFF) {
            AppendUtf8(Out, ReplacementCharacter);
        } else {
            AppendUtf8(Out, C);
        }
    }
    return Out;
}

// UTF-8 to UTF-16; malformed sequences become the replacement character.
std::u16string Utf8ToUtf16(std::string_view Text) {
    std::u16string Out;
    std::size_t I = 0;
    while (I < Text.size()) {
        const auto Lead = static_cast<unsigned char>(Text[I]);
        // The lead byte gives the sequence length. A continuation byte, or any lead from F8 up,
        // gives 0 and is replaced.
        const std::size_t Length = Lead < 0x80           ? 1
                                   : (Lead >> 5) == 0x6  ? 2
                                   : (Lead >> 4) == 0xE  ? 3
                                   : (Lead >> 3) == 0x1E ? 4
                                                         : 0;
        char32_t C = ReplacementCharacter;
        // A rejected sequence consumes only its lead byte, so the bytes after it are decoded
        // afresh; C0 80 gives two replacement characters.
        std::size_t Used = 1;
        if (Length == 1) {
            C = Lead;
        } else if (Length > 1 && I + Length <= Text.size()) {
            // Keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three and 0x07 for
            // four.
            char32_t Value = Lead & (0x7F >> Length);
            bool Ok = true;
            for (std::size_t K = 1; K < Length && Ok; ++K) {
                const auto Next = static_cast<unsigned char>(Text[I + K]);
                Ok = (Next & 0xC0) == 0x80;
                Value = (Value << 6) | (Next & 0x3F);
            }
            // Rejects overlong forms, values above U+10FFFF and encoded surrogates. C0 80 decodes
            // to 0, which is below Smallest[2] = 0x80.
            constexpr std::array<char32_t, 5> Smallest = {0, 0, 0x80, 0x800, 0x10000};
            if (Ok && Value >= Smallest[Length] && Value <= 0x10FFFF &&
                (Value < 0xD800 || Value > 0xDFFF)) {
                C = Value;
                Used = Length;
            }
        }
        // Above U+FFFF, the value minus 0x10000 splits into its top and bottom ten bits, so
        // 0x1F600 gives D83D DE00.
        if (C >= 0x10000) {
            Out += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
            Out += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
        } else {
            Out += static_cast<char16_t>(C);
        }
        I += Used;
    }
    return Out;
}

// Appends a block to a byte vector. The tree's shape is the nesting of the Body lambdas passed to
// PutNode.
class TBlockWriter {
public:
    void PutU16(std::uint16_t V) {
        FBytes.push_back(static_cast<std::uint8_t>(V & 0xFF));
        FBytes.push_back(static_cast<std::uint8_t>(V >> 8));
    }
    void PutU32(std::uint32_t V) {
        PutU16(static_cast<std::uint16_t>(V & 0xFFFF));
        PutU16(static_cast<std::uint16_t>(V >> 16));
    }
    // Null-terminated and unpadded; callers align before the next part.
    void PutText(std::u16string_view Units) {
        for (const char16_t U : Units)
            PutU16(U);
        PutU16(0);
    }
    void Align() { FBytes.resize(Align4(FBytes.size()), 0); }

    // One node: header, key, then what Body appends (its value and children).
    // The length counts up to the end of the last part, without trailing padding.
    template <typename TBody>
    void PutNode(std::string_view Key, std::size_t ValueLength, std::uint16_t Type, TBody&& Body) {
        // Aligning before Start is recorded puts each node on a 4-byte boundary, which is where a
        // reader steps after the previous sibling.
        Align();
        const std::size_t Start = FBytes.size();
        // The length is written as 0 and patched once Body has appended everything, because only
        // then is the size known.
        PutU16(0);
        PutU16(Checked(ValueLength, Key));
        PutU16(Type);
        PutText(Utf8ToUtf16(Key));
        // The value starts on a 4-byte boundary after the key.
        Align();
        Body();
        const std::uint16_t Length = Checked(FBytes.size() - Start, Key);
        FBytes[Start] = static_cast<std::uint8_t>(Length & 0xFF);
        FBytes[Start + 1] = static_cast<std::uint8_t>(Length >> 8);
    }

    // Moves the bytes out rather than copying them.
    TVersionBlock Take() { return std::move(FBytes); }

private:
    // Throws rather than truncating, because the header's length fields are 16 bits wide.
    static std::uint16_t Checked(std::size_t Length, std::string_view Key) {
        if (Length > 0xFFFF)
            throw EVantreoError(
                {}, 0, "the version entry \"" + std::string(Key) + "\" is longer than 65535 bytes");
        return static_cast<std::uint16_t>(Length);
    }

    TVersionBlock FBytes;
};

// Writes the fields in the same order DecodeFixedFileInfo reads them, four little-endian bytes
// each.
void PutFixedInfo(TBlockWriter& W, const TFixedFileInfo& F) {
    for (const std::uint32_t V :
         {F.dwSignature, F.dwStrucVersion, F.dwFileVersionMS, F.dwFileVersionLS,
          F.dwProductVersionMS, F.dwProductVersionLS, F.dwFileFlagsMask, F.dwFileFlags, F.dwFileOS,
          F.dwFileType, F.dwFileSubtype, F.dwFileDateMS, F.dwFileDateLS})
        W.PutU32(V);
}

#ifndef _WIN32

// One parsed node. End is one past its last byte, and the value and children offsets index the
// whole block, each clamped to End.
struct TNode {
    std::size_t End = 0;
    std::uint16_t Type = 0;
    std::string Key;
    std::size_t ValueStart = 0;
    std::size_t ValueSize = 0;
    std::size_t ChildrenStart = 0;
};

// The node at Start, which must lie wholly before Limit; none when it does not.
std::optional<TNode> ReadNode(std::span<const std::uint8_t> Block, std::size_t Start,
                              std::size_t Limit) {
    // Written as Limit - Start so that a Start near the top of size_t cannot overflow.
    if (Start > Limit || Limit - Start < NodeHeaderSize)
        return std::nullopt;
    const std::size_t Length = GetU16(Block, Start);
    // A length that runs past Limit, or that is too short to hold the header, rejects the node.
    if (Length < NodeHeaderSize || Length > Limit - Start)
        return std::nullopt;
    TNode Node;
    Node.End = Start + Length;
    const std::uint16_t ValueLength = GetU16(Block, Start + 2);
    Node.Type = GetU16(Block, Start + 4);
    std::u16string Key;
    std::size_t P = Start + NodeHeaderSize;
    // Reads the key unit by unit up to its null; a key with no null before End rejects the node.
    for (; P + 2 <= Node.End && GetU16(Block, P) != 0; P += 2)
        Key += static_cast<char16_t>(GetU16(Block, P));
    if (P + 2 > Node.End)
        return std::nullopt;
    Node.Key = Utf16ToUtf8(Key);
    // For a root key "VS_VERSION_INFO" at offset 0, the 15 units fill bytes 6 to 35 and the null
    // takes 36 and 37, so Align4(38) puts the value at 40.
    Node.ValueStart = std::min(Align4(P + 2), Node.End);
    // Text values count 16-bit units; compilers disagree, so the end of the
    // node bounds them either way.
    const std::size_t Declared = Node.Type == TextNode ? std::size_t{ValueLength} * 2 : ValueLength;
    // A text ValueLength of 3 declares 6 bytes; if only 4 bytes remain before End, ValueSize is 4.
    Node.ValueSize = std::min(Declared, Node.End - Node.ValueStart);
    // Children start at the next 4-byte boundary after the value, or at End when nothing fits.
    Node.ChildrenStart = std::min(Align4(Node.ValueStart + Node.ValueSize), Node.End);
    return Node;
}

// Searches only direct children, in order, and matches keys without regard to case. One malformed
// child ends the search with no result, because the siblings after it cannot be located.
std::optional<TNode> FindChild(std::span<const std::uint8_t> Block, const TNode& Parent,
                               std::string_view Key) {
    std::size_t P = Parent.ChildrenStart;
    while (P < Parent.End) {
        const std::optional<TNode> Child = ReadNode(Block, P, Parent.End);
        if (!Child)
            return std::nullopt;
        if (CompareTextIgnoringCase(Child->Key, Key) == 0)
            return Child;
        // Siblings are 4-byte aligned, so the next one starts at the aligned end of this one.
        P = Align4(Child->End);
    }
    return std::nullopt;
}

// Binary values are returned as their raw bytes, held in a string.
std::string NodeValue(std::span<const std::uint8_t> Block, const TNode& Node) {
    if (Node.Type != TextNode)
        return {Block.begin() + static_cast<std::ptrdiff_t>(Node.ValueStart),
                Block.begin() + static_cast<std::ptrdiff_t>(Node.ValueStart + Node.ValueSize)};
    std::u16string Units;
    // Text ends at the first null unit or at the node's end, not at ValueSize.
    for (std::size_t P = Node.ValueStart; P + 2 <= Node.End && GetU16(Block, P) != 0; P += 2)
        Units += static_cast<char16_t>(GetU16(Block, P));
    return Utf16ToUtf8(Units);
}

// Reads parts of a file with every offset and count checked against its size.
class TBoundedFile {
public:
    // A file that cannot be sized or opened keeps FSize 0, so every later Read of one or more
    // bytes fails.
    explicit TBoundedFile(const std::string& FileName) {
        // Only regular files: a FIFO or a device could block or never end.
        if (!IsRegularFile(FileName))
            return;
        std::error_code Ec;
        const auto Size = std::filesystem::file_size(ToFsPath(FileName), Ec);
        if (Ec)
            return;
        FStream.open(ToFsPath(FileName), std::ios::binary);
        FSize = FStream ? Size : 0;
    }

    bool Read(std::uint64_t Offset, std::size_t Count, std::uint8_t* Out) {
        // Compares the count with FSize - Offset rather than computing Offset + Count, so large
        // values cannot wrap. With FSize 100, Offset 96 and Count 8, the read fails.
        if (Offset > FSize || Count > FSize - Offset)
            return false;
        FStream.seekg(static_cast<std::streamoff>(Offset));
        FStream.read(reinterpret_cast<char*>(Out), static_cast<std::streamsize>(Count));
        // A short read also counts as a failure, which covers a file that shrank after it was
        // sized.
        return FStream && static_cast<std::size_t>(FStream.gcount()) == Count;
    }

    std::uint64_t Size() const { return FSize; }

private:
    std::ifstream FStream;
    std::uint64_t FSize = 0;
};

// Decodes the integers of one ELF file in its class and byte order.
class TElfFields {
public:
    TElfFields(bool Is64, bool BigEndian) : FIs64(Is64), FBigEndian(BigEndian) {}

    bool Is64() const { return FIs64; }

    // Assembles Size bytes, taking them from the far end in big-endian files. The bytes 01 02 read
    // as 0x0201 little-endian and as 0x0102 big-endian.
    std::uint64_t Get(const std::uint8_t* P, std::size_t Size) const {
        std::uint64_t V = 0;
        for (std::size_t I = 0; I < Size; ++I)
            V |= std::uint64_t{P[FBigEndian ? Size - 1 - I : I]} << (8 * I);
        return V;
    }
    // A field that is 4 bytes in 32-bit files and 8 in 64-bit ones.
    std::uint64_t Word(const std::uint8_t* P) const { return Get(P, FIs64 ? 8 : 4); }

private:
    bool FIs64;
    bool FBigEndian;
};

struct TSectionHeader {
    std::uint32_t Name = 0;
    std::uint32_t Type = 0;
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
    std::uint32_t Link = 0;
};

constexpr std::uint32_t SectionHasNoData = 8; // SHT_NOBITS
constexpr std::uint64_t LargestBlock = 0x10000;

struct TSectionPlace {
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
};

// Reads one entry of the ELF section header table: name offset, type, file offset, size and link,
// at their positions in the 32-bit or 64-bit layout. Sixty-four bytes hold the larger layout.
std::optional<TSectionHeader> ReadSectionHeader(TBoundedFile& File, const TElfFields& F,
                                                std::uint64_t Offset) {
    std::array<std::uint8_t, 64> H{};
    if (!File.Read(Offset, F.Is64() ? 64 : 40, H.data()))
        return std::nullopt;
    TSectionHeader S;
    S.Name = static_cast<std::uint32_t>(F.Get(&H[0], 4));
    S.Type = static_cast<std::uint32_t>(F.Get(&H[4], 4));
    S.Offset = F.Is64() ? F.Get(&H[24], 8) : F.Get(&H[16], 4);
    S.Size = F.Is64() ? F.Get(&H[32], 8) : F.Get(&H[20], 4);
    S.Link = static_cast<std::uint32_t>(F.Is64() ? F.Get(&H[40], 4) : F.Get(&H[24], 4));
    return S;
}

// Where the version section's bytes lie in the file; none for anything that
// is not a well-formed ELF file holding that section.
std::optional<TSectionPlace> FindVersionSection(TBoundedFile& File) {
    std::array<std::uint8_t, 64> Header{};
    // 52 bytes cover the 32-bit ELF header; a 64-bit file is read again with 64 bytes once its
    // class is known.
    if (!File.Read(0, 52, Header.data()))
        return std::nullopt;
    if (Header[0] != 0x7F || Header[1] != 'E' || Header[2] != 'L' || Header[3] != 'F')
        return std::nullopt;
    // Byte 4 is the class (1 for 32-bit, 2 for 64-bit) and byte 5 the byte order (1 little, 2
    // big); any other value is rejected.
    if ((Header[4] != 1 && Header[4] != 2) || (Header[5] != 1 && Header[5] != 2))
        return std::nullopt;
    const TElfFields F(Header[4] == 2, Header[5] == 2);
    if (F.Is64() && !File.Read(0, 64, Header.data()))
        return std::nullopt;
    // The section table's offset, entry size, entry count and name table index lie at
    // layout-specific distances from this position.
    const std::size_t At = F.Is64() ? 0x28 : 0x20;
    const std::uint64_t TableOffset = F.Word(&Header[At]);
    const std::uint64_t EntrySize = F.Get(&Header[At + (F.Is64() ? 0x12 : 0x0E)], 2);
    std::uint64_t Count = F.Get(&Header[At + (F.Is64() ? 0x14 : 0x10)], 2);
    std::uint64_t NamesIndex = F.Get(&Header[At + (F.Is64() ? 0x16 : 0x12)], 2);
    // Entries smaller than the layout that ReadSectionHeader reads are rejected.
    if (TableOffset == 0 || EntrySize < (F.Is64() ? 64u : 40u))
        return std::nullopt;
    // Files with many sections keep the true count and name table index in
    // the first section header.
    if (Count == 0 || NamesIndex == 0xFFFF) {
        const auto First = ReadSectionHeader(File, F, TableOffset);
        if (!First)
            return std::nullopt;
        if (Count == 0)
            Count = First->Size;
        if (NamesIndex == 0xFFFF)
            NamesIndex = First->Link;
    }
    // Rejects a count that would need more bytes than the file holds before the loop starts, which
    // also keeps I * EntrySize no larger than the file size.
    if (Count > File.Size() / EntrySize || NamesIndex >= Count)
        return std::nullopt;
    const auto Names = ReadSectionHeader(File, F, TableOffset + NamesIndex * EntrySize);
    if (!Names)
        return std::nullopt;
    // The wanted name and its terminating zero.
    const std::size_t NameSize = VersionSectionName.size() + 1;
    std::vector<std::uint8_t> Name(NameSize);
    // Each entry's name is read from the name table at its offset and compared with its terminator
    // included, so a longer name that shares the prefix does not match.
    for (std::uint64_t I = 0; I < Count; ++I) {
        const auto S = ReadSectionHeader(File, F, TableOffset + I * EntrySize);
        if (!S)
            return std::nullopt;
        // A name offset outside the name table skips that entry rather than failing the search.
        if (S->Name >= Names->Size || Names->Size - S->Name < NameSize ||
            !File.Read(Names->Offset + S->Name, NameSize, Name.data()))
            continue;
        if (std::string_view(reinterpret_cast<const char*>(Name.data()), NameSize - 1) !=
                VersionSectionName ||
            Name.back() != 0)
            continue;
        // The first section with the wanted name decides the result. If it has no file data, is
        // empty, is larger than LargestBlock or reaches past the end of the file, the search ends
        // with none.
        if (S->Type == SectionHasNoData || S->Size == 0 || S->Size > LargestBlock ||
            S->Offset > File.Size() || S->Size > File.Size() - S->Offset)
            return std::nullopt;
        return TSectionPlace{S->Offset, S->Size};
    }
    return std::nullopt;
}

#endif

} // namespace

// The root's value is the fixed part when there is one. StringFileInfo and VarFileInfo are written
// only when they have content. A string "1.0" gets a value length of 4, counted in units with its
// terminator.
TVersionBlock BuildVersionBlock(const TVersionBlockContents& Contents) {
    TBlockWriter W;
    const std::size_t FixedSize = Contents.FixedInfo ? FixedFileInfoSize : 0;
    W.PutNode("VS_VERSION_INFO", FixedSize, BinaryNode, [&] {
        if (Contents.FixedInfo)
            PutFixedInfo(W, *Contents.FixedInfo);
        if (!Contents.StringTables.empty()) {
            W.PutNode("StringFileInfo", 0, TextNode, [&] {
                for (const TVersionStringTable& Table : Contents.StringTables)
                    W.PutNode(Table.Key, 0, TextNode, [&] {
                        for (const TVersionString& S : Table.Strings) {
                            const std::u16string Value = Utf8ToUtf16(S.Value);
                            W.PutNode(S.Key, Value.size() + 1, TextNode, [&] { W.PutText(Value); });
                        }
                    });
            });
        }
        if (!Contents.Translations.empty()) {
            W.PutNode("VarFileInfo", 0, TextNode, [&] {
                // Each translation takes four bytes, language then code page, so two entries give
                // a value length of 8.
                W.PutNode("Translation", Contents.Translations.size() * 4, BinaryNode, [&] {
                    for (const TVersionTranslation& T : Contents.Translations) {
                        W.PutU16(T.Language);
                        W.PutU16(T.CodePage);
                    }
                });
            });
        }
    });
    return W.Take();
}

// A span that is too short, or a first word that is not the signature, gives none; otherwise the
// fields are read in order every four bytes.
std::optional<TFixedFileInfo> DecodeFixedFileInfo(std::span<const std::uint8_t> Bytes) {
    if (Bytes.size() < FixedFileInfoSize || GetU32(Bytes, 0) != FixedFileInfoSignature)
        return std::nullopt;
    TFixedFileInfo F;
    std::size_t At = 0;
    for (std::uint32_t* Field :
         {&F.dwSignature, &F.dwStrucVersion, &F.dwFileVersionMS, &F.dwFileVersionLS,
          &F.dwProductVersionMS, &F.dwProductVersionLS, &F.dwFileFlagsMask, &F.dwFileFlags,
          &F.dwFileOS, &F.dwFileType, &F.dwFileSubtype, &F.dwFileDateMS, &F.dwFileDateLS}) {
        *Field = GetU32(Bytes, At);
        At += 4;
    }
    return F;
}

std::vector<TVersionTranslation> DecodeTranslations(std::span<const std::uint8_t> Bytes) {
    std::vector<TVersionTranslation> Entries;
    // Reads four-byte pairs and ignores a trailing partial pair, so 10 bytes give two entries and
    // 3 bytes give none.
    for (std::size_t At = 0; At + 4 <= Bytes.size(); At += 4)
        Entries.push_back({GetU16(Bytes, At), GetU16(Bytes, At + 2)});
    return Entries;
}

#ifdef _WIN32

// The system reads the version resource itself; names travel as UTF-16 so
// that any file name works.
std::uint32_t GetFileVersionInfoSize(const std::string& FileName) {
    // The call requires the handle out-parameter, but its value is not used.
    DWORD Handle = 0;
    return ::GetFileVersionInfoSizeW(ToFsPath(FileName).c_str(), &Handle);
}

bool GetFileVersionInfo(const std::string& FileName, std::span<std::uint8_t> Block) {
    return ::GetFileVersionInfoW(ToFsPath(FileName).c_str(), 0, static_cast<DWORD>(Block.size()),
                                 Block.data()) != 0;
}

bool VerQueryValue(std::span<const std::uint8_t> Block, std::string_view SubBlock,
                   std::string& Value) {
    void* Data = nullptr;
    UINT Length = 0;
    if (!::VerQueryValueW(Block.data(), ToFsPath(SubBlock).c_str(), &Data, &Length) ||
        Data == nullptr)
        return false;
    // Under this prefix the data is treated as UTF-16 text with Length counted in units;
    // everything else is copied as Length bytes. The prefix is compared without regard to case.
    constexpr std::string_view Strings = "\\StringFileInfo\\";
    if (SubBlock.size() >= Strings.size() &&
        CompareTextIgnoringCase(SubBlock.substr(0, Strings.size()), Strings) == 0) {
        const std::u16string_view Text(static_cast<const char16_t*>(Data), Length);
        // Cut at the first null, in case the returned length counts the terminator.
        Value = Utf16ToUtf8(Text.substr(0, Text.find(u'\0')));
    } else {
        const auto* Bytes = static_cast<const std::uint8_t*>(Data);
        Value.assign(Bytes, Bytes + Length);
    }
    return true;
}

std::string ExecutableFileName() {
    // Room for 32768 wide characters. The buffer is cut to the returned length, which is 0 on
    // failure and then gives an empty name.
    std::wstring Buffer(32768, L'\0');
    const DWORD Length =
        ::GetModuleFileNameW(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
    Buffer.resize(Length);
    return FromFsPath(std::filesystem::path(Buffer));
}

namespace {
// The address of a function in this module identifies the module that holds this code, whether an
// executable or a library. Because the reference count is left unchanged, the handle needs no
// release.
HMODULE RunningModule() {
    HMODULE Module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&RunningModule), &Module);
    return Module;
}
} // namespace

bool RunningModuleIsLibrary() {
    // The null handle names the process's executable, so a different handle means this code lives
    // in a library.
    return RunningModule() != ::GetModuleHandleW(nullptr);
}

std::string RunningModuleFileName() {
    std::wstring Buffer(32768, L'\0');
    const DWORD Length =
        ::GetModuleFileNameW(RunningModule(), Buffer.data(), static_cast<DWORD>(Buffer.size()));
    Buffer.resize(Length);
    return FromFsPath(std::filesystem::path(Buffer));
}

#else

std::uint32_t GetFileVersionInfoSize(const std::string& FileName) {
    // Each call opens and scans the file afresh; no state is kept between the size query and the
    // read.
    TBoundedFile File(FileName);
    const auto Place = FindVersionSection(File);
    return Place ? static_cast<std::uint32_t>(Place->Size) : 0;
}

bool GetFileVersionInfo(const std::string& FileName, std::span<std::uint8_t> Block) {
    TBoundedFile File(FileName);
    const auto Place = FindVersionSection(File);
    // Reads at most the buffer's size, so a section that grew after the size query cannot overflow
    // Block. A buffer larger than the section keeps its tail as it was.
    return Place &&
           File.Read(Place->Offset, std::min<std::size_t>(Block.size(), Place->Size), Block.data());
}

bool VerQueryValue(std::span<const std::uint8_t> Block, std::string_view SubBlock,
                   std::string& Value) {
    // Splits the path on backslashes and lets each non-empty part select a child, starting from
    // the root, whose own key is not checked. "\\" therefore yields the root's value, the fixed
    // part, and "\\VarFileInfo\\Translation" descends two levels.
    std::optional<TNode> Node = ReadNode(Block, 0, Block.size());
    std::size_t P = 0;
    while (Node && P < SubBlock.size()) {
        // Without another backslash, find returns npos, which min turns into the end of SubBlock.
        const std::size_t Next = std::min(SubBlock.find('\\', P), SubBlock.size());
        if (Next > P)
            Node = FindChild(Block, *Node, SubBlock.substr(P, Next - P));
        P = Next + 1;
    }
    if (!Node)
        return false;
    Value = NodeValue(Block, *Node);
    return true;
}

std::string ExecutableFileName() {
    std::error_code Ec;
    // Resolves the link the kernel keeps for the running process; a failure gives an empty name.
    const auto Self = std::filesystem::read_symlink("/proc/self/exe", Ec);
    return Ec ? std::string() : FromFsPath(Self);
}

// The core is a static library, so its code always runs in the executable.
bool RunningModuleIsLibrary() {
    return false;
}

std::string RunningModuleFileName() {
    return ExecutableFileName();
}

#endif

} // namespace vantreo
