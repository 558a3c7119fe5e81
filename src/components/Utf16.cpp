/*
 * Converts between UTF-16 code units and UTF-8 bytes, each direction in one pass over its input
 * with no shared state. Malformed input never stops a conversion: an unpaired surrogate, or a bad
 * or cut-off UTF-8 sequence, becomes U+FFFD and the scan goes on. AppendUtf8 writes the one to
 * four bytes of a single code point.
 */
#include "components/Utf16.h"

#include <array>

namespace vantreo {

namespace {

void AppendUtf8(std::string& Out, char32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

constexpr char32_t ReplacementCharacter = 0xFFFD;

} // namespace

std::string Utf16ToUtf8(std::u16string_view Units) {
    std::string Out;
    for (std::size_t I = 0; I < Units.size(); ++I) {
        const char32_t C = Units[I];
        // A high surrogate followed by a low one forms one code point; D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 &&
            Units[I + 1] <= 0xDFFF) {
            AppendUtf8(Out, 0x10000 + ((C - 0xD800) << 10) + (Units[I + 1] - 0xDC00));
            ++I;
        } else if (C >= 0xD800 && C <= 0xDFFF) {
            AppendUtf8(Out, ReplacementCharacter);
        } else {
            AppendUtf8(Out, C);
        }
    }
    return Out;
}

std::u16string Utf8ToUtf16(std::string_view Text) {
    std::u16string Out;
    std::size_t I = 0;
    while (I < Text.size()) {
        const auto Lead = static_cast<unsigned char>(Text[I]);
        // Zero marks a continuation byte, or a byte that starts no UTF-8 sequence.
        const std::size_t Length = Lead < 0x80           ? 1
                                   : (Lead >> 5) == 0x6  ? 2
                                   : (Lead >> 4) == 0xE  ? 3
                                   : (Lead >> 3) == 0x1E ? 4
                                                         : 0;
        char32_t C = ReplacementCharacter;
        // On any failure only the lead byte is used up, so the bytes after it are tried as starts
        // of their own.
        std::size_t Used = 1;
        if (Length == 1) {
            C = Lead;
        } else if (Length > 1 && I + Length <= Text.size()) {
            // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
            // four.
            char32_t Value = Lead & (0x7F >> Length);
            bool Ok = true;
            for (std::size_t K = 1; K < Length && Ok; ++K) {
                const auto Next = static_cast<unsigned char>(Text[I + K]);
                Ok = (Next & 0xC0) == 0x80;
                Value = (Value << 6) | (Next & 0x3F);
            }
            constexpr std::array<char32_t, 5> Smallest = {0, 0, 0x80, 0x800, 0x10000};
            // Rejects overlong forms such as C0 80, values past U+10FFFF and encoded surrogates.
            if (Ok && Value >= Smallest[Length] && Value <= 0x10FFFF &&
                (Value < 0xD800 || Value > 0xDFFF)) {
                C = Value;
                Used = Length;
            }
        }
        // Splits into a surrogate pair; 0x1F600 gives D83D DE00.
        if (C >= 0x10000) {
            Out += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
            Out += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
        } else {
            Out += static_cast<char16_t>(C);
        }
        I += Used;
    }
    return Out;
}

} // namespace vantreo
