// The default window procedure: frames, hit testing, text, painting and what passes to the parent.
#include <algorithm>

#include "Messages.h"
#include "Painting.h"
#include "WindowData.h"

namespace sys {

using namespace detail;

namespace {

// The frame that the styles ask for, as insets of the window rectangle.
RECT FrameInsets(DWORD Style, DWORD ExStyle) {
  // The thick frame takes the place of the thin border, while the client edge adds to whichever
  // was chosen. A window with WS_THICKFRAME, a full caption and WS_EX_CLIENTEDGE gets 4 + 2 = 6 on
  // the left, right and bottom, and 6 + 20 = 26 at the top.
  int Border = 0;
  if (Style & WS_THICKFRAME) {
    Border = 4;
  } else if (Style & (WS_BORDER | WS_DLGFRAME)) {
    Border = 1;
  }
  if (ExStyle & WS_EX_CLIENTEDGE) Border += 2;
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a plain bit test would give a caption to
  // a window that has just one of them.
  const int Caption = (Style & WS_CAPTION) == WS_CAPTION ? 20 : 0;
  return {Border, Border + Caption, Border, Border};
}

LRESULT CalcSize(HWND Window, LPARAM LParam) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = LookUp(Window);
  if (!Data || !LParam) return 0;
  RECT& Rect = *reinterpret_cast<RECT*>(LParam);  // the first member of either form
  const RECT Insets = FrameInsets(Data->Style, Data->ExStyle);
  // The right and bottom edges are held at the new left and top, so a window smaller than its
  // frame gets an empty client area, not an inverted one. With a border of 4, a span from 100 to
  // 106 becomes 104 to 104.
  Rect = {Rect.left + Insets.left, Rect.top + Insets.top, std::max(Rect.left + Insets.left, Rect.right - Insets.right),
          std::max(Rect.top + Insets.top, Rect.bottom - Insets.bottom)};
  return 0;
}

LRESULT HitTest(HWND Window, LPARAM LParam) {
  RECT Bounds;
  if (!GetWindowRect(Window, &Bounds)) return HTNOWHERE;
  const POINT Screen = {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
  if (!PtInRect(&Bounds, Screen)) return HTNOWHERE;
  POINT Client = Screen;
  RECT ClientArea;
  ScreenToClient(Window, &Client);
  GetClientRect(Window, &ClientArea);
  if (PtInRect(&ClientArea, Client)) return HTCLIENT;
  // Points above the client area and within its width count as caption, even when they lie on the
  // top border; the remaining frame is border.
  return Client.y < 0 && Client.x >= 0 && Client.x < ClientArea.right ? HTCAPTION : HTBORDER;
}

LRESULT GetText(HWND Window, WPARAM Size, LPARAM LParam, bool LengthOnly) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = LookUp(Window);
  if (!Data) return 0;
  if (LengthOnly) return LRESULT(Data->Text.size());
  auto* Buffer = reinterpret_cast<char16_t*>(LParam);
  if (!Buffer || Size == 0) return 0;
  // Size counts the terminator, and the zero case has already returned, so the subtraction cannot
  // wrap. Size 4 with the text "abcdef" copies "abc" and a terminator and returns 3.
  const size_t Count = std::min(Data->Text.size(), size_t(Size) - 1);
  std::copy_n(Data->Text.data(), Count, Buffer);
  Buffer[Count] = 0;
  return LRESULT(Count);
}

LRESULT SetText(HWND Window, LPARAM LParam) {
  std::lock_guard Lock(WindowLock());
  WindowData* Data = LookUp(Window);
  if (!Data) return FALSE;
  const auto* Text = reinterpret_cast<const char16_t*>(LParam);
  Data->Text = Text ? Text : u"";
  return TRUE;
}

void PositionChanged(HWND Window, const WINDOWPOS& Position) {
  RECT Rect;
  GetWindowRect(Window, &Rect);
  RECT Client;
  GetClientRect(Window, &Client);
  POINT Origin = {0, 0};
  ClientToScreen(Window, &Origin);
  // WM_MOVE carries the client area's origin, not the frame's corner: in the parent's client
  // coordinates when there is a parent, else in screen coordinates.
  const HWND Parent = GetAncestor(Window, GA_PARENT);
  if (Parent) ScreenToClient(Parent, &Origin);
  if (!(Position.flags & SWP_NOMOVE)) SendMessage(Window, WM_MOVE, 0, MAKELPARAM(Origin.x, Origin.y));
  if (!(Position.flags & SWP_NOSIZE)) SendMessage(Window, WM_SIZE, 0, MAKELPARAM(Client.right, Client.bottom));
}

// Messages that a child does not handle go to its parent first.
LRESULT ToParent(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, LRESULT Otherwise) {
  const HWND Parent = GetAncestor(Window, GA_PARENT);
  if (!Parent) return Otherwise;
  const LRESULT Result = SendMessage(Parent, Message, WParam, LParam);
  // A zero answer from the parent counts as no answer, so WM_MOUSEACTIVATE still ends as
  // MA_ACTIVATE.
  return Result ? Result : Otherwise;
}

}  // namespace

LRESULT DefWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (!IsWindow(Window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (Message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: return CalcSize(Window, LParam);
    case WM_NCHITTEST: return HitTest(Window, LParam);
    case WM_GETTEXT: return GetText(Window, WParam, LParam, false);
    case WM_GETTEXTLENGTH: return GetText(Window, WParam, LParam, true);
    case WM_SETTEXT: return SetText(Window, LParam);
    case WM_PAINT: {
      PAINTSTRUCT Paint;
      // Nothing is drawn, but the BeginPaint and EndPaint pair validates the update region;
      // without it WM_PAINT would keep coming back.
      if (BeginPaint(Window, &Paint)) EndPaint(Window, &Paint);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: PositionChanged(Window, *reinterpret_cast<const WINDOWPOS*>(LParam)); return 0;
    case WM_CLOSE: DestroyWindow(Window); return 0;
    case WM_ACTIVATE:
      if (LOWORD(WParam) != WA_INACTIVE) SetFocus(Window);
      return 0;
    case WM_MOUSEACTIVATE: return ToParent(Window, Message, WParam, LParam, MA_ACTIVATE);
    case WM_SETCURSOR:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP: return ToParent(Window, Message, WParam, LParam, 0);
    case WM_RBUTTONUP: {
      // The release of the right button asks the window for its context menu, at the screen point.
      POINT At = {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
      ClientToScreen(Window, &At);
      // The message goes to the window itself first. If it comes back here unhandled, ToParent
      // passes it up with the same screen point, and WParam still names the window that was
      // clicked.
      SendMessage(Window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Window), MAKELPARAM(At.x, At.y));
      return 0;
    }
    case WM_NCACTIVATE: return TRUE;
    default: return 0;
  }
}

}  // namespace sys
