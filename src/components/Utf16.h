#pragma once

#include <string>
#include <string_view>

namespace vantreo {

// Version blocks and the Windows API hold text as UTF-16; the rest of the
// program holds UTF-8. Both directions turn what cannot be converted (a lone
// surrogate, a malformed sequence) into the replacement character, so that a
// damaged block still gives valid text.
std::string Utf16ToUtf8(std::u16string_view Units);
std::u16string Utf8ToUtf16(std::string_view Text);

} // namespace vantreo
