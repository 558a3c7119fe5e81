/*
 * Locates a section by name in an ELF file, reading only the file header, the section header table
 * and bytes of the section name table. TBoundedFile performs every read and refuses any that would
 * pass the file's end, so a bad offset taken from the file can at worst make a read fail.
 * TElfFields is fixed from the identification bytes and decodes each integer in the file's class
 * and byte order. FindElfSection reads the header, takes the extended count and name table index
 * from entry 0 when needed, then scans the entries in order, comparing each one's name.
 */
#include "components/ElfSection.h"

#include "components/Paths.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vantreo {

namespace {

// Decodes the integers of one ELF file in its class and byte order.
class TElfFields {
public:
    TElfFields(bool Is64, bool BigEndian) : FIs64(Is64), FBigEndian(BigEndian) {}

    bool Is64() const { return FIs64; }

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

// Reads 64 bytes in 64-bit files or 40 in 32-bit ones, and picks the name offset, type, data
// offset, size and link from their standard ELF positions; a header past the file's end gives
// none.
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

} // namespace

// Any failure leaves FSize at 0, so every later Read of one or more bytes is refused.
TBoundedFile::TBoundedFile(const std::string& FileName) {
    if (!IsRegularFile(FileName))
        return;
    std::error_code Ec;
    const auto Size = std::filesystem::file_size(ToFsPath(FileName), Ec);
    if (Ec)
        return;
    FStream.open(ToFsPath(FileName), std::ios::binary);
    FSize = FStream ? Size : 0;
}

bool TBoundedFile::Read(std::uint64_t Offset, std::size_t Count, std::uint8_t* Out) {
    // Written as a subtraction so that Offset + Count cannot overflow: with FSize 100, Offset 90
    // and Count 20, 20 > 10 refuses the read.
    if (Offset > FSize || Count > FSize - Offset)
        return false;
    FStream.seekg(static_cast<std::streamoff>(Offset));
    FStream.read(reinterpret_cast<char*>(Out), static_cast<std::streamsize>(Count));
    return FStream && static_cast<std::size_t>(FStream.gcount()) == Count;
}

std::optional<TElfSection> FindElfSection(TBoundedFile& File, std::string_view Name,
                                          std::uint64_t LargestSize) {
    std::array<std::uint8_t, 64> Header{};
    // 52 bytes is a whole 32-bit header; a 64-bit one is read again in full once the class is
    // known.
    if (!File.Read(0, 52, Header.data()))
        return std::nullopt;
    if (Header[0] != 0x7F || Header[1] != 'E' || Header[2] != 'L' || Header[3] != 'F')
        return std::nullopt;
    if ((Header[4] != 1 && Header[4] != 2) || (Header[5] != 1 && Header[5] != 2))
        return std::nullopt;
    const TElfFields F(Header[4] == 2, Header[5] == 2);
    if (F.Is64() && !File.Read(0, 64, Header.data()))
        return std::nullopt;
    const std::size_t At = F.Is64() ? 0x28 : 0x20;
    const std::uint64_t TableOffset = F.Word(&Header[At]);
    const std::uint64_t EntrySize = F.Get(&Header[At + (F.Is64() ? 0x12 : 0x0E)], 2);
    std::uint64_t Count = F.Get(&Header[At + (F.Is64() ? 0x14 : 0x10)], 2);
    std::uint64_t NamesIndex = F.Get(&Header[At + (F.Is64() ? 0x16 : 0x12)], 2);
    // An offset of 0 means there is no section table; entries smaller than a section header could
    // not hold its fields.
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
    // Capping Count by how many entries fit in the file keeps I * EntrySize within the file's size
    // and the scan short.
    if (Count > File.Size() / EntrySize || NamesIndex >= Count)
        return std::nullopt;
    const auto Names = ReadSectionHeader(File, F, TableOffset + NamesIndex * EntrySize);
    if (!Names)
        return std::nullopt;
    // The wanted name and its terminating zero.
    const std::size_t NameSize = Name.size() + 1;
    std::vector<std::uint8_t> Found(NameSize);
    for (std::uint64_t I = 0; I < Count; ++I) {
        const auto S = ReadSectionHeader(File, F, TableOffset + I * EntrySize);
        if (!S)
            return std::nullopt;
        // The name must start inside the name table with room for NameSize bytes: ".text" needs 6,
        // so offset 97 in a 100-byte table is skipped. An unreadable name is skipped; an
        // unreadable header ends the search.
        if (S->Name >= Names->Size || Names->Size - S->Name < NameSize ||
            !File.Read(Names->Offset + S->Name, NameSize, Found.data()))
            continue;
        // The trailing zero must match too, so ".textx" does not pass for ".text".
        if (std::string_view(reinterpret_cast<const char*>(Found.data()), NameSize - 1) != Name ||
            Found.back() != 0)
            continue;
        // Only the first section with the name is judged: without data, empty, over LargestSize or
        // past the file's end, it gives none rather than a later namesake.
        if (S->Type == SectionHasNoData || S->Size == 0 || S->Size > LargestSize ||
            S->Offset > File.Size() || S->Size > File.Size() - S->Offset)
            return std::nullopt;
        return TElfSection{S->Offset, S->Size};
    }
    return std::nullopt;
}

} // namespace vantreo
