#include "Input.h"

// Sections: key state; pointer position and clip; capture and leave tracking; mouse routing
// (target, activation, double clicks, messages); keyboard; the injection calls.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "Backend.h"
#include "Clock.h"
#include "Cursors.h"
#include "Display.h"
#include "Messages.h"
#include "WindowInternals.h"
#include "Windows.h"

namespace sys {

namespace {

// ---- key state ------------------------------------------------------------------------------------

constexpr uint8_t KeyDown = 0x80;
constexpr uint8_t KeyToggled = 0x01;

// Bit 7: down, bit 0: toggled (flips at every press), per virtual key.
class KeyTable {
 public:
  bool IsDown(int Key) const { return (Keys[Key & 0xFF].load() & KeyDown) != 0; }
  uint8_t State(int Key) const { return Keys[Key & 0xFF].load(); }
  // Sets a key; a sided modifier also sets its plain code to the union of both sides.
  void Set(WORD Key, bool Down);

 private:
  void SetBit(WORD Key, bool Down);
  std::array<std::atomic<uint8_t>, 256> Keys{};
};

KeyTable& AsyncKeys() {
  static KeyTable T;
  return T;
}

// The keys as of the input message being handled: what GetKeyState answers.
KeyTable& MessageKeys() {
  static KeyTable T;
  return T;
}

bool IsDown(int Key) { return AsyncKeys().IsDown(Key); }

// The plain code of a sided modifier (VK_LCONTROL gives VK_CONTROL); other keys are their own.
WORD PlainKey(WORD Key) {
  if (Key >= VK_LSHIFT && Key <= VK_RMENU) return static_cast<WORD>(VK_SHIFT + (Key - VK_LSHIFT) / 2);
  return Key;
}

// The left side stands for a plain modifier given without a side.
WORD SidedKey(WORD Key) {
  if (Key >= VK_SHIFT && Key <= VK_MENU) return static_cast<WORD>(VK_LSHIFT + (Key - VK_SHIFT) * 2);
  return Key;
}

void KeyTable::SetBit(WORD Key, bool Down) {
  std::atomic<uint8_t>& Slot = Keys[Key & 0xFF];
  const uint8_t Old = Slot.load();
  const bool Toggles = Down && (Old & KeyDown) == 0;
  Slot.store(static_cast<uint8_t>((Down ? KeyDown : 0) | ((Old & KeyToggled) ^ (Toggles ? KeyToggled : 0))));
}

void KeyTable::Set(WORD Key, bool Down) {
  SetBit(Key, Down);
  const WORD Plain = PlainKey(Key);
  if (Plain == Key) return;
  const WORD Left = SidedKey(Plain);
  SetBit(Plain, IsDown(Left) || IsDown(Left + 1));
}

WPARAM MouseKeyState() {
  WPARAM State = 0;
  const std::array<std::pair<int, WPARAM>, 7> Flags = {{{VK_LBUTTON, MK_LBUTTON},
                                                        {VK_RBUTTON, MK_RBUTTON},
                                                        {VK_SHIFT, MK_SHIFT},
                                                        {VK_CONTROL, MK_CONTROL},
                                                        {VK_MBUTTON, MK_MBUTTON},
                                                        {VK_XBUTTON1, MK_XBUTTON1},
                                                        {VK_XBUTTON2, MK_XBUTTON2}}};
  for (const auto& [Key, Flag] : Flags) {
    if (IsDown(Key)) State |= Flag;
  }
  return State;
}

// ---- pointer ----------------------------------------------------------------------------------------------

struct PointerState {
  std::mutex Lock;  // guards Position and Clip, which other threads read
  POINT Position = {0, 0};
  bool Clipped = false;
  RECT Clip = {0, 0, 0, 0};
  HWND Capture = nullptr;
  HWND Tracked = nullptr;  // TrackMouseEvent
  bool TrackNonClient = false;
  HWND Hovered = nullptr;  // where the last mouse event went
  LRESULT HoveredHit = HTNOWHERE;
  // The press that a second one may complete into a double click.
  HWND PressWindow = nullptr;
  int PressButton = -1;
  bool PressInClient = false;
  DWORD PressTime = 0;
  POINT PressPoint = {0, 0};
};

void ForgetWindow(HWND Window);

PointerState& Pointer() {
  static PointerState S;
  static const bool Hooked = (detail::AddWindowDestroyedHook(ForgetWindow), true);
  (void)Hooked;
  return S;
}

RECT VirtualScreen() {
  const LONG Left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const LONG Top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {Left, Top, Left + GetSystemMetrics(SM_CXVIRTUALSCREEN), Top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

RECT ConfiningRect() {
  PointerState& S = Pointer();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.Clipped ? S.Clip : VirtualScreen();
}

POINT Confined(POINT P) {
  const RECT R = ConfiningRect();
  if (R.right <= R.left || R.bottom <= R.top) return P;
  return {std::clamp(P.x, R.left, R.right - 1), std::clamp(P.y, R.top, R.bottom - 1)};
}

// Stores the confined point; true when the cursor moved.
bool MovePointerTo(POINT& P) {
  P = Confined(P);
  PointerState& S = Pointer();
  std::lock_guard<std::mutex> Guard(S.Lock);
  const bool Moved = !(S.Position == P);
  S.Position = P;
  return Moved;
}

POINT PointerPosition() {
  PointerState& S = Pointer();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.Position;
}

LPARAM PointParam(POINT P) {
  return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(P.x)) |
                             (static_cast<DWORD>(static_cast<WORD>(P.y)) << 16));
}

bool PostInput(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, LPARAM ExtraInfo) {
  return detail::PostInputMessage(Window, Message, WParam, LParam, ExtraInfo, PointerPosition());
}

WPARAM HitAndMessage(LRESULT Hit, UINT Message) {
  return static_cast<WPARAM>(static_cast<WORD>(Hit)) | (static_cast<WPARAM>(Message & 0xFFFF) << 16);
}

// ---- capture and leave tracking ------------------------------------------------------------------------

void NotifyCaptureLost(HWND Window, HWND NewCapture) {
  if (Window && IsWindow(Window)) SendMessage(Window, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(NewCapture));
}

void ForgetWindow(HWND Window) {
  PointerState& S = Pointer();
  if (S.Tracked == Window) S.Tracked = nullptr;
  if (S.Hovered == Window) S.Hovered = nullptr;
  if (S.PressWindow == Window) S.PressWindow = nullptr;
  if (S.Capture == Window) {
    S.Capture = nullptr;
    NotifyCaptureLost(Window, nullptr);
  }
}

void EndTracking() {
  PointerState& S = Pointer();
  const HWND Window = S.Tracked;
  S.Tracked = nullptr;
  if (Window) PostMessage(Window, S.TrackNonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

bool LeftTrackedArea(HWND Window, LRESULT Hit) {
  const PointerState& S = Pointer();
  return Window != S.Tracked || (Hit == HTCLIENT) == S.TrackNonClient;
}

// ---- mouse routing ----------------------------------------------------------------------------------------

struct MouseTarget {
  HWND Window = nullptr;
  LRESULT Hit = HTNOWHERE;
};

MouseTarget TargetAt(POINT Screen) {
  const HWND Captured = Pointer().Capture;
  if (Captured) return {Captured, HTCLIENT};
  const HWND Window = WindowFromPoint(Screen);
  if (!Window) return {};
  if (!IsWindowEnabled(Window)) return {Window, HTERROR};
  const LRESULT Hit = SendMessage(Window, WM_NCHITTEST, 0, PointParam(Screen));
  return {Window, Hit == HTTRANSPARENT ? HTNOWHERE : Hit};
}

// Where the pointer is now, with WM_MOUSELEAVE for a tracked window that it left.
MouseTarget Hover(POINT Screen) {
  const MouseTarget Target = TargetAt(Screen);
  PointerState& S = Pointer();
  S.Hovered = Target.Window;
  S.HoveredHit = Target.Hit;
  if (S.Tracked && LeftTrackedArea(Target.Window, Target.Hit)) EndTracking();
  return Target;
}

bool Deliverable(const MouseTarget& Target) {
  return Target.Window && IsWindow(Target.Window) && Target.Hit != HTERROR;
}

void SendSetCursor(const MouseTarget& Target, UINT Message) {
  if (!Pointer().Capture && Target.Window) {
    SendMessage(Target.Window, WM_SETCURSOR, reinterpret_cast<WPARAM>(Target.Window),
                static_cast<LPARAM>(HitAndMessage(Target.Hit, Message)));
  }
}

// A client message (client coordinates, key-state word) or its non-client twin (hit code, screen
// coordinates); HighWord goes into the high word of wParam.
void PostMouse(const MouseTarget& Target, UINT ClientMessage, POINT Screen, WORD HighWord, LPARAM ExtraInfo) {
  const WPARAM High = static_cast<WPARAM>(HighWord) << 16;
  if (Target.Hit == HTCLIENT) {
    POINT Client = Screen;
    ScreenToClient(Target.Window, &Client);
    PostInput(Target.Window, ClientMessage, MouseKeyState() | High, PointParam(Client), ExtraInfo);
  } else {
    const UINT NonClient = ClientMessage - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
    PostInput(Target.Window, NonClient, static_cast<WORD>(Target.Hit) | High, PointParam(Screen), ExtraInfo);
  }
}

// WM_MOUSEACTIVATE before a press on an inactive window; false when the answer eats the press.
bool ActivateForPress(const MouseTarget& Target, UINT Message) {
  const HWND TopLevel = detail::TopLevelOf(Target.Window);
  if (!TopLevel || TopLevel == GetActiveWindow()) return true;
  return detail::MouseActivate(Target.Window, Target.Hit, Message);
}

bool WantsDoubleClicks(const MouseTarget& Target) {
  // The frame always has double clicks; the client area only for classes that ask for them.
  return Target.Hit != HTCLIENT || (GetClassLongPtr(Target.Window, GCL_STYLE) & CS_DBLCLKS) != 0;
}

// Whether this press completes a double click; otherwise it is remembered as a first press.
bool IsDoubleClick(const MouseTarget& Target, int Button, POINT Screen) {
  PointerState& S = Pointer();
  const DWORD Now = GetTickCount();
  const bool InClient = Target.Hit == HTCLIENT;
  const bool Double = S.PressWindow == Target.Window && S.PressButton == Button && S.PressInClient == InClient &&
                      Now - S.PressTime <= GetDoubleClickTime() &&
                      std::abs(Screen.x - S.PressPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                      std::abs(Screen.y - S.PressPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
                      WantsDoubleClicks(Target);
  // A third press starts a new pair.
  S.PressWindow = Double ? nullptr : Target.Window;
  S.PressButton = Button;
  S.PressInClient = InClient;
  S.PressTime = Now;
  S.PressPoint = Screen;
  return Double;
}

constexpr std::array<WORD, 5> ButtonKeys = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};
constexpr std::array<UINT, 5> ButtonDownMessages = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN,
                                                    WM_XBUTTONDOWN};
constexpr std::array<WORD, 5> ButtonHighWords = {0, 0, 0, XBUTTON1, XBUTTON2};
// A button's up and double-click messages follow its down message.
constexpr UINT UpOffset = 1;
constexpr UINT DoubleClickOffset = 2;

void RouteMove(POINT Screen, LPARAM ExtraInfo) {
  const MouseTarget Target = Hover(Screen);
  SendSetCursor(Target, WM_MOUSEMOVE);
  if (Deliverable(Target)) PostMouse(Target, WM_MOUSEMOVE, Screen, 0, ExtraInfo);
}

void RoutePress(int Button, POINT Screen, LPARAM ExtraInfo) {
  const MouseTarget Target = Hover(Screen);
  const UINT Down = ButtonDownMessages[Button];
  if (Target.Hit == HTERROR) SendSetCursor(Target, Down);
  if (!Deliverable(Target)) return;
  if (!Pointer().Capture && !ActivateForPress(Target, Down)) return;
  SendSetCursor(Target, Down);
  if (!IsWindow(Target.Window)) return;
  const UINT Message = IsDoubleClick(Target, Button, Screen) ? Down + DoubleClickOffset : Down;
  PostMouse(Target, Message, Screen, ButtonHighWords[Button], ExtraInfo);
}

void RouteRelease(int Button, POINT Screen, LPARAM ExtraInfo) {
  const MouseTarget Target = Hover(Screen);
  if (Deliverable(Target)) PostMouse(Target, ButtonDownMessages[Button] + UpOffset, Screen, ButtonHighWords[Button],
                                     ExtraInfo);
}

// Moves the cursor to Screen first when a button or wheel event happens elsewhere.
POINT FollowPointer(POINT Screen, LPARAM ExtraInfo) {
  POINT Moved = Screen;
  if (MovePointerTo(Moved)) RouteMove(Moved, ExtraInfo);
  return Moved;
}

// ---- keyboard ---------------------------------------------------------------------------------------------

bool IsExtendedKey(WORD Key) {
  return Key == VK_RCONTROL || Key == VK_RMENU || (Key >= VK_PRIOR && Key <= VK_DOWN) || Key == VK_INSERT ||
         Key == VK_DELETE || Key == VK_DIVIDE || Key == VK_NUMLOCK;
}

// The scan code, given for the modifiers only: it tells the left Shift from the right one.
DWORD ScanCode(WORD Sided) {
  switch (Sided) {
    case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_LCONTROL:
    case VK_RCONTROL: return 0x1D;
    case VK_LMENU:
    case VK_RMENU: return 0x38;
    default: return 0;
  }
}

// The key a key message stands for, with its side: the extended bit marks the right Ctrl and Alt, the
// scan code the right Shift.
WORD SidedFromMessage(WPARAM Key, LPARAM Param) {
  const bool Extended = (Param >> 24) & 1;
  switch (Key) {
    case VK_SHIFT: return ((Param >> 16) & 0xFF) == ScanCode(VK_RSHIFT) ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return Extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return Extended ? VK_RMENU : VK_LMENU;
    default: return static_cast<WORD>(Key);
  }
}

// Repeat count 1, the scan code, the extended-key bit, the context bit (Alt down), the previous state
// and the transition.
LPARAM KeyParam(WORD Sided, bool WasDown, bool Down) {
  DWORD Param = 1 | (ScanCode(Sided) << 16);
  if (IsExtendedKey(Sided)) Param |= 1u << 24;
  if (IsDown(VK_MENU)) Param |= 1u << 29;
  if (WasDown || !Down) Param |= 1u << 30;
  if (!Down) Param |= 1u << 31;
  return static_cast<LPARAM>(Param);
}

}  // namespace

// ---- key state --------------------------------------------------------------------------------------------

int16_t GetKeyState(int VirtualKey) {
  const uint8_t State = MessageKeys().State(VirtualKey);
  return static_cast<int16_t>(((State & KeyDown) ? 0xFF80 : 0) | (State & KeyToggled));
}

int16_t GetAsyncKeyState(int VirtualKey) { return IsDown(VirtualKey) ? static_cast<int16_t>(0x8000) : 0; }

// ---- cursor position --------------------------------------------------------------------------------------

BOOL GetCursorPos(POINT* Point) {
  if (!Point) return FALSE;
  *Point = PointerPosition();
  return TRUE;
}

BOOL GetPhysicalCursorPos(POINT* Point) { return GetCursorPos(Point); }

BOOL SetCursorPos(int X, int Y) {
  POINT P = {X, Y};
  const bool Moved = MovePointerTo(P);
  detail::CurrentBackend().WarpPointer(P);
  if (Moved) RouteMove(P, 0);
  return TRUE;
}

BOOL SetPhysicalCursorPos(int X, int Y) { return SetCursorPos(X, Y); }

BOOL ClipCursor(const RECT* Rect) {
  {
    PointerState& S = Pointer();
    std::lock_guard<std::mutex> Guard(S.Lock);
    S.Clipped = Rect != nullptr;
    if (Rect) S.Clip = {std::min(Rect->left, Rect->right), std::min(Rect->top, Rect->bottom),
                        std::max(Rect->left, Rect->right), std::max(Rect->top, Rect->bottom)};
  }
  const POINT Now = PointerPosition();
  const POINT Inside = Confined(Now);
  if (!(Inside == Now)) SetCursorPos(Inside.x, Inside.y);
  return TRUE;
}

BOOL GetClipCursor(RECT* Rect) {
  if (!Rect) return FALSE;
  *Rect = ConfiningRect();
  return TRUE;
}

// ---- capture and tracking ---------------------------------------------------------------------------------

HWND SetCapture(HWND Window) {
  if (!IsWindow(Window)) return nullptr;
  PointerState& S = Pointer();
  const HWND Previous = S.Capture;
  S.Capture = Window;
  if (Previous != Window) NotifyCaptureLost(Previous, Window);
  return Previous;
}

BOOL ReleaseCapture() {
  PointerState& S = Pointer();
  const HWND Previous = S.Capture;
  S.Capture = nullptr;
  NotifyCaptureLost(Previous, nullptr);
  return TRUE;
}

HWND GetCapture() { return Pointer().Capture; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* Track) {
  if (!Track || Track->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  PointerState& S = Pointer();
  if (Track->dwFlags & TME_QUERY) {
    *Track = {sizeof(TRACKMOUSEEVENT), S.Tracked ? TME_LEAVE | (S.TrackNonClient ? TME_NONCLIENT : 0) : 0, S.Tracked,
              0};
    return TRUE;
  }
  if (!IsWindow(Track->hwndTrack)) return FALSE;
  const bool NonClient = (Track->dwFlags & TME_NONCLIENT) != 0;
  const bool Same = S.Tracked == Track->hwndTrack && S.TrackNonClient == NonClient;
  if (Track->dwFlags & TME_CANCEL) {
    if (Same) S.Tracked = nullptr;
    return TRUE;
  }
  if (!(Track->dwFlags & TME_LEAVE)) return TRUE;
  S.Tracked = Track->hwndTrack;
  S.TrackNonClient = NonClient;
  // Not over the area now: the leave is due at once.
  if (LeftTrackedArea(S.Hovered, S.HoveredHit)) EndTracking();
  return TRUE;
}

// ---- injection ---------------------------------------------------------------------------------------------

void InjectMouseMove(POINT Screen, LPARAM ExtraInfo) {
  POINT P = Screen;
  MovePointerTo(P);
  RouteMove(P, ExtraInfo);
}

void InjectMouseButton(int Button, bool Down, POINT Screen, LPARAM ExtraInfo) {
  if (Button < 0 || Button >= static_cast<int>(ButtonKeys.size())) return;
  const POINT P = FollowPointer(Screen, ExtraInfo);
  AsyncKeys().Set(ButtonKeys[Button], Down);
  if (Down) {
    RoutePress(Button, P, ExtraInfo);
  } else {
    RouteRelease(Button, P, ExtraInfo);
  }
}

void InjectMouseWheel(int Delta, bool Horizontal, POINT Screen) {
  const POINT P = FollowPointer(Screen, 0);
  const HWND Captured = Pointer().Capture;
  const HWND Window = Captured ? Captured : WindowFromPoint(P);
  if (!Window || !IsWindowEnabled(Window)) return;
  const WPARAM Param = MouseKeyState() | (static_cast<WPARAM>(static_cast<WORD>(Delta)) << 16);
  PostInput(Window, Horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, Param, PointParam(P), 0);
}

void InjectKey(WORD VirtualKey, bool Down, char16_t Character) {
  const WORD Plain = PlainKey(VirtualKey);
  const WORD Sided = SidedKey(VirtualKey);
  const bool WasDown = IsDown(Sided);
  AsyncKeys().Set(Sided, Down);
  const bool Alt = IsDown(VK_MENU) || (Plain == VK_MENU && !Down);
  bool System = (Alt && !IsDown(VK_CONTROL)) || Plain == VK_F10;
  HWND Target = GetFocus();
  if (!Target) {
    // Without a focus window the active window hears the keys as system keys.
    Target = GetActiveWindow();
    System = true;
  }
  if (!Target) return;
  const UINT Message = System ? (Down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (Down ? WM_KEYDOWN : WM_KEYUP);
  detail::PostKeyMessage(Target, Message, Plain, KeyParam(Sided, WasDown, Down), Character);
}

namespace detail {

void InputMessageTaken(const MSG& Message) {
  const UINT M = Message.message;
  if (M == WM_KEYDOWN || M == WM_SYSKEYDOWN || M == WM_KEYUP || M == WM_SYSKEYUP) {
    MessageKeys().Set(SidedFromMessage(Message.wParam, Message.lParam), M == WM_KEYDOWN || M == WM_SYSKEYDOWN);
  } else if (M >= WM_MOUSEFIRST && M <= WM_MOUSELAST) {
    constexpr std::array<WPARAM, 5> Flags = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2};
    for (size_t i = 0; i < Flags.size(); ++i) MessageKeys().Set(ButtonKeys[i], (Message.wParam & Flags[i]) != 0);
  }
}

}  // namespace detail
}  // namespace sys
