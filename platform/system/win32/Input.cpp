/*
 * Turns test requests into platform input events, so they pass through the system's input queue
 * like those of real devices. Mouse moves, buttons and wheel turns share one sender, which adds a
 * move only when one is needed; keys are sent separately.
 */
#include "Input.h"

#include <algorithm>
#include <cstdint>

namespace sys {

namespace {

// Normalised absolute coordinates that land on the pixel itself whichever way the platform rounds.
LONG Normalised(LONG Pixel, int Extent) {
  // Rounds up: pixel 100 of 1920 gives 3414, and 3414 * 1920 / 65536 is just over 100, while 3413
  // would fall back to 99. The product needs 64 bits from pixel 32768 on.
  return static_cast<LONG>((static_cast<int64_t>(Pixel) * 65536 + Extent - 1) / std::max(Extent, 1));
}

// A press or a wheel turn where the cursor already is moves nothing, so that no move message comes first.
void SendMouse(DWORD Flags, DWORD Data, POINT Screen, LPARAM ExtraInfo) {
  POINT Now{};
  // Zero Flags mean a plain move, which is sent even if the cursor is already there. An unreadable
  // cursor position also counts as a move.
  const bool Moves = Flags == 0 || !::GetCursorPos(&Now) || Now.x != Screen.x || Now.y != Screen.y;
  INPUT Input{};
  Input.type = INPUT_MOUSE;
  // Absolute coordinates span the primary monitor, so its size is the extent.
  Input.mi.dx = Normalised(Screen.x, ::GetSystemMetrics(SM_CXSCREEN));
  Input.mi.dy = Normalised(Screen.y, ::GetSystemMetrics(SM_CYSCREEN));
  Input.mi.mouseData = Data;
  // Without the move flags the platform ignores the position in dx and dy.
  Input.mi.dwFlags = Flags | (Moves ? MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE : 0);
  Input.mi.dwExtraInfo = static_cast<ULONG_PTR>(ExtraInfo);
  ::SendInput(1, &Input, sizeof(Input));
}

}  // namespace

void InjectMouseMove(POINT Screen, LPARAM ExtraInfo) { SendMouse(0, 0, Screen, ExtraInfo); }

void InjectMouseButton(int Button, bool Down, POINT Screen, LPARAM ExtraInfo) {
  // Indexed by button, then by Down, with release first. Buttons 3 and 4 share their flags and are
  // told apart by Data.
  static constexpr DWORD Flags[5][2] = {{MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN},
                                        {MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_RIGHTDOWN},
                                        {MOUSEEVENTF_MIDDLEUP, MOUSEEVENTF_MIDDLEDOWN},
                                        {MOUSEEVENTF_XUP, MOUSEEVENTF_XDOWN},
                                        {MOUSEEVENTF_XUP, MOUSEEVENTF_XDOWN}};
  if (Button < 0 || Button > 4) return;
  const DWORD Data = Button == 3 ? XBUTTON1 : Button == 4 ? XBUTTON2 : 0;
  SendMouse(Flags[Button][Down], Data, Screen, ExtraInfo);
}

void InjectMouseWheel(int Delta, bool Horizontal, POINT Screen) {
  // A negative Delta keeps its bit pattern, as the platform expects: -120 becomes 0xFFFFFF88.
  SendMouse(Horizontal ? MOUSEEVENTF_HWHEEL : MOUSEEVENTF_WHEEL, static_cast<DWORD>(Delta), Screen, 0);
}

// The character is ignored here; the system derives text from the key and the keyboard layout.
void InjectKey(WORD VirtualKey, bool Down, char16_t) {
  INPUT Input{};
  Input.type = INPUT_KEYBOARD;
  Input.ki.wVk = VirtualKey;
  Input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(VirtualKey, MAPVK_VK_TO_VSC));
  Input.ki.dwFlags = Down ? 0 : KEYEVENTF_KEYUP;
  ::SendInput(1, &Input, sizeof(Input));
}

}  // namespace sys
