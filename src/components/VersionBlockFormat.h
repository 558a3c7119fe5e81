#pragma once

// The layout both the block writer and the block reader follow: nodes of
// length, value length, type, UTF-16 key and value, little-endian, each part
// on a 32-bit boundary. Internal to the version component.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vantreo::version_block {

// The format's node types: a binary value or a text value.
constexpr std::uint16_t BinaryNode = 0;
constexpr std::uint16_t TextNode = 1;
// Length, value length and type precede every key.
constexpr std::size_t NodeHeaderSize = 6;

constexpr std::size_t Align4(std::size_t N) {
    return (N + 3) & ~std::size_t{3};
}

inline std::uint16_t GetU16(std::span<const std::uint8_t> B, std::size_t At) {
    return static_cast<std::uint16_t>(B[At] | (B[At + 1] << 8));
}

inline std::uint32_t GetU32(std::span<const std::uint8_t> B, std::size_t At) {
    return static_cast<std::uint32_t>(GetU16(B, At)) |
           (static_cast<std::uint32_t>(GetU16(B, At + 2)) << 16);
}

// The value at SubBlock of a block laid out here, as VerQueryValue gives it;
// false when the path leads nowhere or the block is damaged on the way.
bool QueryBlock(std::span<const std::uint8_t> Block, std::string_view SubBlock, std::string& Value);

} // namespace vantreo::version_block
