#pragma once
// Drawing: bitmaps and DIB sections, device contexts over windows and memory, blits, DIB-to-device
// copies, alpha blending, clip regions and window origins.
//
// Pixels are 32-bit B, G, R, A (a 0xAARRGGBB word); colour channels of alpha-blended sources are
// premultiplied. Coordinates given to drawing calls are logical: device = logical - window origin +
// viewport origin. Clip regions are kept in device coordinates. Drawing reaches only the pixels in
// the surface, the system region (a paint's update region) and the clip region.
//
// Every call fails (0, FALSE, null or ERROR) for a handle that is not live or of the wrong kind and
// never crashes. All calls may be made from any thread; a context is meant for one thread at a time.
#include "GdiObjects.h"
#include "Geometry.h"
#include "Regions.h"

namespace sys {

using COLORREF = DWORD;  // 0x00BBGGRR
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr COLORREF RGB(BYTE R, BYTE G, BYTE B) { return R | (G << 8) | (static_cast<DWORD>(B) << 16); }

// --- Bitmaps ------------------------------------------------------------------------------------

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;  // 32 bits only, with the masks 0xFF0000, 0xFF00, 0xFF
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
  DWORD biSize;  // sizeof(BITMAPINFOHEADER)
  LONG biWidth;
  LONG biHeight;  // positive: bottom row first in memory; negative: top row first
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// The header; with BI_BITFIELDS three DWORD masks follow it in place of the colours.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;  // 0
  LONG bmWidth;
  LONG bmHeight;  // always positive
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;  // the pixel memory of a DIB section, null for other bitmaps
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;  // as created, biHeight keeps its sign
  DWORD dsBitfields[3];
  void* dshSection;
  DWORD dsOffset;
};

// A 32-bit DIB section (BI_RGB, or BI_BITFIELDS with the masks above), zero-filled; *Bits gets its
// memory, top or bottom row first as the height's sign says. Section must be null. [any-thread]
SYS_EXPORT HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* Info, UINT Usage, void** Bits, void* Section,
                                    DWORD Offset);
// A device bitmap of 1 bit (rows padded to 16 bits, set bits white) or 32 bits; Bits may be null.
SYS_EXPORT HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitCount, const void* Bits);
// A 32-bit device bitmap, black; DC must be a live context.
SYS_EXPORT HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height);
// Bitmaps: fills a BITMAP or, with room for it and a DIB section, a DIBSECTION; returns the bytes
// written, or with a null Out the bytes a DIBSECTION or BITMAP needs; 0 for other handles.
SYS_EXPORT int GetObject(HGDIOBJ Object, int Size, void* Out);
// Frees a region or a bitmap. FALSE for a bitmap selected into a context, a context (DeleteDC) or
// a handle that is not live; the memory contexts' default bitmap stays and gives TRUE.
SYS_EXPORT BOOL DeleteObject(HGDIOBJ Object);

constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
// One of the OBJ_ kinds above; 0 for a handle that is not live.
SYS_EXPORT DWORD GetObjectType(HGDIOBJ Object);

// --- Device contexts ----------------------------------------------------------------------------

// A memory context (DC null or live) drawing into the bitmap selected into it, a 1 x 1 one at first.
SYS_EXPORT HDC CreateCompatibleDC(HDC DC);
// Frees a memory context; its selected bitmap is free again (the caller deletes it). FALSE for
// window and paint contexts (ReleaseDC and EndPaint free those).
SYS_EXPORT BOOL DeleteDC(HDC DC);
// A bitmap into a memory context (not one selected elsewhere): returns the previous bitmap. A region
// becomes the clip region (as SelectClipRgn) and the result is its complexity. Null on failure.
SYS_EXPORT HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object);
// The selected bitmap for OBJ_BITMAP (memory contexts); null otherwise.
SYS_EXPORT HGDIOBJ GetCurrentObject(HDC DC, UINT Type);
// Drawing runs as it is called; there is nothing to wait for.
SYS_EXPORT BOOL GdiFlush();

// Origins; Previous (may be null) gets the old one.
SYS_EXPORT BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* Previous);
SYS_EXPORT BOOL GetWindowOrgEx(HDC DC, POINT* Origin);
SYS_EXPORT BOOL OffsetWindowOrgEx(HDC DC, int Dx, int Dy, POINT* Previous);
SYS_EXPORT BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Previous);
SYS_EXPORT BOOL GetViewportOrgEx(HDC DC, POINT* Origin);
SYS_EXPORT BOOL OffsetViewportOrgEx(HDC DC, int Dx, int Dy, POINT* Previous);

// Stretch modes are kept and answered; every mode samples the nearest source pixel.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
// Returns the previous mode, 0 for a bad context or mode.
SYS_EXPORT int SetStretchBltMode(HDC DC, int Mode);
SYS_EXPORT int GetStretchBltMode(HDC DC);

