/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions. A table feeds well-formed
 * and ill-formed bytes to the decoder and to the validator, which must agree on what is valid. The
 * encoder is tried with lone surrogates, and a round trip then covers every code point that UTF-8
 * can carry.
 */
#include "Unicode.h"

#include <gtest/gtest.h>

namespace {

using sys::Utf16ToUtf8;
using sys::Utf8ToUtf16;

// Name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Utf8Case {
  const char* Name;
  std::string Bytes;
  std::u16string Expected;
  bool Valid;
};

// Each ill-formed part is one U+FFFD, and the byte that ends it starts the next character.
const Utf8Case Utf8Cases[] = {
    {"Ascii", "Abc", u"Abc", true},
    {"TwoThreeFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600", true},
    {"EmbeddedZero", std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
    {"StrayContinuation", "a\x80z", u"a\uFFFDz", false},
    {"ForbiddenByte", "\xFF", u"\uFFFD", false},
    {"OverlongTwoBytes", "\xC0\x80", u"\uFFFD\uFFFD", false},
    {"OverlongThreeBytes", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD", false},
    {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
    {"PastU10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"TruncatedAtEnd", "x\xE2\x82", u"x\uFFFD", false},
    {"TruncatedBeforeAscii", "\xE2\x82" "A", u"\uFFFDA", false},
    {"TruncatedFourBytes", "\xF0\x9F\x98", u"\uFFFD", false},
};

class Utf8Decoding : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, GivesTheCharactersOrReplacements) {
  const Utf8Case& C = GetParam();
  EXPECT_EQ(Utf8ToUtf16(C.Bytes), C.Expected);
  EXPECT_EQ(sys::IsValidUtf8(C.Bytes), C.Valid);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Decoding, testing::ValuesIn(Utf8Cases),
                         [](const testing::TestParamInfo<Utf8Case>& Info) { return std::string(Info.param.Name); });

TEST(Utf16Encoding, LoneSurrogatesBecomeReplacements) {
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
  // The third string is a pair in the wrong order, so neither half finds its partner and two
  // replacements come out.
  const std::u16string Lone[] = {std::u16string(1, 0xD800), std::u16string(1, 0xDC00),
                                 std::u16string{0xDC00, 0xD800}, std::u16string{u'a', 0xD83D}};
  EXPECT_EQ(Utf16ToUtf8(Lone[0]), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(Lone[1]), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(Lone[2]), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(Lone[3]), "a\xEF\xBF\xBD");
}

TEST(Utf16Encoding, EveryCodePointSurvivesTheRoundTrip) {
  std::u16string All;
  for (char32_t C = 0; C <= 0x10FFFF; ++C) {
    // Surrogates are not characters; they would come back as U+FFFD and spoil the comparison.
    if (C >= 0xD800 && C <= 0xDFFF) continue;
    if (C < 0x10000) {
      All += static_cast<char16_t>(C);
    } else {
      // U+1F600 less 0x10000 is 0xF600: the top ten bits, 0x3D, give 0xD83D and the low ten,
      // 0x200, give 0xDE00.
      All += static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10));
      All += static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF));
    }
  }
  const std::string Bytes = Utf16ToUtf8(All);
  EXPECT_TRUE(sys::IsValidUtf8(Bytes));
  EXPECT_EQ(Utf8ToUtf16(Bytes), All);
  // One byte up to U+007F, two up to U+07FF, three up to U+FFFF without the 0x800 surrogates, and
  // four beyond.
  EXPECT_EQ(Bytes.size(), 0x80u * 1 + 0x780u * 2 + (0x10000u - 0x800u - 0x800u) * 3 + 0x100000u * 4);
}

}  // namespace
