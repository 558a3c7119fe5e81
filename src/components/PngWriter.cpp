/*
 * Builds a complete PNG image in memory and writes it to a file. EncodePng writes the signature
 * and an IHDR with the bitmap's size, then one line of bytes per row: a filter byte of 0 followed
 * by three bytes per pixel. ZlibStored wraps those lines as a zlib stream without compressing
 * them. AppendChunk adds each chunk's length, type, data and CRC. WritePng passes the finished
 * bytes to WriteFileAtomically.
 */
#include "components/PngWriter.h"

#include "components/Paths.h"

#include <algorithm>
#include <array>

namespace vantreo {

namespace {

// Each entry is the reflected CRC-32 of one byte value. The table is built at compile time, so
// Crc32 only looks values up.
constexpr std::array<std::uint32_t, 256> CrcTable() {
    std::array<std::uint32_t, 256> Table{};
    for (std::uint32_t N = 0; N < 256; ++N) {
        std::uint32_t C = N;
        for (int K = 0; K < 8; ++K)
            C = (C & 1u) ? 0xEDB88320u ^ (C >> 1) : C >> 1;
        Table[N] = C;
    }
    return Table;
}

constexpr std::array<std::uint32_t, 256> CrcTableValues = CrcTable();

void AppendBigEndian(std::string& Out, std::uint32_t Value) {
    Out += static_cast<char>(Value >> 24);
    Out += static_cast<char>(Value >> 16);
    Out += static_cast<char>(Value >> 8);
    Out += static_cast<char>(Value);
}

void AppendChunk(std::string& Out, std::string_view Type, std::string_view Data) {
    AppendBigEndian(Out, static_cast<std::uint32_t>(Data.size()));
    // The chunk CRC covers the type and data but not the length, so it starts here.
    const std::size_t Start = Out.size();
    Out += Type;
    Out += Data;
    AppendBigEndian(Out, Crc32(std::string_view(Out).substr(Start)));
}

// The largest stored deflate block.
constexpr std::size_t StoredBlockMax = 65535;

std::string ZlibStored(std::string_view Data) {
    std::string Out;
    // Each stored block adds 5 header bytes, and the 16 leaves room for the zlib header, the
    // trailer and the final block.
    Out.reserve(Data.size() + Data.size() / StoredBlockMax * 5 + 16);
    // Deflate with a 32 KiB window, no dictionary; the check bits make the
    // header a multiple of 31.
    Out += static_cast<char>(0x78);
    Out += static_cast<char>(0x01);
    std::size_t Pos = 0;
    // A do-while still emits one empty final block for empty data. For 70000 bytes it writes a
    // 65535-byte block and then a final block of 4465 bytes.
    do {
        const std::size_t Length = std::min(StoredBlockMax, Data.size() - Pos);
        const bool Final = Pos + Length == Data.size();
        Out += static_cast<char>(Final ? 1 : 0);
        Out += static_cast<char>(Length & 0xFF);
        Out += static_cast<char>(Length >> 8);
        // NLEN, the one's complement of the length, is written little-endian as the length is.
        Out += static_cast<char>(~Length & 0xFF);
        Out += static_cast<char>((~Length >> 8) & 0xFF);
        Out += Data.substr(Pos, Length);
        Pos += Length;
    } while (Pos < Data.size());
    // The trailer is the Adler-32 of the uncompressed data, written big-endian.
    AppendBigEndian(Out, Adler32(Data));
    return Out;
}

} // namespace

std::uint32_t Crc32(std::string_view Bytes, std::uint32_t Crc) {
    // Inverting on entry and exit lets a caller continue a checksum: Crc32(b, Crc32(a)) equals the
    // CRC of a followed by b.
    Crc = ~Crc;
    for (const char B : Bytes)
        Crc = CrcTableValues[(Crc ^ static_cast<unsigned char>(B)) & 0xFFu] ^ (Crc >> 8);
    return ~Crc;
}

std::uint32_t Adler32(std::string_view Bytes) {
    constexpr std::uint32_t Mod = 65521;
    std::uint32_t A = 1;
    std::uint32_t B = 0;
    // 5552 bytes is the most that can be summed before B may overflow.
    for (std::size_t Pos = 0; Pos < Bytes.size(); Pos += 5552) {
        const std::size_t End = std::min(Bytes.size(), Pos + 5552);
        for (std::size_t I = Pos; I < End; ++I) {
            A += static_cast<unsigned char>(Bytes[I]);
            B += A;
        }
        A %= Mod;
        B %= Mod;
    }
    // Empty input gives 1.
    return (B << 16) | A;
}

std::string EncodePng(const TBitmap32& Bitmap) {
    std::string Out = "\x89PNG\r\n\x1a\n";
    std::string Header;
    AppendBigEndian(Header, static_cast<std::uint32_t>(Bitmap.Width()));
    AppendBigEndian(Header, static_cast<std::uint32_t>(Bitmap.Height()));
    // 8 bits per sample, colour type 2 (RGB), deflate, adaptive filters, no interlace.
    Header += std::string("\x08\x02\x00\x00\x00", 5);
    AppendChunk(Out, "IHDR", Header);

    std::string Raw;
    Raw.reserve(static_cast<std::size_t>(Bitmap.Height()) *
                (1 + 3 * static_cast<std::size_t>(Bitmap.Width())));
    for (int Y = 0; Y < Bitmap.Height(); ++Y) {
        Raw += '\0'; // no filter
        const TPixel* Row = Bitmap.GetScanline(Y);
        for (int X = 0; X < Bitmap.Width(); ++X) {
            // Bits 16 to 23 become red, then green and blue. Bits above 23 are not written.
            Raw += static_cast<char>((Row[X].Value >> 16) & 0xFFu);
            Raw += static_cast<char>((Row[X].Value >> 8) & 0xFFu);
            Raw += static_cast<char>(Row[X].Value & 0xFFu);
        }
    }
    AppendChunk(Out, "IDAT", ZlibStored(Raw));
    AppendChunk(Out, "IEND", {});
    return Out;
}

void WritePng(const TBitmap32& Bitmap, const std::string& FileName) {
    WriteFileAtomically(FileName, EncodePng(Bitmap));
}

} // namespace vantreo
