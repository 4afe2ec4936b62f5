#pragma once
// Translations between the X server's vocabulary and ours: keys and buttons into the injected input
// of Input.h, our cursor images into X's two-colour cursor bitmaps. Pure, so they are tested without
// a display. Internal.
#include <cstddef>
#include <vector>

#include "DeviceTarget.h"

namespace sys::detail {

// The virtual key of an X key. Unshifted: the key's keysym without modifiers (its name); Typed: the
// keysym the modifiers chose (it tells the keypad's digits from its arrows under Num Lock). 0: none.
SYS_EXPORT WORD VirtualKeyFromKeySym(unsigned long Unshifted, unsigned long Typed);

// The character a key types for WM_CHAR (0: none): the control character the text holds (Return,
// Tab, Backspace, Escape, Ctrl+letter), else the character of the typed keysym.
SYS_EXPORT char16_t CharacterFromKeySym(unsigned long Typed, const char* Text, size_t TextLength);

// What an X pointer button does: buttons 1 to 3 and 8, 9 press a button of InjectMouseButton
// (0 left, 1 right, 2 middle, 3 X1, 4 X2); 4 and 5 turn the wheel up and down, 6 and 7 left and right.
struct PointerButtonAction {
  enum class Kind { Nothing, Press, Wheel };
  Kind What = Kind::Nothing;
  int Button = 0;       // Kind::Press
  int WheelDelta = 0;   // Kind::Wheel: +-WHEEL_DELTA
  bool Horizontal = false;
  bool operator==(const PointerButtonAction&) const = default;
};
SYS_EXPORT PointerButtonAction PointerButtonFromX(unsigned int XButton);

// A cursor image as the two bitmaps of a pixmap cursor (rows of RowBytes bytes, the leftmost pixel in
// bit 0): Mask is set where alpha >= 128, Source (the black colour; clear: white) where the pixel is
// dark. Pixels are premultiplied.
struct CursorBitmaps {
  int RowBytes = 0;
  std::vector<char> Source;
  std::vector<char> Mask;
};
SYS_EXPORT CursorBitmaps CursorBitmapsFrom(const Surface& Image);

}  // namespace sys::detail