// --- Clipping -----------------------------------------------------------------------------------
// The clip region is the application's, in device coordinates; "no clip" means the whole surface.
// The calls return the complexity of the new clip region, ERROR for a bad context or region.

// A copy of Region becomes the clip; null removes it.
SYS_EXPORT int SelectClipRgn(HDC DC, HRGN Region);
// Clip = clip Mode Region (RGN_AND/OR/XOR/DIFF, no clip counting as the whole surface); RGN_COPY as
// SelectClipRgn. Region may be null only with RGN_COPY.
SYS_EXPORT int ExtSelectClipRgn(HDC DC, HRGN Region, int Mode);
// Clip = clip and the rectangle / clip less the rectangle, given in logical coordinates.
SYS_EXPORT int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom);
SYS_EXPORT int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom);
// The bounding box of what can be drawn (surface, system region and clip), logical coordinates;
// returns its complexity.
SYS_EXPORT int GetClipBox(HDC DC, RECT* Box);
// Copies the clip region (device coordinates) into Region: 1 done, 0 no clip region, -1 error.
SYS_EXPORT int GetClipRgn(HDC DC, HRGN Region);

constexpr int SYSRGN = 4;
// SYSRGN: copies the system region (a paint's update region) into Region in screen coordinates:
// 1 done, 0 the context has none, -1 error.
SYS_EXPORT int GetRandomRgn(HDC DC, HRGN Region, int Which);

// --- Blits --------------------------------------------------------------------------------------
// Raster operations are taken by their source/destination truth table (bits 16..23); those that use
// a pattern fail. Source pixels outside the source surface leave their destination pixels alone.

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Source may be null for operations that do not read it.
SYS_EXPORT BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SourceX, int SourceY, DWORD Rop);
// Nearest-neighbour scaling: pixel i of n destination pixels samples pixel floor((2i + 1) * m / (2n))
// of the m source pixels. Opposite signs of a width (height) pair mirror the image.
SYS_EXPORT BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SourceX, int SourceY,
                           int SourceWidth, int SourceHeight, DWORD Rop);

// DIB-to-device copies read 32-bit (BI_RGB or BI_BITFIELDS) or 24-bit BI_RGB pixels. 24-bit pixels
// get alpha 0, as the platform's own conversion does. SourceY counts rows from the bottom of the
// image whatever its orientation. Rows of each source are padded to 4 bytes.
//
// Bits hold Lines rows from row StartScan (counted from the bottom); the source rectangle is
// (SourceX, SourceY, Width, Height). Returns the rows of the rectangle that Bits hold, 0 on error.
SYS_EXPORT int SetDIBitsToDevice(HDC DC, int X, int Y, DWORD Width, DWORD Height, int SourceX, int SourceY,
                                 UINT StartScan, UINT Lines, const void* Bits, const BITMAPINFO* Info, UINT Usage);
// The whole image in Bits; scaled and mirrored as StretchBlt. Returns the rows of the source
// rectangle, 0 on error.
SYS_EXPORT int StretchDIBits(HDC DC, int X, int Y, int Width, int Height, int SourceX, int SourceY, int SourceWidth,
                             int SourceHeight, const void* Bits, const BITMAPINFO* Info, UINT Usage, DWORD Rop);

// --- Alpha blending -----------------------------------------------------------------------------

constexpr BYTE AC_SRC_OVER = 0;
constexpr BYTE AC_SRC_ALPHA = 1;

struct BLENDFUNCTION {
  BYTE BlendOp;              // AC_SRC_OVER
  BYTE BlendFlags;           // 0
  BYTE SourceConstantAlpha;  // 0..255, applied to every channel of the source
  BYTE AlphaFormat;          // AC_SRC_ALPHA: the source has premultiplied per-pixel alpha
};

// Per channel, with s the source times SourceConstantAlpha / 255: without AC_SRC_ALPHA
// d = s + d * (255 - SourceConstantAlpha) / 255, with it d = s + d * (255 - s.alpha) / 255.
// Each product over 255 rounds to the nearest; sums above 255 give 255. Sizes must not be negative
// and the source rectangle must lie inside the source surface, else FALSE. Nearest-neighbour scaling.
SYS_EXPORT BOOL AlphaBlend(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SourceX, int SourceY,
                           int SourceWidth, int SourceHeight, BLENDFUNCTION Blend);

// --- Single pixels ------------------------------------------------------------------------------
// Colours as COLORREF; the alpha byte reads as nothing and is written 0. Outside the drawable area
// GetPixel gives CLR_INVALID and SetPixel does nothing and returns CLR_INVALID.
SYS_EXPORT COLORREF GetPixel(HDC DC, int X, int Y);
SYS_EXPORT COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Colour);

}  // namespace sys
