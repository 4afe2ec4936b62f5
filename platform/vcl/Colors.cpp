/*
 * Converts colours between their numeric value, the system colour table and text. Writing looks
 * for an exact match in ColorNames and falls back to hex; reading tries the same table and then
 * ParseInteger, so what ColorToString writes, StringToColor reads back as the same value. The
 * tables are constant and the functions keep no state, so calls may come in any order.
 */
#include "Colors.h"

#include <cstddef>
#include <optional>

#include "SysUtils.h"

namespace {

struct TColorName {
  TColor Color;
  const char16_t* Name;
};

// Identifiers in the order ColorToIdent prefers them: an alias comes after the name it repeats.
constexpr TColorName ColorNames[] = {
    {clBlack, u"clBlack"}, {clMaroon, u"clMaroon"}, {clGreen, u"clGreen"}, {clOlive, u"clOlive"},
    {clNavy, u"clNavy"}, {clPurple, u"clPurple"}, {clTeal, u"clTeal"}, {clGray, u"clGray"},
    {clSilver, u"clSilver"}, {clRed, u"clRed"}, {clLime, u"clLime"}, {clYellow, u"clYellow"},
    {clBlue, u"clBlue"}, {clFuchsia, u"clFuchsia"}, {clAqua, u"clAqua"}, {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"}, {clSkyBlue, u"clSkyBlue"}, {clCream, u"clCream"},
    {clMedGray, u"clMedGray"}, {clActiveBorder, u"clActiveBorder"}, {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"}, {clBackground, u"clBackground"}, {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"}, {clBtnShadow, u"clBtnShadow"}, {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"}, {clGrayText, u"clGrayText"}, {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"}, {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"}, {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"}, {clInfoText, u"clInfoText"}, {clMenu, u"clMenu"}, {clMenuText, u"clMenuText"},
    {clScrollBar, u"clScrollBar"}, {cl3DDkShadow, u"cl3DDkShadow"}, {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"}, {clWindowFrame, u"clWindowFrame"}, {clWindowText, u"clWindowText"},
    {clHotLight, u"clHotLight"}, {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"}, {clMenuHighlight, u"clMenuHighlight"},
    {clMenuBar, u"clMenuBar"}, {clNone, u"clNone"}, {clDefault, u"clDefault"},
    {clLtGray, u"clLtGray"}, {clDkGray, u"clDkGray"}};

// Our stand-in for the system colour scheme, by COLOR_ index (0x00BBGGRR).
constexpr TColor SystemColors[COLOR_ENDCOLORS + 1] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000,
    0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000,
    0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933,
    0xF0F0F0};

// Folds ASCII letters only, which is enough for the identifiers in the table and for hex digits.
char16_t Lower(char16_t C) { return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C - u'A' + u'a') : C; }

bool SameText(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (Lower(A[I]) != Lower(B[I])) return false;
  return true;
}

// 99 lies above both bases in use, so the caller's single test against Base rejects non-digits
// too: 'a' gives 10, which fails in decimal and passes in hex.
int DigitValue(char16_t C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  C = Lower(C);
  return C >= u'a' && C <= u'f' ? C - u'a' + 10 : 99;
}

// Digits of Base only, no more than Limit; nothing on an empty text, a bad digit or an overflow.
std::optional<uint32_t> ParseDigits(std::u16string_view Digits, uint32_t Base, uint64_t Limit) {
  if (Digits.empty()) return std::nullopt;
  uint64_t Value = 0;
  for (char16_t C : Digits) {
    const int Digit = DigitValue(C);
    if (Digit >= static_cast<int>(Base)) return std::nullopt;
    Value = Value * Base + static_cast<uint64_t>(Digit);
    // Tested after each digit, so Value is at most 32 bits wide before the next multiplication and
    // the 64-bit sum cannot wrap, however long the text is.
    if (Value > Limit) return std::nullopt;
  }
  return static_cast<uint32_t>(Value);
}

// Hex takes all 32 bits (as "$FFFFFFFF" = -1); decimal stays within the signed range.
std::optional<TColor> ParseInteger(std::u16string_view S) {
  const bool Negative = !S.empty() && S[0] == u'-';
  if (!S.empty() && (S[0] == u'-' || S[0] == u'+')) S.remove_prefix(1);
  // A negative decimal may go one further than a positive one: "-2147483648" is accepted,
  // "2147483648" is not.
  std::optional<uint32_t> Value;
  if (!S.empty() && S[0] == u'$')
    Value = ParseDigits(S.substr(1), 16, 0xFFFFFFFFu);
  else if (S.size() > 1 && S[0] == u'0' && Lower(S[1]) == u'x')
    Value = ParseDigits(S.substr(2), 16, 0xFFFFFFFFu);
  else
    Value = ParseDigits(S, 10, Negative ? 0x80000000u : 0x7FFFFFFFu);
  if (!Value) return std::nullopt;
  // Negated as unsigned, where wrapping is defined: 0x80000000 stays 0x80000000 and becomes the
  // lowest TColor. The sign applies to hex as well, so "-$10" gives -16.
  return static_cast<TColor>(Negative ? 0u - *Value : *Value);
}

}  // namespace

TColor ColorToRGB(TColor Color) {
  // The high bit is the sign bit, so plain colours, clNone and clDefault all pass through here.
  if (Color >= 0) return Color;
  // clWindow is 0x80000005: index 5, which the table resolves to 0xFFFFFF.
  const uint32_t Index = static_cast<uint32_t>(Color) & 0xFFu;
  return Index <= COLOR_ENDCOLORS ? SystemColors[Index] : clBlack;
}

bool ColorToIdent(TColor Color, std::u16string& Ident) {
  // The first match wins and system colours are not resolved: the value of clLtGray comes out as
  // "clSilver", and clWindow keeps its own name though it looks like clWhite.
  for (const TColorName& Entry : ColorNames)
    if (Entry.Color == Color) {
      Ident = Entry.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const std::u16string& Ident, TColor& Color) {
  for (const TColorName& Entry : ColorNames)
    if (SameText(Ident, Entry.Name)) {
      Color = Entry.Color;
      return true;
    }
  return false;
}

std::u16string ColorToString(TColor Color) {
  std::u16string Text;
  if (ColorToIdent(Color, Text)) return Text;
  Text = u"$";
  // Runs from the top four bits down and keeps leading zeros: 0x123456 gives "$00123456".
  for (int Shift = 28; Shift >= 0; Shift -= 4)
    Text += u"0123456789ABCDEF"[(static_cast<uint32_t>(Color) >> Shift) & 0xFu];
  return Text;
}

TColor StringToColor(const std::u16string& S) {
  TColor Color = clBlack;
  if (IdentToColor(S, Color)) return Color;
  if (const std::optional<TColor> Value = ParseInteger(S)) return *Value;
  // An empty text ends here too, as it matches no name and has no digits.
  throw EConvertError(u"'" + S + u"' is not a valid integer value");
}
