#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// The fixed part of a version block (VS_FIXEDFILEINFO), field for field.
struct TFixedFileInfo {
    std::uint32_t dwSignature = 0xFEEF04BD;
    std::uint32_t dwStrucVersion = 0x00010000;
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
    std::uint32_t dwFileFlagsMask = 0;
    std::uint32_t dwFileFlags = 0;
    std::uint32_t dwFileOS = 0;
    std::uint32_t dwFileType = 0;
    std::uint32_t dwFileSubtype = 0;
    std::uint32_t dwFileDateMS = 0;
    std::uint32_t dwFileDateLS = 0;
};

constexpr std::uint32_t FixedFileInfoSignature = 0xFEEF04BD;
// Thirteen little-endian 32-bit fields.
constexpr std::size_t FixedFileInfoSize = 52;

// One entry of the translation table: a language and a code page.
struct TVersionTranslation {
    std::uint16_t Language = 0;
    std::uint16_t CodePage = 0;
};

struct TVersionString {
    std::string Key;
    std::string Value;
};

// A string table, keyed by its translation ("080904E4").
struct TVersionStringTable {
    std::string Key;
    std::vector<TVersionString> Strings;
};

// Everything a version block holds. Without a fixed part the root carries no
// value; without translations the block has no translation table; texts are UTF-8.
struct TVersionBlockContents {
    std::optional<TFixedFileInfo> FixedInfo;
    std::vector<TVersionTranslation> Translations;
    std::vector<TVersionStringTable> StringTables;
};

using TVersionBlock = std::vector<std::uint8_t>;

// Lays out a VS_VERSIONINFO block as Windows resources hold it: nodes of
// length, value length, type, UTF-16 key and value, each part on a 32-bit
// boundary. Raises EVantreoError when the contents do not fit the format's
// 16-bit lengths.
TVersionBlock BuildVersionBlock(const TVersionBlockContents& Contents);

// The fixed part from the bytes a query of "\" gives; none when they are too
// short or lack the signature.
std::optional<TFixedFileInfo> DecodeFixedFileInfo(std::span<const std::uint8_t> Bytes);

// The entries of a translation table from the bytes its query gives; a
// trailing partial entry is ignored.
std::vector<TVersionTranslation> DecodeTranslations(std::span<const std::uint8_t> Bytes);

// The ELF section that carries the block in executables of this project.
constexpr std::string_view VersionSectionName = ".vantreo_version";

// The platform's version functions. On Windows they call the system; elsewhere
// they read the block from the named ELF section of the file. Any file, also a
// truncated or hostile one, gives size 0 rather than a failure.
std::uint32_t GetFileVersionInfoSize(const std::string& FileName);
// Copies the block into Block (at most its size); false when there is none.
bool GetFileVersionInfo(const std::string& FileName, std::span<std::uint8_t> Block);
// Looks up "\" (the fixed part), "\VarFileInfo\Translation" (the table) or
// "\StringFileInfo\<translation>\<key>" (a string, given as UTF-8 without its
// terminating zero). Binary values come back as their raw bytes.
bool VerQueryValue(std::span<const std::uint8_t> Block, std::string_view SubBlock,
                   std::string& Value);

// Whether the code runs inside a library loaded by another program, and that
// library's file name.
bool RunningModuleIsLibrary();
std::string RunningModuleFileName();

} // namespace vantreo
