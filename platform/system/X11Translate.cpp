/*
 * Maps X keysyms, pointer buttons and cursor pixels to virtual keys, characters, button actions
 * and two-colour bitmaps. The functions keep no state, so they can be called in any order. A key
 * press is translated along two separate paths: the virtual key comes from one of two keysyms,
 * looked up by range and then by table, while the character comes from the typed text and keysym.
 */
#include "X11Translate.h"

#include <X11/keysym.h>

#include <utility>

#include "Input.h"

namespace sys::detail {

namespace {

// The punctuation keys of a US layout, named by their home-platform codes.
constexpr WORD VK_OEM_1 = 0xBA;
constexpr WORD VK_OEM_PLUS = 0xBB;
constexpr WORD VK_OEM_COMMA = 0xBC;
constexpr WORD VK_OEM_MINUS = 0xBD;
constexpr WORD VK_OEM_PERIOD = 0xBE;
constexpr WORD VK_OEM_2 = 0xBF;
constexpr WORD VK_OEM_3 = 0xC0;
constexpr WORD VK_OEM_4 = 0xDB;
constexpr WORD VK_OEM_5 = 0xDC;
constexpr WORD VK_OEM_6 = 0xDD;
constexpr WORD VK_OEM_7 = 0xDE;

// Several keysyms may share one key (Return and keypad Enter both give VK_RETURN), so the table
// can't be inverted. Letters, digits and function keys are absent because RangeKey answers for
// them first.
constexpr std::pair<unsigned long, WORD> NamedKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},          {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},  {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},        {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},
    {XK_End, VK_END},            {XK_Home, VK_HOME},        {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},              {XK_Right, VK_RIGHT},      {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},      {XK_Delete, VK_DELETE},    {XK_Help, VK_HELP},
    {XK_Pause, VK_PAUSE},        {XK_Caps_Lock, VK_CAPITAL}, {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL}, {XK_Shift_L, VK_LSHIFT},   {XK_Shift_R, VK_RSHIFT},
    {XK_Control_L, VK_LCONTROL}, {XK_Control_R, VK_RCONTROL}, {XK_Alt_L, VK_LMENU},
    {XK_Alt_R, VK_RMENU},        {XK_ISO_Level3_Shift, VK_RMENU}, {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},       {XK_Menu, VK_APPS},        {XK_KP_Home, VK_HOME},
    {XK_KP_Up, VK_UP},           {XK_KP_Prior, VK_PRIOR},   {XK_KP_Left, VK_LEFT},
    {XK_KP_Right, VK_RIGHT},     {XK_KP_End, VK_END},       {XK_KP_Down, VK_DOWN},
    {XK_KP_Next, VK_NEXT},       {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},     {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Divide, VK_DIVIDE},   {XK_KP_Decimal, VK_DECIMAL}, {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},     {XK_comma, VK_OEM_COMMA},  {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},  {XK_slash, VK_OEM_2},      {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},  {XK_backslash, VK_OEM_5},  {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},   {XK_Meta_L, VK_LMENU},     {XK_Meta_R, VK_RMENU},
};

// Carries the offset within a run of keysyms over to the matching run of key codes: XK_c is 2 past
// XK_a and gives 'C'. Both letter cases give the same key; 0 means no run matched.
WORD RangeKey(unsigned long KeySym) {
  if (KeySym >= XK_a && KeySym <= XK_z) return static_cast<WORD>('A' + (KeySym - XK_a));
  if (KeySym >= XK_A && KeySym <= XK_Z) return static_cast<WORD>('A' + (KeySym - XK_A));
  if (KeySym >= XK_0 && KeySym <= XK_9) return static_cast<WORD>('0' + (KeySym - XK_0));
  if (KeySym >= XK_F1 && KeySym <= XK_F24) return static_cast<WORD>(VK_F1 + (KeySym - XK_F1));
  if (KeySym >= XK_KP_0 && KeySym <= XK_KP_9) return static_cast<WORD>(VK_NUMPAD0 + (KeySym - XK_KP_0));
  return 0;
}

WORD KeyOf(unsigned long KeySym) {
  if (const WORD Key = RangeKey(KeySym)) return Key;
  for (const auto& [Sym, Key] : NamedKeys) {
    if (Sym == KeySym) return Key;
  }
  return 0;
}

bool IsKeypadNumber(unsigned long KeySym) {
  return (KeySym >= XK_KP_0 && KeySym <= XK_KP_9) || KeySym == XK_KP_Decimal;
}

}  // namespace

