/*
 * Checks the conversions between colours, their names and their numeric text, and the resolving of
 * system colours to plain ones. A shared table is run in both directions, while aliases and other
 * number forms are only read, since writing yields one canonical form for a colour. Failed lookups
 * must leave their output arguments alone, and unreadable text must raise EConvertError.
 */
#include "Colors.h"

#include <gtest/gtest.h>

#include "SysUtils.h"

namespace {

struct TColorText {
  TColor Color;
  const char16_t* Text;
};

// Only canonical spellings belong here, because each row is both written and read. A colour
// without a name becomes $ and eight hex digits: system index 99 is 0x63, giving $80000063.
constexpr TColorText NamesAndNumbers[] = {
    {clBlack, u"clBlack"},       {clRed, u"clRed"},         {clSkyBlue, u"clSkyBlue"},
    {clMedGray, u"clMedGray"},   {clBtnFace, u"clBtnFace"}, {clWindowText, u"clWindowText"},
    {clMenuBar, u"clMenuBar"},   {clNone, u"clNone"},       {clDefault, u"clDefault"},
    {0x00123456, u"$00123456"},  {-1, u"$FFFFFFFF"},       {SystemColor(99), u"$80000063"}};

TEST(Colors, NamesAndNumbersGoBothWays) {
  for (const TColorText& Case : NamesAndNumbers) {
    EXPECT_EQ(ColorToString(Case.Color), Case.Text);
    EXPECT_EQ(StringToColor(Case.Text), Case.Color);
  }
}

TEST(Colors, AliasesAndNumbersAreRead) {
  // These rows would fail in the other direction: clLtGray reads as clSilver, which is written
  // back as clSilver. Names ignore case, and decimals reach both ends of the signed 32-bit range.
  const TColorText Cases[] = {{clRed, u"CLRED"},   {clSilver, u"clLtGray"}, {clGray, u"cldkgray"},
                              {255, u"$ff"},       {16, u"0x10"},          {255, u"255"},
                              {-1, u"-1"},         {7, u"+7"},             {INT32_MIN, u"-2147483648"},
                              {INT32_MAX, u"2147483647"}};
  for (const TColorText& Case : Cases) EXPECT_EQ(StringToColor(Case.Text), Case.Color);
  EXPECT_EQ(ColorToString(clSilver), u"clSilver");
}

TEST(Colors, BadTextRaisesConvertError) {
  // Includes values one step beyond the 32-bit limits, nine hex digits, a prefix or sign without
  // digits, and surrounding spaces, which are not trimmed.
  const char16_t* Bad[] = {u"",   u"clRedd", u"$",     u"12a", u"$123456789", u"2147483648", u"-2147483649",
                           u"0x", u"-",      u" 1",    u"1 ",  u"$G0",        u"--1",        u"cl"};
  for (const char16_t* Text : Bad) EXPECT_THROW(StringToColor(Text), EConvertError);
  // Stays empty if nothing is thrown, so the comparison at the end also catches a missing
  // exception.
  std::u16string Message;
  try {
    StringToColor(u"blue-ish");
  } catch (const EConvertError& E) {
    Message = E.Message;
  }
  EXPECT_EQ(Message, u"'blue-ish' is not a valid integer value");
}

TEST(Colors, IdentLookupsReportMisses) {
  std::u16string Ident = u"unchanged";
  EXPECT_FALSE(ColorToIdent(0x123456, Ident));
  EXPECT_EQ(Ident, u"unchanged");
  TColor Color = clAqua;
  EXPECT_FALSE(IdentToColor(u"clNothing", Color));
  EXPECT_EQ(Color, clAqua);
  EXPECT_TRUE(IdentToColor(u"clhighlight", Color));
  EXPECT_EQ(Color, clHighlight);
}

TEST(Colors, SystemColorsResolveToPlainColors) {
  // Here Color is the expected plain value of the named system colour, not the colour the name
  // stands for.
  const TColorText Cases[] = {{0xF0F0F0, u"clBtnFace"}, {0xFFFFFF, u"clWindow"}, {0x000000, u"clWindowText"},
                              {0xD77800, u"clHighlight"}, {0xFFFFFF, u"clHighlightText"},
                              {0xA0A0A0, u"clBtnShadow"}};
  for (const TColorText& Case : Cases) EXPECT_EQ(ColorToRGB(StringToColor(Case.Text)), Case.Color);
  // Every index in the system range must resolve to a value with a clear top byte; one outside it,
  // such as 200 below, falls back to black.
  for (int Index = 0; Index <= COLOR_ENDCOLORS; ++Index)
    EXPECT_EQ(ColorToRGB(SystemColor(Index)) & 0xFF000000, 0) << Index;
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);
}

TEST(Colors, PlainColorsAndMarkersPassThrough) {
  // clNone and clDefault are markers and not system colours, so they must come back as they are,
  // even though their top byte is not zero.
  for (TColor Color : {clBlack, clCream, TColor{0x00ABCDEF}, clNone, clDefault}) EXPECT_EQ(ColorToRGB(Color), Color);
}

TEST(Colors, ChannelsSitRedLowBlueHigh) {
  // Red takes the lowest byte, so the hex digits read in reverse order of the arguments.
  constexpr TColor Color = RGBToColor(0x11, 0x22, 0x33);
  static_assert(Color == 0x332211);
  EXPECT_EQ(GetRValue(Color), 0x11);
  EXPECT_EQ(GetGValue(Color), 0x22);
  EXPECT_EQ(GetBValue(Color), 0x33);
  // A system colour has the top bit set and its index below, here 15. The literal is unsigned and
  // needs the cast to compare with the signed TColor.
  EXPECT_EQ(clBtnFace, static_cast<TColor>(0x8000000F));
  EXPECT_EQ(clNone, 0x1FFFFFFF);
}

}  // namespace
