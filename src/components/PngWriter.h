#pragma once

// PNG files without an image library: 8-bit RGB, the image data in stored
// (uncompressed) deflate blocks. Larger than a compressed file, but exact,
// small in code and readable by every PNG reader.

#include "components/Image32.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vantreo {

// CRC-32 of PNG chunks and zip files (polynomial 0xEDB88320), continued from Crc.
std::uint32_t Crc32(std::string_view Bytes, std::uint32_t Crc = 0);
// Adler-32 of zlib streams.
std::uint32_t Adler32(std::string_view Bytes);

// The whole file: signature, IHDR, IDAT, IEND.
std::string EncodePng(const TBitmap32& Bitmap);

// Writes the bitmap as a PNG file, replacing any earlier file whole. Raises
// EInOutError naming FileName.
void WritePng(const TBitmap32& Bitmap, const std::string& FileName);

} // namespace vantreo
