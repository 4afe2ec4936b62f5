/*
 * Converts text by going through single code points: a decoding step yields one character, and an
 * appending step writes it in the other encoding. Bad input never stops a conversion, since the
 * decoder hands back U+FFFD and still moves on. The validity check runs the same decoder and looks
 * at its flag instead of its result.
 */
#include "Unicode.h"

namespace sys {

namespace {

constexpr char32_t Replacement = 0xFFFD;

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

void AppendUtf16(std::u16string& Out, char32_t C) {
  if (C < 0x10000) {
    Out += static_cast<char16_t>(C);
  } else {
    // The offset leaves 20 bits, ten for each half: U+1F600 gives 0xF600, so 0xD800 + 0x3D =
    // 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    C -= 0x10000;
    Out += static_cast<char16_t>(0xD800 + (C >> 10));
    Out += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
  }
}

// Decodes one character at Text[Pos] and moves Pos past it. An ill-formed part yields U+FFFD and
// Pos stops at the first byte that cannot continue it, so that byte starts the next character.
// The bounds of the second byte exclude overlong forms, surrogates and values past U+10FFFF.
char32_t DecodeUtf8(std::string_view Text, size_t& Pos, bool& Valid) {
  // Needs Pos < Text.size(). The lead byte is consumed even when it is bad, so callers' loops
  // always advance.
  const auto Lead = static_cast<unsigned char>(Text[Pos++]);
  Valid = true;
  if (Lead < 0x80) return Lead;
  int Needed = 0;
  char32_t C = 0;
  unsigned char Low = 0x80, High = 0xBF;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Needed = 1;
    C = Lead & 0x1F;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Needed = 2;
    C = Lead & 0x0F;
    // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F would
    // give a surrogate.
    if (Lead == 0xE0) Low = 0xA0;
    if (Lead == 0xED) High = 0x9F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Needed = 3;
    C = Lead & 0x07;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F;
  } else {
    // Bytes 80 to C1 and F5 to FF cannot start a character.
    Valid = false;
    return Replacement;
  }
  for (int I = 0; I < Needed; ++I) {
    if (Pos >= Text.size()) {
      Valid = false;
      return Replacement;
    }
    const auto Byte = static_cast<unsigned char>(Text[Pos]);
    if (Byte < Low || Byte > High) {
      Valid = false;
      return Replacement;
    }
    // The narrowed bounds hold for the second byte only; later ones may be anything from 80 to BF.
    Low = 0x80;
    High = 0xBF;
    // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    C = (C << 6) | (Byte & 0x3F);
    ++Pos;
  }
  return C;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    char32_t C = Text[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
      // Skips the low half, which is already part of C.
      ++I;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      C = Replacement;
    }
    AppendUtf8(Out, C);
  }
  return Out;
}

std::u16string Utf8ToUtf16(std::string_view Text) {
  std::u16string Out;
  Out.reserve(Text.size());
  size_t Pos = 0;
  bool Valid = true;
  while (Pos < Text.size()) AppendUtf16(Out, DecodeUtf8(Text, Pos, Valid));
  return Out;
}

bool IsValidUtf8(std::string_view Text) {
  size_t Pos = 0;
  bool Valid = true;
  while (Pos < Text.size()) {
    DecodeUtf8(Text, Pos, Valid);
    // Tests the flag and not the character, because a properly encoded U+FFFD in the input is
    // valid.
    if (!Valid) return false;
  }
  return true;
}

}  // namespace sys
