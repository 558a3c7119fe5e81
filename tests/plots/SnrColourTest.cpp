/*
 * Checks the mapping from SNR to a packed pixel colour, and the conversions between that pixel
 * layout and canvas colours. SnrColour is probed at both edges of each band and at the int32
 * extremes. SwapRedBlue is checked to exchange the low and high bytes, to drop the top byte and to
 * undo itself. PackColour is checked to put its first argument in the lowest byte.
 */
#include "plots/SnrColour.h"

#include "components/Canvas.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

// Bands are five dB wide from 15 to 39, then white from 40 through 99. Below 15, and from 100 on,
// the pixel is zero, including at both int32 extremes.
TEST(SnrColour, BandsAndTheirBoundaries) {
    const struct {
        std::int32_t Snr;
        std::uint32_t Pixel;
    } Cases[] = {
        {-5, 0},         {0, 0},         {14, 0},
        {15, 0x0000CC},  {19, 0x0000CC}, {20, 0x006699},
        {24, 0x006699},  {25, 0x009900}, {29, 0x009900},
        {30, 0xCCCC66},  {34, 0xCCCC66}, {35, 0xFFFF99},
        {39, 0xFFFF99},  {40, 0xFFFFFF}, {58, 0xFFFFFF},
        {99, 0xFFFFFF},  {100, 0},       {-2147483647 - 1, 0},
        {2147483647, 0},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(SnrColour(C.Snr).Value, C.Pixel) << C.Snr;
}

TEST(SnrColour, SwapRedBlueGivesTheCanvasColourThatLooksTheSame) {
    const std::pair<std::uint32_t, std::uint32_t> Cases[] = {
        {0x000000CC, 0x00CC0000}, {0x00006699, 0x00996600}, {0x00009900, 0x00009900},
        {0x00CCCC66, 0x0066CCCC}, {0x00FFFF99, 0x0099FFFF}, {0x00FFFFFF, 0x00FFFFFF},
        {0xFF123456, 0x00563412}, // the top byte is dropped
    };
    for (const auto& [Pixel, Canvas] : Cases) {
        EXPECT_EQ(SwapRedBlue(TPixel{Pixel}).Value, Canvas) << std::hex << Pixel;
        // Drawing with the swapped colour stores the pixel value back.
        EXPECT_EQ(PixelOf(SwapRedBlue(TPixel{Pixel})).Value, Pixel & 0x00FFFFFF)
            << std::hex << Pixel;
    }
    // Swapping twice returns any 24-bit value, e.g. 0x010203 becomes 0x030201 and then 0x010203
    // again.
    for (const std::uint32_t V : {0x0u, 0x010203u, 0x00ABCDEFu, 0x00FFFFFFu})
        EXPECT_EQ(SwapRedBlue(TPixel{SwapRedBlue(TPixel{V}).Value}).Value, V) << std::hex << V;
}

TEST(SnrColour, PackColourPutsTheFirstByteLowest) {
    EXPECT_EQ(PackColour(1, 2, 3), 0x00030201u);
    EXPECT_EQ(PackColour(0xFF, 0xFF, 0xFF), 0x00FFFFFFu);
    EXPECT_EQ(PackColour(0, 0, 0), 0u);
}

TEST(SnrColour, DullYellowShowsAsRed204Green204Blue102) {
    const std::uint32_t V = SnrColour(32).Value;
    EXPECT_EQ((V >> 16) & 0xFF, 204u); // red
    EXPECT_EQ((V >> 8) & 0xFF, 204u);  // green
    EXPECT_EQ(V & 0xFF, 102u);         // blue
    // After the swap, red moves to the low byte and the blue of 102 moves up to bits 16 to 23.
    const std::uint32_t C = SwapRedBlue(SnrColour(32)).Value;
    EXPECT_EQ(C & 0xFF, 204u); // red, low in a canvas colour
    EXPECT_EQ((C >> 16) & 0xFF, 102u);
}

} // namespace
} // namespace vantreo
