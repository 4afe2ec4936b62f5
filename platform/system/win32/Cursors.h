/*
 * Redefines the platform's cursor, metric and parameter macros as typed constants inside the
 * namespace, and forwards the calls to the platform. Each macro is undefined first, because the
 * preprocessor would otherwise replace the name in its own declaration. The wrappers only adapt
 * string types and constness, so handles, results and error codes are the platform's own.
 */
#pragma once
// Cursors: the platform's standard cursors, cursors from images, the shown cursor and mouse settings.
#include "Geometry.h"
#include "SysTypes.h"

namespace sys {

#undef IDC_ARROW
#undef IDC_ARROW
// The cursor names are integer resource identifiers carried in a pointer, not addresses: pass them
// to LoadCursor or compare them, but never read through them. They are const and not constexpr
// because a reinterpret_cast is not allowed in a constant expression.
inline const char16_t* const IDC_ARROW = reinterpret_cast<const char16_t*>(32512);
#undef IDC_IBEAM
#undef IDC_IBEAM
inline const char16_t* const IDC_IBEAM = reinterpret_cast<const char16_t*>(32513);
#undef IDC_WAIT
#undef IDC_WAIT
inline const char16_t* const IDC_WAIT = reinterpret_cast<const char16_t*>(32514);
#undef IDC_CROSS
#undef IDC_CROSS
inline const char16_t* const IDC_CROSS = reinterpret_cast<const char16_t*>(32515);
#undef IDC_UPARROW
#undef IDC_UPARROW
inline const char16_t* const IDC_UPARROW = reinterpret_cast<const char16_t*>(32516);
#undef IDC_SIZENWSE
#undef IDC_SIZENWSE
inline const char16_t* const IDC_SIZENWSE = reinterpret_cast<const char16_t*>(32642);
#undef IDC_SIZENESW
#undef IDC_SIZENESW
inline const char16_t* const IDC_SIZENESW = reinterpret_cast<const char16_t*>(32643);
#undef IDC_SIZEWE
#undef IDC_SIZEWE
inline const char16_t* const IDC_SIZEWE = reinterpret_cast<const char16_t*>(32644);
#undef IDC_SIZENS
#undef IDC_SIZENS
inline const char16_t* const IDC_SIZENS = reinterpret_cast<const char16_t*>(32645);
#undef IDC_SIZEALL
#undef IDC_SIZEALL
inline const char16_t* const IDC_SIZEALL = reinterpret_cast<const char16_t*>(32646);
#undef IDC_NO
#undef IDC_NO
inline const char16_t* const IDC_NO = reinterpret_cast<const char16_t*>(32648);
#undef IDC_HAND
#undef IDC_HAND
inline const char16_t* const IDC_HAND = reinterpret_cast<const char16_t*>(32649);
#undef IDC_APPSTARTING
#undef IDC_APPSTARTING
inline const char16_t* const IDC_APPSTARTING = reinterpret_cast<const char16_t*>(32650);
#undef IDC_HELP
#undef IDC_HELP
inline const char16_t* const IDC_HELP = reinterpret_cast<const char16_t*>(32651);

using ::ICONINFO;

#undef SM_CXCURSOR
// These are indices to pass to GetSystemMetrics, not sizes or counts themselves.
constexpr int SM_CXCURSOR = 13;
#undef SM_CYCURSOR
constexpr int SM_CYCURSOR = 14;
#undef SM_MOUSEPRESENT
constexpr int SM_MOUSEPRESENT = 19;
#undef SM_SWAPBUTTON
// Nonzero when the user has swapped the left and right buttons.
constexpr int SM_SWAPBUTTON = 23;
#undef SM_CXDOUBLECLK
// The second click must fall within this width and the height below, and within
// GetDoubleClickTime, to count as a double click.
constexpr int SM_CXDOUBLECLK = 36;
#undef SM_CYDOUBLECLK
constexpr int SM_CYDOUBLECLK = 37;
#undef SM_CMOUSEBUTTONS
constexpr int SM_CMOUSEBUTTONS = 43;
#undef SM_CXDRAG
constexpr int SM_CXDRAG = 68;
#undef SM_CYDRAG
constexpr int SM_CYDRAG = 69;
#undef SM_MOUSEWHEELPRESENT
constexpr int SM_MOUSEWHEELPRESENT = 75;

#undef SPI_GETCURSORSHADOW
// An action for SystemParametersInfo, whose Param must then point to a BOOL that receives the
// answer.
constexpr UINT SPI_GETCURSORSHADOW = 0x101A;

// For the standard cursors above, Module must be null; a module handle makes the platform search
// that module's own resources.
inline HCURSOR LoadCursor(HMODULE Module, const char16_t* Name) { return ::LoadCursorW(Module, Wide(Name)); }
// The cast only fits the platform's non-const parameter. The platform copies the bitmaps in Info,
// so the caller still has to delete its own.
inline HICON CreateIconIndirect(const ICONINFO* Info) { return ::CreateIconIndirect(const_cast<ICONINFO*>(Info)); }
using ::GetIconInfo;
using ::DestroyCursor;
using ::DestroyIcon;
using ::SetCursor;
using ::GetCursor;
using ::ShowCursor;
using ::GetDoubleClickTime;
inline BOOL SystemParametersInfo(UINT Action, UINT UiParam, void* Param, UINT WinIni) {
  return ::SystemParametersInfoW(Action, UiParam, Param, WinIni);
}

}  // namespace sys
