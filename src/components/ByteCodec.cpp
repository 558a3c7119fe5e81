#include "components/ByteCodec.h"

#include <bit>

namespace vantreo {

namespace {
constexpr std::uint64_t Odd1 = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t Odd2 = 0xC2B2AE3D27D4EB4FULL;

std::uint64_t Step(std::uint64_t Running, std::uint64_t Word) {
    return std::rotl(Running ^ (Word * Odd1), 31) * Odd2;
}
} // namespace

std::uint64_t Checksum64(std::string_view Data) {
    std::uint64_t Running = 0x243F6A8885A308D3ULL ^ (Data.size() * Odd2);
    std::size_t At = 0;
    for (; At + 8 <= Data.size(); At += 8) {
        // Byte by byte, so the result is the same on any machine; compilers
        // turn this into one load where the machine is little-endian.
        std::uint64_t Word = 0;
        for (int I = 0; I < 8; ++I)
            Word |= std::uint64_t(static_cast<std::uint8_t>(Data[At + I])) << (8 * I);
        Running = Step(Running, Word);
    }
    std::uint64_t Tail = 0;
    for (std::size_t I = 0; At + I < Data.size(); ++I)
        Tail |= std::uint64_t(static_cast<std::uint8_t>(Data[At + I])) << (8 * I);
    Running = Step(Running, Tail);
    // Final mix, so that the last word reaches every bit.
    Running ^= Running >> 33;
    Running *= Odd1;
    Running ^= Running >> 29;
    return Running;
}

} // namespace vantreo
