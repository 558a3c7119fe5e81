#pragma once

#include "components/Image32.h"

#include <string>

namespace vantreo {

// The bitmap as an uncompressed Windows BMP file of 32 bits per pixel: file
// header, 40-byte info header, then the rows bottom-up, each pixel as the bytes
// blue, green, red, 0. Raises std::length_error for a bitmap too large for the
// format's 32-bit sizes.
std::string EncodeBmp32(const TBitmap32& Bitmap);

// Writes the bitmap as a BMP file, replacing any file of that name only once
// the new one is complete; a file that holds those bytes already is left as
// it is. Raises EInOutError naming FileName and the cause.
void SaveBmp32(const TBitmap32& Bitmap, const std::string& FileName);

} // namespace vantreo
