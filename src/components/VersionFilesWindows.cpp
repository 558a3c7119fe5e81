// The platform's version functions on Windows, where the system reads the
// version resource itself.

#include "components/Paths.h"
#include "components/Utf16.h"
#include "components/VersionBlock.h"

#include <windows.h>
// The system names these as macros for its A and W forms; ours are plain functions.
#undef GetFileVersionInfoSize
#undef GetFileVersionInfo
#undef VerQueryValue

namespace vantreo {

// Names travel as UTF-16 so that any file name works.
std::uint32_t GetFileVersionInfoSize(const std::string& FileName) {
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
    constexpr std::string_view Strings = "\\StringFileInfo\\";
    if (SubBlock.size() >= Strings.size() &&
        CompareTextIgnoringCase(SubBlock.substr(0, Strings.size()), Strings) == 0) {
        const std::u16string_view Text(static_cast<const char16_t*>(Data), Length);
        Value = Utf16ToUtf8(Text.substr(0, Text.find(u'\0')));
    } else {
        const auto* Bytes = static_cast<const std::uint8_t*>(Data);
        Value.assign(Bytes, Bytes + Length);
    }
    return true;
}

namespace {
HMODULE RunningModule() {
    HMODULE Module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&RunningModule), &Module);
    return Module;
}
} // namespace

bool RunningModuleIsLibrary() {
    return RunningModule() != ::GetModuleHandleW(nullptr);
}

std::string RunningModuleFileName() {
    return ModuleFileName(RunningModule());
}

} // namespace vantreo
