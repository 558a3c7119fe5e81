// Any bytes as a version block: queries stay inside it and give what they find
// or nothing. Input up to the first line feed within the first 64 bytes is
// taken as a query of its own.

#include "FuzzSupport.h"
#include "components/VersionBlock.h"

#include <array>

using namespace vantreo;

namespace {
constexpr std::array<std::string_view, 5> Queries = {
    "\\",
    "\\VarFileInfo\\Translation",
    "\\StringFileInfo\\080904E4\\FileVersion",
    "\\StringFileInfo\\040904B0\\ProductName",
    "\\StringFileInfo",
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::span<const std::uint8_t> Block(Data, Size);
    std::string Value;
    for (const std::string_view Query : Queries) {
        if (VerQueryValue(Block, Query, Value))
            fuzz::Check(Value.size() <= 4 * Size, "value larger than the block can hold");
    }
    const std::string_view Text = fuzz::AsText(Data, Size);
    const std::size_t Newline = Text.substr(0, 64).find('\n');
    if (Newline != std::string_view::npos)
        VerQueryValue(Block.subspan(Newline + 1), Text.substr(0, Newline), Value);
    return 0;
}
