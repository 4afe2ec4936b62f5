#pragma once
// The control notifications (CM_) and the reflected window messages (CN_), with the record every handler
// of a control takes. CM_ messages travel between controls through Perform and never reach the system.
#include "Messages.h"

constexpr sys::UINT CM_BASE = 0xB000;
constexpr sys::UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr sys::UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
// LParam: the point in client coordinates (x low, y high); a nonzero result claims the point.
constexpr sys::UINT CM_HITTEST = CM_BASE + 10;
constexpr sys::UINT CM_VISIBLECHANGED = CM_BASE + 11;  // WParam: the new visibility
constexpr sys::UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr sys::UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr sys::UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr sys::UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr sys::UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr sys::UINT CM_MOUSEENTER = CM_BASE + 19;  // LParam: the control entered
constexpr sys::UINT CM_MOUSELEAVE = CM_BASE + 20;  // LParam: the control left
// The window got (CM_ENTER) or lost (CM_EXIT) the keyboard focus.
constexpr sys::UINT CM_ENTER = CM_BASE + 26;
constexpr sys::UINT CM_EXIT = CM_BASE + 27;
constexpr sys::UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr sys::UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
// WParam: the control, LParam: 1 when it is inserted, 0 when removed. Sent before the list changes on
// insertion and after it on removal.
constexpr sys::UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
// WParam: the control, LParam: 1 when it was inserted, 0 when it is about to go.
constexpr sys::UINT CM_CONTROLCHANGE = CM_BASE + 54;
// WParam: key state (low word) and delta (high word), LParam: the screen point; a nonzero result: handled.
constexpr sys::UINT CM_MOUSEWHEEL = CM_BASE + 67;

// The window's own key messages, reflected to it before it handles them; a nonzero result eats the key.
constexpr sys::UINT CN_BASE = 0xBC00;
constexpr sys::UINT CN_KEYDOWN = CN_BASE + sys::WM_KEYDOWN;
constexpr sys::UINT CN_KEYUP = CN_BASE + sys::WM_KEYUP;
constexpr sys::UINT CN_CHAR = CN_BASE + sys::WM_CHAR;
constexpr sys::UINT CN_SYSKEYDOWN = CN_BASE + sys::WM_SYSKEYDOWN;
constexpr sys::UINT CN_SYSCHAR = CN_BASE + sys::WM_SYSCHAR;

struct TMessage {
  sys::UINT Msg;
  sys::WPARAM WParam;
  sys::LPARAM LParam;
  sys::LRESULT Result;
};

// The client mouse messages a control turns into its mouse events (the wheel has its own path).
constexpr bool IsMouseMessage(sys::UINT Msg) {
  return (Msg >= sys::WM_MOUSEMOVE && Msg <= sys::WM_MBUTTONDBLCLK) ||
         (Msg >= sys::WM_XBUTTONDOWN && Msg <= sys::WM_XBUTTONDBLCLK);
}
