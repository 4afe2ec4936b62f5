#pragma once
// Cursors: the standard ones, cursors made from 32-bit images with alpha, the shown cursor and its
// show count, and the mouse settings that go with them.
//
// Settings (HKEY_CURRENT_USER, read at each query, every value optional, dword or decimal text):
//   "Control Panel\Mouse"    "DoubleClickSpeed" ms (default 500), "DoubleClickWidth" and
//                            "DoubleClickHeight" pixels (default 4), "CursorShadow" 0 off / 1 on (default on)
//   "Control Panel\Cursors"  "CursorBaseSize" pixels (default 32): SM_CXCURSOR and SM_CYCURSOR
#include "GdiObjects.h"
#include "Geometry.h"

namespace sys {

// The standard cursors for LoadCursor with a null module.
inline const char16_t* const IDC_ARROW = reinterpret_cast<const char16_t*>(32512);
inline const char16_t* const IDC_IBEAM = reinterpret_cast<const char16_t*>(32513);
inline const char16_t* const IDC_WAIT = reinterpret_cast<const char16_t*>(32514);
inline const char16_t* const IDC_CROSS = reinterpret_cast<const char16_t*>(32515);
inline const char16_t* const IDC_UPARROW = reinterpret_cast<const char16_t*>(32516);
inline const char16_t* const IDC_SIZENWSE = reinterpret_cast<const char16_t*>(32642);
inline const char16_t* const IDC_SIZENESW = reinterpret_cast<const char16_t*>(32643);
inline const char16_t* const IDC_SIZEWE = reinterpret_cast<const char16_t*>(32644);
inline const char16_t* const IDC_SIZENS = reinterpret_cast<const char16_t*>(32645);
inline const char16_t* const IDC_SIZEALL = reinterpret_cast<const char16_t*>(32646);
inline const char16_t* const IDC_NO = reinterpret_cast<const char16_t*>(32648);
inline const char16_t* const IDC_HAND = reinterpret_cast<const char16_t*>(32649);
inline const char16_t* const IDC_APPSTARTING = reinterpret_cast<const char16_t*>(32650);
inline const char16_t* const IDC_HELP = reinterpret_cast<const char16_t*>(32651);

struct ICONINFO {
  BOOL fIcon;        // TRUE: an icon (hot spot in the middle); FALSE: a cursor with the hot spot below
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // not read when the colour bitmap has 32 bits
  HBITMAP hbmColor;  // 32 bits with straight (not premultiplied) alpha, as the home platform takes it
};

constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CMOUSEBUTTONS = 43;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_MOUSEWHEELPRESENT = 75;

constexpr UINT SPI_GETCURSORSHADOW = 0x101A;

// A standard cursor (Module null, Name one of the IDC_ values), shared for the whole process; null
// for anything else. [any-thread]
SYS_EXPORT HCURSOR LoadCursor(HMODULE Module, const char16_t* Name);
// A cursor or icon holding its own copy of the colour bitmap's pixels and the hot spot; null when the
// colour bitmap is missing or not a 32-bit bitmap. The bitmaps stay the caller's. [any-thread]
SYS_EXPORT HICON CreateIconIndirect(const ICONINFO* Info);
// The hot spot and new bitmaps (a 32-bit colour DIB section with the cursor's pixels and a mask) that
// the caller deletes. A standard cursor has no pixels of its own: FALSE. [any-thread]
SYS_EXPORT BOOL GetIconInfo(HICON Icon, ICONINFO* Info);
// Frees a cursor made by CreateIconIndirect; FALSE for the shown cursor or a bad handle. A standard
// cursor is shared and stays: TRUE. [any-thread]
SYS_EXPORT BOOL DestroyCursor(HCURSOR Cursor);
SYS_EXPORT BOOL DestroyIcon(HICON Icon);

// Shows Cursor (null: no cursor) and returns the one shown before; a bad handle changes nothing and
// gives null. [ui-thread]
SYS_EXPORT HCURSOR SetCursor(HCURSOR Cursor);
SYS_EXPORT HCURSOR GetCursor();
// Adds one to the show count (Show) or takes one away and returns the new count; the cursor is
// shown while the count is 0 or more. [ui-thread]
SYS_EXPORT int ShowCursor(BOOL Show);

// The double-click time in milliseconds (settings above). [any-thread]
SYS_EXPORT UINT GetDoubleClickTime();
// Only SPI_GETCURSORSHADOW is answered (Param points at a BOOL); FALSE with ERROR_INVALID_PARAMETER
// for anything else. [any-thread]
SYS_EXPORT BOOL SystemParametersInfo(UINT Action, UINT UiParam, void* Param, UINT WinIni);

}  // namespace sys