WORD VirtualKeyFromKeySym(unsigned long Unshifted, unsigned long Typed) {
  // Under Num Lock the keypad types digits; the key then is a number key, as on the home platform.
  if (IsKeypadNumber(Typed)) return KeyOf(Typed);
  // The unmodified keysym keeps the key stable under Shift: Shift+1 on a US layout types an
  // exclamation mark, which has no entry, but XK_1 still gives '1'.
  return KeyOf(Unshifted);
}

char16_t CharacterFromKeySym(unsigned long Typed, const char* Text, size_t TextLength) {
  // Must come first: Ctrl+A may arrive as XK_a with the text 0x01, and the tests below would
  // return 'a'. The unsigned cast keeps bytes from 0x80 up from passing as negative values.
  if (TextLength == 1 && static_cast<unsigned char>(Text[0]) < 0x20) return static_cast<char16_t>(Text[0]);
  constexpr unsigned long UnicodeKeySym = 0x01000000;
  // The low 24 bits hold the code point, so 0x010020AC gives U+20AC. One above 0xFFFF doesn't fit
  // a single char16_t and ends up as 0.
  if ((Typed & 0xFF000000) == UnicodeKeySym && (Typed & 0xFFFFFF) <= 0xFFFF) {
    return static_cast<char16_t>(Typed & 0xFFFF);
  }
  // Latin-1 keysyms are their own characters.
  if ((Typed >= 0x20 && Typed <= 0x7E) || (Typed >= 0xA0 && Typed <= 0xFF)) return static_cast<char16_t>(Typed);
  if (Typed >= XK_KP_0 && Typed <= XK_KP_9) return static_cast<char16_t>(u'0' + (Typed - XK_KP_0));
  return 0;
}

PointerButtonAction PointerButtonFromX(unsigned int XButton) {
  using Kind = PointerButtonAction::Kind;
  switch (XButton) {
    case 1: return {Kind::Press, 0, 0, false};
    // X numbers the middle button 2 and the right one 3; Button has them the other way round.
    case 2: return {Kind::Press, 2, 0, false};
    case 3: return {Kind::Press, 1, 0, false};
    case 4: return {Kind::Wheel, 0, WHEEL_DELTA, false};
    case 5: return {Kind::Wheel, 0, -WHEEL_DELTA, false};
    case 6: return {Kind::Wheel, 0, -WHEEL_DELTA, true};
    case 7: return {Kind::Wheel, 0, WHEEL_DELTA, true};
    case 8: return {Kind::Press, 3, 0, false};
    case 9: return {Kind::Press, 4, 0, false};
    default: return {};
  }
}

CursorBitmaps CursorBitmapsFrom(const Surface& Image) {
  CursorBitmaps Bitmaps;
  // Rounds up to whole bytes: a width of 17 takes 3 bytes per row.
  Bitmaps.RowBytes = (Image.Width + 7) / 8;
  Bitmaps.Source.assign(static_cast<size_t>(Bitmaps.RowBytes) * Image.Height, 0);
  Bitmaps.Mask.assign(Bitmaps.Source.size(), 0);
  for (int Y = 0; Y < Image.Height; ++Y) {
    // Stride counts bytes, so the row offset is added to a char pointer before the cast to pixels.
    const auto* Row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(Image.Bits) + Y * Image.Stride);
    for (int X = 0; X < Image.Width; ++X) {
      const uint32_t P = Row[X];
      const uint32_t Alpha = P >> 24;
      // Premultiplied: compare the luminance with half the alpha instead of dividing.
      const uint32_t Luma = (((P >> 16) & 0xFF) * 299 + ((P >> 8) & 0xFF) * 587 + (P & 0xFF) * 114) / 1000;
      // Pixel X = 10 lands in byte 1 of its row, bit 2.
      const size_t At = static_cast<size_t>(Y) * Bitmaps.RowBytes + X / 8;
      const char Bit = static_cast<char>(1 << (X % 8));
      if (Alpha >= 128) Bitmaps.Mask[At] |= Bit;
      // Opaque grey 0xFF404040 has luminance 64, and 128 < 255 makes it black; half-transparent
      // white 0x80808080 gives 256 against 128 and stays white. The strict comparison leaves fully
      // transparent pixels clear.
      if (Luma * 2 < Alpha) Bitmaps.Source[At] |= Bit;
    }
  }
  return Bitmaps;
}

}  // namespace sys::detail
