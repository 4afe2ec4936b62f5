/*
 * Restates the platform's drawing macros as typed constants in the namespace and brings its
 * drawing functions and records in unchanged. Objects made through these names are the platform's
 * own, so its rules on selecting, releasing and deleting them apply.
 */
#pragma once
// Drawing: the platform's bitmaps, DIB sections, device contexts, blits, DIB-to-device copies,
// alpha blending, clip regions and origins.
#include "Geometry.h"
#include "Regions.h"
#include "SysTypes.h"

namespace sys {

using ::COLORREF;
#undef CLR_INVALID
// Cannot be mistaken for a colour from RGB, whose top byte is always zero.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
// Red is in the low byte: RGB(0x11, 0x22, 0x33) is 0x332211. A 32-bit DIB pixel has blue there, so
// the two are not interchangeable.
constexpr COLORREF RGB(BYTE R, BYTE G, BYTE B) { return R | (G << 8) | (static_cast<DWORD>(B) << 16); }

#undef BI_RGB
constexpr DWORD BI_RGB = 0;
#undef BI_BITFIELDS
constexpr DWORD BI_BITFIELDS = 3;  // 32 bits only, with the masks 0xFF0000, 0xFF00, 0xFF
#undef DIB_RGB_COLORS
constexpr UINT DIB_RGB_COLORS = 0;

using ::BITMAPINFOHEADER;
using ::RGBQUAD;
using ::BITMAPINFO;
using ::BITMAP;
using ::DIBSECTION;
using ::CreateDIBSection;
using ::CreateBitmap;
using ::CreateCompatibleBitmap;
// Size selects what is filled in: for a DIB section, room for a BITMAP gets only that part, room
// for a DIBSECTION gets everything.
inline int GetObject(HGDIOBJ Object, int Size, void* Out) { return ::GetObjectW(Object, Size, Out); }
using ::DeleteObject;

#undef OBJ_DC
constexpr DWORD OBJ_DC = 3;
#undef OBJ_BITMAP
constexpr DWORD OBJ_BITMAP = 7;
#undef OBJ_REGION
constexpr DWORD OBJ_REGION = 8;
#undef OBJ_MEMDC
// A memory context reports this value and not OBJ_DC, so a test for either kind must check both.
constexpr DWORD OBJ_MEMDC = 10;
using ::GetObjectType;
using ::CreateCompatibleDC;
using ::DeleteDC;
using ::SelectObject;
using ::GetCurrentObject;
using ::GdiFlush;
using ::SetWindowOrgEx;
using ::GetWindowOrgEx;
using ::OffsetWindowOrgEx;
using ::SetViewportOrgEx;
using ::GetViewportOrgEx;
using ::OffsetViewportOrgEx;

#undef BLACKONWHITE
constexpr int BLACKONWHITE = 1;
#undef WHITEONBLACK
constexpr int WHITEONBLACK = 2;
#undef COLORONCOLOR
constexpr int COLORONCOLOR = 3;
#undef HALFTONE
constexpr int HALFTONE = 4;
using ::SetStretchBltMode;
using ::GetStretchBltMode;
using ::SelectClipRgn;
using ::ExtSelectClipRgn;
using ::IntersectClipRect;
using ::ExcludeClipRect;
using ::GetClipBox;
using ::GetClipRgn;

#undef SYSRGN
// The region GetRandomRgn yields for this is in screen coordinates, not in those of the window.
constexpr int SYSRGN = 4;
using ::GetRandomRgn;

#undef SRCCOPY
// Bits 16 to 23 of a raster operation are its truth table, with source as 0xCC and destination as
// 0xAA. SRCPAINT is their OR, 0xEE, SRCAND their AND, 0x88, and SRCINVERT their XOR, 0x66.
constexpr DWORD SRCCOPY = 0x00CC0020;
#undef SRCPAINT
constexpr DWORD SRCPAINT = 0x00EE0086;
#undef SRCAND
constexpr DWORD SRCAND = 0x008800C6;
#undef SRCINVERT
constexpr DWORD SRCINVERT = 0x00660046;
#undef SRCERASE
constexpr DWORD SRCERASE = 0x00440328;
#undef NOTSRCCOPY
constexpr DWORD NOTSRCCOPY = 0x00330008;
#undef NOTSRCERASE
constexpr DWORD NOTSRCERASE = 0x001100A6;
#undef MERGEPAINT
constexpr DWORD MERGEPAINT = 0x00BB0226;
#undef DSTINVERT
constexpr DWORD DSTINVERT = 0x00550009;
#undef BLACKNESS
constexpr DWORD BLACKNESS = 0x00000042;
#undef WHITENESS
constexpr DWORD WHITENESS = 0x00FF0062;

using ::BitBlt;
using ::StretchBlt;
using ::SetDIBitsToDevice;
using ::StretchDIBits;

#undef AC_SRC_OVER
constexpr BYTE AC_SRC_OVER = 0;
#undef AC_SRC_ALPHA
// Expects colours already multiplied by alpha: white at alpha 0x80 is stored as 0x80808080.
constexpr BYTE AC_SRC_ALPHA = 1;

using ::BLENDFUNCTION;
using ::AlphaBlend;
using ::GetPixel;
using ::SetPixel;

}  // namespace sys
