/*
 * Gives namespace sys the flags and functions for painting a window. Invalidating adds to a
 * window's update region, WM_PAINT follows from it, and BeginPaint validates the region and
 * returns a device context clipped to it. Each BeginPaint needs its EndPaint, and a context from
 * GetDC, GetDCEx or GetWindowDC goes back through ReleaseDC.
 */
#pragma once
// Painting: the platform's update regions, WM_PAINT, paint and window device contexts, scrolling.
#include "Gdi.h"
#include "Regions.h"
#include "Windows.h"

namespace sys {

#undef RDW_INVALIDATE
constexpr UINT RDW_INVALIDATE = 0x0001;
#undef RDW_INTERNALPAINT
constexpr UINT RDW_INTERNALPAINT = 0x0002;
#undef RDW_ERASE
constexpr UINT RDW_ERASE = 0x0004;
#undef RDW_VALIDATE
constexpr UINT RDW_VALIDATE = 0x0008;
#undef RDW_NOINTERNALPAINT
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
#undef RDW_NOERASE
constexpr UINT RDW_NOERASE = 0x0020;
#undef RDW_NOCHILDREN
constexpr UINT RDW_NOCHILDREN = 0x0040;
#undef RDW_ALLCHILDREN
constexpr UINT RDW_ALLCHILDREN = 0x0080;
#undef RDW_UPDATENOW
// Paints before RedrawWindow returns instead of waiting for the message loop; with RDW_INVALIDATE
// and RDW_ERASE the flags are 0x0105.
constexpr UINT RDW_UPDATENOW = 0x0100;
#undef RDW_ERASENOW
constexpr UINT RDW_ERASENOW = 0x0200;
#undef RDW_FRAME
constexpr UINT RDW_FRAME = 0x0400;
#undef RDW_NOFRAME
constexpr UINT RDW_NOFRAME = 0x0800;

#undef DCX_WINDOW
constexpr DWORD DCX_WINDOW = 0x00000001;
#undef DCX_CACHE
constexpr DWORD DCX_CACHE = 0x00000002;
#undef DCX_CLIPCHILDREN
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
#undef DCX_CLIPSIBLINGS
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
#undef DCX_PARENTCLIP
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
#undef DCX_EXCLUDERGN
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
#undef DCX_INTERSECTRGN
// GetDCEx takes over the region given with this flag, so the caller must not use or delete it
// afterwards.
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
#undef DCX_INTERSECTUPDATE
constexpr DWORD DCX_INTERSECTUPDATE = 0x00000200;
#undef DCX_VALIDATE
constexpr DWORD DCX_VALIDATE = 0x00200000;

#undef SW_SCROLLCHILDREN
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
#undef SW_INVALIDATE
constexpr UINT SW_INVALIDATE = 0x0002;
#undef SW_ERASE
constexpr UINT SW_ERASE = 0x0004;
#undef SW_SMOOTHSCROLL
// The high word of the flags then holds the scroll's duration in milliseconds.
constexpr UINT SW_SMOOTHSCROLL = 0x0010;

using ::PAINTSTRUCT;
using ::RedrawWindow;
using ::InvalidateRect;
using ::InvalidateRgn;
using ::ValidateRect;
using ::ValidateRgn;
using ::GetUpdateRgn;
using ::GetUpdateRect;
using ::UpdateWindow;
using ::BeginPaint;
using ::EndPaint;
using ::GetDC;
using ::GetDCEx;
using ::GetWindowDC;
using ::ReleaseDC;
using ::ScrollWindowEx;

}  // namespace sys
