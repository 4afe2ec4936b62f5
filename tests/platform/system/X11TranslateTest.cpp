#include "X11Translate.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "Input.h"

namespace sys::detail {
namespace {

struct KeyCase {
  unsigned long Unshifted;
  unsigned long Typed;
  WORD Expected;
};

TEST(X11Translate, KeysBecomeTheirVirtualKeys) {
  const KeyCase Cases[] = {
      {XK_a, XK_A, 'A'},                       // shifted letters are the same key
      {XK_q, XK_q, 'Q'},
      {XK_z, XK_z, 'Z'},
      {XK_1, XK_exclam, '1'},
      {XK_F1, XK_F1, VK_F1},
      {XK_F12, XK_F12, VK_F12},
      {XK_Return, XK_Return, VK_RETURN},
      {XK_Escape, XK_Escape, VK_ESCAPE},
      {XK_BackSpace, XK_BackSpace, VK_BACK},
      {XK_Tab, XK_ISO_Left_Tab, VK_TAB},
      {XK_Left, XK_Left, VK_LEFT},
      {XK_Next, XK_Next, VK_NEXT},
      {XK_Delete, XK_Delete, VK_DELETE},
      {XK_Control_L, XK_Control_L, VK_LCONTROL},  // the sides stay apart
      {XK_Control_R, XK_Control_R, VK_RCONTROL},
      {XK_Shift_L, XK_Shift_L, VK_LSHIFT},
      {XK_Shift_R, XK_Shift_R, VK_RSHIFT},
      {XK_Alt_L, XK_Alt_L, VK_LMENU},
      {XK_ISO_Level3_Shift, XK_ISO_Level3_Shift, VK_RMENU},
      {XK_KP_Home, XK_KP_7, VK_NUMPAD0 + 7},    // Num Lock on: a digit
      {XK_KP_Home, XK_KP_Home, VK_HOME},        // Num Lock off: the arrow block
      {XK_KP_Add, XK_KP_Add, VK_ADD},
      {XK_comma, XK_less, 0xBC},
      {XK_bracketleft, XK_braceleft, 0xDB},
      {XK_udiaeresis, XK_Udiaeresis, 0},        // no key of its own
      {0, 0, 0},                                 // no keysym
  };
  for (const KeyCase& Case : Cases) {
    EXPECT_EQ(VirtualKeyFromKeySym(Case.Unshifted, Case.Typed), Case.Expected) << std::hex << Case.Unshifted;
  }
}

struct CharacterCase {
  unsigned long Typed;
  const char* Text;
  char16_t Expected;
};

TEST(X11Translate, KeysTypeTheCharacterOfTheirKeySym) {
  const CharacterCase Cases[] = {
      {XK_a, "a", u'a'},
      {XK_A, "A", u'A'},
      {XK_udiaeresis, "\xFC", u'\u00FC'},       // Latin-1 keysyms are their characters
      {0x010020AC, "", u'\u20AC'},              // Unicode keysyms: the euro sign
      {XK_KP_5, "5", u'5'},
      {XK_Return, "\r", u'\r'},
      {XK_BackSpace, "\b", u'\b'},
      {XK_Escape, "\x1B", u'\x1B'},
      {XK_c, "\x03", u'\x03'},                  // Ctrl+C types the control character
      {XK_Left, "", 0},
      {XK_Shift_L, "", 0},
      {XK_Delete, "\x7F", 0},
  };
  for (const CharacterCase& Case : Cases) {
    EXPECT_EQ(CharacterFromKeySym(Case.Typed, Case.Text, std::char_traits<char>::length(Case.Text)),
              Case.Expected)
        << std::hex << Case.Typed;
  }
}

TEST(X11Translate, PointerButtonsPressWheelOrDoNothing) {
  using Kind = PointerButtonAction::Kind;
  const PointerButtonAction Expected[] = {
      {},                                        // 0: no button
      {Kind::Press, 0, 0, false},                // 1 left
      {Kind::Press, 2, 0, false},                // 2 middle
      {Kind::Press, 1, 0, false},                // 3 right
      {Kind::Wheel, 0, WHEEL_DELTA, false},      // 4 up, away from the user
      {Kind::Wheel, 0, -WHEEL_DELTA, false},     // 5 down
      {Kind::Wheel, 0, -WHEEL_DELTA, true},      // 6 left
      {Kind::Wheel, 0, WHEEL_DELTA, true},       // 7 right
      {Kind::Press, 3, 0, false},                // 8 back: X1
      {Kind::Press, 4, 0, false},                // 9 forward: X2
      {},                                        // 10: unknown
  };
  for (unsigned Button = 0; Button < std::size(Expected); ++Button) {
    EXPECT_EQ(PointerButtonFromX(Button), Expected[Button]) << "button " << Button;
  }
}

// Nine pixels a row, so that the ninth starts the second byte of each bitmap row.
TEST(X11Translate, CursorImageBecomesMaskAndBlackOrWhite) {
  struct PixelCase {
    uint32_t Pixel;
    bool Shown;
    bool Black;
  };
  const PixelCase Cases[] = {
      {0x00000000, false, false},  // transparent
      {0xFF000000, true, true},    // opaque black
      {0xFFFFFFFF, true, false},   // opaque white
      {0x80202020, true, true},    // half-covered dark grey, premultiplied
      {0x80606060, true, false},   // half-covered light grey
      {0x7F000000, false, true},   // just under half: cut away, though dark
      {0xFF0000FF, true, true},    // blue is dark
      {0xFF00FF00, true, false},   // green is light
      {0xFF000000, true, true},    // the ninth pixel
  };
  constexpr int Width = static_cast<int>(std::size(Cases));
  uint32_t Pixels[2][Width];
  for (int X = 0; X < Width; ++X) {
    Pixels[0][X] = Cases[X].Pixel;
    Pixels[1][X] = 0;  // the second row is transparent
  }
  const CursorBitmaps Bitmaps = CursorBitmapsFrom({&Pixels[0][0], Width, 2, Width * 4});
  ASSERT_EQ(Bitmaps.RowBytes, 2);
  ASSERT_EQ(Bitmaps.Mask.size(), 4u);
  for (int X = 0; X < Width; ++X) {
    const int Bit = 1 << (X % 8);
    EXPECT_EQ((Bitmaps.Mask[X / 8] & Bit) != 0, Cases[X].Shown) << "pixel " << X;
    EXPECT_EQ((Bitmaps.Source[X / 8] & Bit) != 0, Cases[X].Black) << "pixel " << X;
  }
  EXPECT_EQ(Bitmaps.Mask[2] | Bitmaps.Mask[3], 0);
}

}  // namespace
}  // namespace sys::detail
