/*
 * Copies pixels between device contexts. BitBlt and StretchBlt go through Blit, which looks up
 * both contexts and hands a raster operation a Transfer in device and surface coordinates.
 * AlphaBlend builds the same Transfer but runs it with its own per-pixel mixer, while GetPixel and
 * SetPixel handle one point each. The contexts are used as bare pointers, so each path takes the
 * GDI lock before the lookup and keeps it until the pixels are done.
 */
#include <algorithm>
#include <mutex>

#include "Modules.h"
#include "RasterOps.h"

// Sections: geometry of a blit, BitBlt and StretchBlt, AlphaBlend, single pixels.

namespace sys {

namespace {

// The transfer from the logical rectangle From of Source to the logical rectangle To of Dest.
detail::Transfer BlitTransfer(const detail::DeviceContext& Dest, const RECT& To, const detail::DeviceContext* Source,
                              const RECT& From) {
  detail::Transfer T;
  T.Dest = detail::Normalised(detail::ToDevice(Dest, To), T.MirrorX, T.MirrorY);
  if (!Source) return T;
  T.Source = &Source->Target.Pixels;
  T.From = detail::Normalised(detail::ToDevice(*Source, From), T.MirrorX, T.MirrorY);
  // From indexes the source surface directly, so it needs the origin of the context within that
  // surface. Dest stays in device coordinates, as it does in SetPixel.
  OffsetRect(&T.From, Source->Target.Origin.x, Source->Target.Origin.y);
  return T;
}

BOOL Blit(HDC Dest, const RECT& To, HDC Source, const RECT& From, DWORD Code) {
  // Codes that need a pattern fail here, before the handles are looked at and without setting an
  // error code.
  if (detail::RopUsesPattern(Code)) return FALSE;
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const detail::DeviceContext* D = detail::FindDC(Dest);
  // A code that ignores the source never has its handle looked up, so callers may pass null.
  // BlitTransfer then returns with only the destination filled in.
  const detail::DeviceContext* S = detail::RopUsesSource(Code) ? detail::FindDC(Source) : nullptr;
  if (!D || (detail::RopUsesSource(Code) && !S)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return detail::RunRasterOp(*D, BlitTransfer(*D, To, S, From), Code);
}

// Round(V / 255) for V in 0..65025.
constexpr uint32_t Div255(uint32_t V) { return (V + 128 + ((V + 128) >> 8)) >> 8; }

// Source-over for premultiplied pixels: the source is scaled by Constant, then the destination is
// added with the weight that is left. With Constant 255 and PerPixel, S = 0x80800000 over D =
// 0xFFFFFFFF gives Keep = 127, so red is 128 + 127 = 255, green and blue are 127, and the result
// is 0xFFFF7F7F.
struct Blender {
  uint32_t Constant;
  bool PerPixel;
  uint32_t operator()(uint32_t D, uint32_t S) const {
    uint32_t Scaled[4];
    for (int C = 0; C < 4; ++C) Scaled[C] = Div255(((S >> (8 * C)) & 0xFF) * Constant);
    const uint32_t Keep = 255 - (PerPixel ? Scaled[3] : Constant);
    uint32_t Result = 0;
    for (int C = 0; C < 4; ++C) {
      const uint32_t Channel = Scaled[C] + Div255(((D >> (8 * C)) & 0xFF) * Keep);
      // A source colour larger than its alpha can push the sum past 255. Without the clamp it
      // would carry into the next channel.
      Result |= std::min<uint32_t>(Channel, 255) << (8 * C);
    }
    return Result;
  }
};

// Right and bottom are exclusive, so they may equal the surface's size.
bool InsideSurface(const RECT& R, const detail::Surface& S) {
  return R.left >= 0 && R.top >= 0 && R.right <= S.Width && R.bottom <= S.Height;
}

}  // namespace

BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SourceX, int SourceY, DWORD Rop) {
  return Blit(Dest, detail::SpanRect(X, Y, Width, Height), Source, detail::SpanRect(SourceX, SourceY, Width, Height),
              Rop);
}

BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SourceX, int SourceY, int SourceWidth,
                int SourceHeight, DWORD Rop) {
  return Blit(Dest, detail::SpanRect(X, Y, Width, Height), Source,
              detail::SpanRect(SourceX, SourceY, SourceWidth, SourceHeight), Rop);
}

