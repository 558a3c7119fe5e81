// Any file given to the version functions: they find the version section or
// report none, and every query on what they find stays inside the block.

#include "FuzzSupport.h"
#include "components/VersInfo.h"
#include "components/VersionBlock.h"

#include <vector>

using namespace vantreo;

// Every input overwrites the same file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const std::string FileName = fuzz::ScratchFolder() + "program";
    fuzz::WriteScratchFile(FileName, fuzz::AsText(Data, Size));
    const std::uint32_t BlockSize = GetFileVersionInfoSize(FileName);
    // The block size that is reported may never exceed the size of the file.
    fuzz::Check(BlockSize <= Size, "block larger than the file");
    if (BlockSize == 0)
        return 0;
    std::vector<std::uint8_t> Block(BlockSize);
    if (!GetFileVersionInfo(FileName, Block))
        return 0;
    std::string Value;
    // The root value is decoded as fixed information; only the decoding itself is checked, and its
    // result is dropped.
    if (VerQueryValue(Block, "\\", Value))
        DecodeFixedFileInfo({reinterpret_cast<const std::uint8_t*>(Value.data()), Value.size()});
    // Without a translation table there are no string tables to query.
    if (!VerQueryValue(Block, "\\VarFileInfo\\Translation", Value))
        return 0;
    for (const TVersionTranslation& T :
         DecodeTranslations({reinterpret_cast<const std::uint8_t*>(Value.data()), Value.size()})) {
        // Eight hex digits and a NUL. Language 0x0809 with code page 0x04E4 gives "080904E4".
        char Key[9];
        std::snprintf(Key, sizeof Key, "%04X%04X", T.Language, T.CodePage);
        // Each predefined name is queried, and the results are ignored.
        for (const std::string_view Name : PreDefKeys) {
            std::string Text;
            VerQueryValue(Block, "\\StringFileInfo\\" + std::string(Key) + "\\" + std::string(Name),
                          Text);
        }
    }
    return 0;
}
