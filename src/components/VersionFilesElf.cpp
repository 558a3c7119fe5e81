// The platform's version functions where executables are ELF files: the
// block lives in a section of the file, which is read without loading it.

#include "components/ElfSection.h"
#include "components/Paths.h"
#include "components/VersionBlock.h"
#include "components/VersionBlockFormat.h"

#include <algorithm>

namespace vantreo {

namespace {

// The format's lengths are 16-bit: no real block is larger.
constexpr std::uint64_t LargestBlock = 0x10000;

} // namespace

std::uint32_t GetFileVersionInfoSize(const std::string& FileName) {
    TBoundedFile File(FileName);
    const auto Place = FindElfSection(File, VersionSectionName, LargestBlock);
    return Place ? static_cast<std::uint32_t>(Place->Size) : 0;
}

bool GetFileVersionInfo(const std::string& FileName, std::span<std::uint8_t> Block) {
    TBoundedFile File(FileName);
    const auto Place = FindElfSection(File, VersionSectionName, LargestBlock);
    return Place &&
           File.Read(Place->Offset, std::min<std::size_t>(Block.size(), Place->Size), Block.data());
}

bool VerQueryValue(std::span<const std::uint8_t> Block, std::string_view SubBlock,
                   std::string& Value) {
    return version_block::QueryBlock(Block, SubBlock, Value);
}

// The core is a static library, so its code always runs in the executable.
bool RunningModuleIsLibrary() {
    return false;
}

std::string RunningModuleFileName() {
    return ExecutableFileName();
}

} // namespace vantreo
