#include "components/ByteCodec.h"

#include <bit>
#include <cstring>

namespace vantreo {

namespace {
constexpr std::uint64_t Odd1 = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t Odd2 = 0xC2B2AE3D27D4EB4FULL;

std::uint64_t Step(std::uint64_t Running, std::uint64_t Word) {
    return std::rotl(Running ^ (Word * Odd1), 31) * Odd2;
}
} // namespace

std::uint64_t Checksum64(std::string_view Data) {
    // Little-endian words, so that the result is the same on any machine.
    const auto WordAt = [&Data](std::size_t At) {
        std::uint64_t Word = 0;
        std::memcpy(&Word, Data.data() + At, 8);
        if constexpr (std::endian::native == std::endian::big) {
            std::uint64_t Swapped = 0;
            for (int I = 0; I < 8; ++I)
                Swapped |= ((Word >> (8 * I)) & 0xFF) << (8 * (7 - I));
            Word = Swapped;
        }
        return Word;
    };
    // Four chains side by side, word I into chain I % 4, so that the
    // multiplications of one do not wait for another's: the cache checks
    // megabytes with this at every reload.
    std::uint64_t Lane0 = 0x243F6A8885A308D3ULL ^ (Data.size() * Odd2);
    std::uint64_t Lane1 = 0x13198A2E03707344ULL;
    std::uint64_t Lane2 = 0xA4093822299F31D0ULL;
    std::uint64_t Lane3 = 0x082EFA98EC4E6C89ULL;
    std::size_t At = 0;
    for (; At + 32 <= Data.size(); At += 32) {
        Lane0 = Step(Lane0, WordAt(At));
        Lane1 = Step(Lane1, WordAt(At + 8));
        Lane2 = Step(Lane2, WordAt(At + 16));
        Lane3 = Step(Lane3, WordAt(At + 24));
    }
    for (; At + 8 <= Data.size(); At += 8)
        Lane0 = Step(Lane0, WordAt(At));
    std::uint64_t Tail = 0;
    for (std::size_t I = 0; At + I < Data.size(); ++I)
        Tail |= std::uint64_t(static_cast<std::uint8_t>(Data[At + I])) << (8 * I);
    // Each step is a bijection of the running value and of the word: a change
    // in any one chain reaches the result.
    std::uint64_t Running = Step(Step(Step(Step(Lane0, Tail), Lane1), Lane2), Lane3);
    // Final mix, so that the last word reaches every bit.
    Running ^= Running >> 33;
    Running *= Odd1;
    Running ^= Running >> 29;
    return Running;
}

} // namespace vantreo
