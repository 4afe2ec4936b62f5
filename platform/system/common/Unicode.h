#pragma once
// Conversions between the system's UTF-16 texts and the UTF-8 of the operating system's boundary
// (file names, environment, standard error). Both directions are total: whatever cannot be decoded
// (a stray byte, a truncated or overlong sequence, an encoded surrogate, an unpaired surrogate)
// becomes U+FFFD, one for each maximal ill-formed part, as the Unicode standard recommends.
#include <string>
#include <string_view>

#include "SysTypes.h"

namespace sys {

// UTF-16 to UTF-8; surrogate pairs become one four-byte sequence, lone surrogates U+FFFD. [any-thread]
SYS_EXPORT std::string Utf16ToUtf8(std::u16string_view Text);
// UTF-8 to UTF-16; characters past U+FFFF become surrogate pairs. [any-thread]
SYS_EXPORT std::u16string Utf8ToUtf16(std::string_view Text);
// True when Text is well-formed UTF-8 (what Utf8ToUtf16 converts without any U+FFFD of its own). [any-thread]
SYS_EXPORT bool IsValidUtf8(std::string_view Text);

}  // namespace sys
