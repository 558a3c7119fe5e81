/*
 * Builds a version block in memory. TBlockWriter appends little-endian values to one growing byte
 * vector. PutNode writes a node's header with a placeholder length, runs a callback that appends
 * the value and nested nodes, and then patches the length. BuildVersionBlock nests these calls in
 * the order root, StringFileInfo with its tables and strings, then VarFileInfo, leaving out either
 * branch when its list is empty.
 */
#include "components/Errors.h"
#include "components/Utf16.h"
#include "components/VersionBlock.h"
#include "components/VersionBlockFormat.h"

#include <utility>

namespace vantreo {

using namespace version_block;

namespace {

class TBlockWriter {
public:
    void PutU16(std::uint16_t V) {
        FBytes.push_back(static_cast<std::uint8_t>(V & 0xFF));
        FBytes.push_back(static_cast<std::uint8_t>(V >> 8));
    }
    void PutU32(std::uint32_t V) {
        PutU16(static_cast<std::uint16_t>(V & 0xFFFF));
        PutU16(static_cast<std::uint16_t>(V >> 16));
    }
    void PutText(std::u16string_view Units) {
        for (const char16_t U : Units)
            PutU16(U);
        PutU16(0);
    }
    // A node pads before it starts, so the padding after its last part counts toward the parent's
    // length, not its own.
    void Align() { FBytes.resize(Align4(FBytes.size()), 0); }

    // One node: header, key, then what Body appends (its value and children).
    // The length counts up to the end of the last part, without trailing padding.
    template <typename TBody>
    void PutNode(std::string_view Key, std::size_t ValueLength, std::uint16_t Type, TBody&& Body) {
        Align();
        // An index, not a pointer, since nested PutNode calls in Body may grow and move the
        // vector.
        const std::size_t Start = FBytes.size();
        PutU16(0);
        PutU16(Checked(ValueLength, Key));
        PutU16(Type);
        PutText(Utf8ToUtf16(Key));
        Align();
        Body();
        // Example: key Version with value 1.0 takes 6 header bytes, 16 key bytes padded to 24, and
        // 8 value bytes, so the length is 32.
        const std::uint16_t Length = Checked(FBytes.size() - Start, Key);
        FBytes[Start] = static_cast<std::uint8_t>(Length & 0xFF);
        FBytes[Start + 1] = static_cast<std::uint8_t>(Length >> 8);
    }

    TVersionBlock Take() { return std::move(FBytes); }

private:
    // Both value and node lengths pass through here, so a table whose nested nodes add up past
    // 65535 throws as well as a single long string.
    static std::uint16_t Checked(std::size_t Length, std::string_view Key) {
        if (Length > 0xFFFF)
            throw EVantreoError(
                {}, 0, "the version entry \"" + std::string(Key) + "\" is longer than 65535 bytes");
        return static_cast<std::uint16_t>(Length);
    }

    TVersionBlock FBytes;
};

void PutFixedInfo(TBlockWriter& W, const TFixedFileInfo& F) {
    for (const std::uint32_t V :
         {F.dwSignature, F.dwStrucVersion, F.dwFileVersionMS, F.dwFileVersionLS,
          F.dwProductVersionMS, F.dwProductVersionLS, F.dwFileFlagsMask, F.dwFileFlags, F.dwFileOS,
          F.dwFileType, F.dwFileSubtype, F.dwFileDateMS, F.dwFileDateLS})
        W.PutU32(V);
}

} // namespace

TVersionBlock BuildVersionBlock(const TVersionBlockContents& Contents) {
    TBlockWriter W;
    const std::size_t FixedSize = Contents.FixedInfo ? FixedFileInfoSize : 0;
    W.PutNode("VS_VERSION_INFO", FixedSize, BinaryNode, [&] {
        if (Contents.FixedInfo)
            PutFixedInfo(W, *Contents.FixedInfo);
        if (!Contents.StringTables.empty()) {
            W.PutNode("StringFileInfo", 0, TextNode, [&] {
                for (const TVersionStringTable& Table : Contents.StringTables)
                    W.PutNode(Table.Key, 0, TextNode, [&] {
                        for (const TVersionString& S : Table.Strings) {
                            const std::u16string Value = Utf8ToUtf16(S.Value);
                            // Text value lengths count 16-bit units including the terminating
                            // zero, so "1.0" declares 4.
                            W.PutNode(S.Key, Value.size() + 1, TextNode, [&] { W.PutText(Value); });
                        }
                    });
            });
        }
        if (!Contents.Translations.empty()) {
            W.PutNode("VarFileInfo", 0, TextNode, [&] {
                // This binary value length counts bytes instead: 4 per entry.
                W.PutNode("Translation", Contents.Translations.size() * 4, BinaryNode, [&] {
                    for (const TVersionTranslation& T : Contents.Translations) {
                        W.PutU16(T.Language);
                        W.PutU16(T.CodePage);
                    }
                });
            });
        }
    });
    return W.Take();
}

} // namespace vantreo