BOOL AlphaBlend(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SourceX, int SourceY, int SourceWidth,
                int SourceHeight, BLENDFUNCTION Blend) {
  // The sign of an extent is only visible here, because BlitTransfer normalises the rectangles
  // later.
  if (Width < 0 || Height < 0 || SourceWidth < 0 || SourceHeight < 0 || Blend.BlendOp != AC_SRC_OVER ||
      (Blend.AlphaFormat & ~AC_SRC_ALPHA) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const detail::DeviceContext* D = detail::FindDC(Dest);
  const detail::DeviceContext* S = detail::FindDC(Source);
  if (!D || !S) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const detail::Transfer T = BlitTransfer(*D, detail::SpanRect(X, Y, Width, Height), S,
                                          detail::SpanRect(SourceX, SourceY, SourceWidth, SourceHeight));
  // Tested after the mapping and the origin shift, when T.From is in the same coordinates as the
  // surface. A source that sticks out is refused whole, not cut down.
  if (!InsideSurface(T.From, S->Target.Pixels)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Blender Mix = {Blend.SourceConstantAlpha, (Blend.AlphaFormat & AC_SRC_ALPHA) != 0};
  detail::RunTransfer(*D, T, [Mix](uint32_t* Out, const uint32_t* In, const int32_t* Map, int32_t Count) {
    detail::ForEachPixel(Out, In, Map, Count, [Mix](uint32_t& P, uint32_t Q) { P = Mix(P, Q); });
  });
  return TRUE;
}

COLORREF GetPixel(HDC DC, int X, int Y) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const detail::DeviceContext* Found = detail::FindDC(DC);
  if (!Found) return CLR_INVALID;
  const POINT P = detail::ToDevice(*Found, POINT{X, Y});
  const std::vector<RECT> Rects = detail::DrawableRects(*Found);
  // This test must come before the row is indexed, since X and Y can be any numbers. PtInRect
  // leaves out the right and bottom edges.
  if (std::none_of(Rects.begin(), Rects.end(), [P](const RECT& R) { return PtInRect(&R, P); })) return CLR_INVALID;
  const POINT O = Found->Target.Origin;
  const uint32_t Pixel = detail::SurfaceRow(Found->Target.Pixels, P.y + O.y)[P.x + O.x];
  // Surfaces keep red in bits 16 to 23, a COLORREF keeps it in the low byte: 0x00FF8000 is
  // returned as 0x000080FF.
  return RGB(static_cast<BYTE>(Pixel >> 16), static_cast<BYTE>(Pixel >> 8), static_cast<BYTE>(Pixel));
}

COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Colour) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const detail::DeviceContext* Found = detail::FindDC(DC);
  if (!Found) return CLR_INVALID;
  // The reverse swap of GetPixel, which leaves the top byte 0.
  const uint32_t Pixel = ((Colour & 0xFF) << 16) | (Colour & 0xFF00) | ((Colour >> 16) & 0xFF);
  // Stays false when the transfer never calls back, as for a point with nothing to draw on; the
  // caller then gets CLR_INVALID.
  bool Written = false;
  detail::Transfer T;
  T.Dest = detail::ToDevice(*Found, detail::SpanRect(X, Y, 1, 1));
  detail::RunTransfer(*Found, T, [&](uint32_t* Out, const uint32_t*, const int32_t*, int32_t) {
    *Out = Pixel;
    Written = true;
  });
  return Written ? Colour & 0xFFFFFF : CLR_INVALID;
}

}  // namespace sys
