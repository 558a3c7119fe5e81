#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantreo::fuzz {

// The fuzzer's bytes as text.
inline std::string_view AsText(const std::uint8_t* Data, std::size_t Size) {
    return {reinterpret_cast<const char*>(Data), Size};
}

// A folder of this process on a memory file system where one exists, so that
// writing the input to files each run costs little. Ends with the separator.
const std::string& ScratchFolder();

// Replaces the file's contents by Contents; aborts when it cannot, since a
// target that silently stops writing would fuzz nothing.
void WriteScratchFile(const std::string& FileName, std::string_view Contents);

// Aborts with Message when Condition fails: an invariant the fuzzer broke.
void Check(bool Condition, const char* Message);

} // namespace vantreo::fuzz
