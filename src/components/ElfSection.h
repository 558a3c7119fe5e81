#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

// Reads parts of a file with every offset and count checked against its size.
// Only regular files open: a FIFO or a device could block or never end.
// Anything that cannot be opened reads as an empty file.
class TBoundedFile {
public:
    explicit TBoundedFile(const std::string& FileName);

    bool Read(std::uint64_t Offset, std::size_t Count, std::uint8_t* Out);
    std::uint64_t Size() const { return FSize; }

private:
    std::ifstream FStream;
    std::uint64_t FSize = 0;
};

// Where a section's bytes lie in an ELF file.
struct TElfSection {
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
};

// The first section called Name, when it holds from 1 to LargestSize bytes
// wholly inside the file; none for anything else, also any file that is not
// a well-formed ELF file of either class and byte order. Every offset comes
// from the file, so every one is checked before it is followed.
std::optional<TElfSection> FindElfSection(TBoundedFile& File, std::string_view Name,
                                          std::uint64_t LargestSize);

} // namespace vantreo
