#include "RGBAlphaColorFillDIBRect.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "IppKernels.h"

// Sections: 1 areas, 2 16-bit lane arithmetic, 3 row routines, 4 TDIB fills and frames, 5 BlendTo.

// --- 1 areas ---

namespace {

TRect Intersect(const TRect& A, const TRect& B) {
  const TRect R{std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right),
                std::min(A.bottom, B.bottom)};
  return (R.left < R.right && R.top < R.bottom) ? R : TRect{0, 0, 0, 0};
}

bool IsEmpty(const TRect& R) { return R.left >= R.right || R.top >= R.bottom; }

}  // namespace

TRect PixelArea(const TDIB& B) { return TRect{-B.OriginX, -B.OriginY, B.Width() - B.OriginX, B.Height() - B.OriginY}; }

TRect DrawableArea(const TDIB& Bitmap, const TRect& Rect) {
  if (!Bitmap.Data) return TRect{0, 0, 0, 0};
  return Intersect(Intersect(Rect, Bitmap.ClipRect), PixelArea(Bitmap));
}

bool ClipCopyArea(const TDIB& Source, const TDIB& Dest, int& X, int& Y, TRect& SrcRect) {
  if (!Source.Data) return false;
  const TRect Readable = Intersect(SrcRect, PixelArea(Source));
  if (IsEmpty(Readable)) return false;
  X += Readable.left - SrcRect.left;
  Y += Readable.top - SrcRect.top;
  const TRect Target =
      DrawableArea(Dest, TRect{X, Y, X + (Readable.right - Readable.left), Y + (Readable.bottom - Readable.top)});
  if (IsEmpty(Target)) return false;
  SrcRect.left = Readable.left + (Target.left - X);
  SrcRect.top = Readable.top + (Target.top - Y);
  SrcRect.right = SrcRect.left + (Target.right - Target.left);
  SrcRect.bottom = SrcRect.top + (Target.bottom - Target.top);
  X = Target.left;
  Y = Target.top;
  return true;
}

// --- 2 16-bit lane arithmetic: a register holds two pixels, b g r a b g r a ---

namespace {

inline __m128i Load4(const uint8_t* P) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P)); }
inline void Store4(uint8_t* P, __m128i V) { _mm_storeu_si128(reinterpret_cast<__m128i*>(P), V); }

// N = 2 pixels (the pair step) or 1 (the lone last pixel) into the low half of a register.
inline __m128i LoadN(const uint8_t* P, int N) {
  if (N == 2) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(P));
  int32_t V;
  std::memcpy(&V, P, 4);
  return _mm_cvtsi32_si128(V);
}
inline void StoreN(uint8_t* P, __m128i V, int N) {
  if (N == 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(P), V);
    return;
  }
  const int32_t Word = _mm_cvtsi128_si32(V);
  std::memcpy(P, &Word, 4);
}

inline __m128i Low(__m128i V) { return _mm_unpacklo_epi8(V, _mm_setzero_si128()); }
inline __m128i High(__m128i V) { return _mm_unpackhi_epi8(V, _mm_setzero_si128()); }

// (S * W + D * (256 - W)) >> 8 with SW = S * W precomputed or computed by the caller.
inline __m128i Lerp(__m128i SW, __m128i D, __m128i InvW) {
  return _mm_srli_epi16(_mm_add_epi16(SW, _mm_mullo_epi16(D, InvW)), 8);
}

// 255 - alpha of each source word, times 2^24: the top byte of the inverted word. Zero for opaque pixels.
inline __m128i InverseAlphaWords(__m128i S) {
  return _mm_andnot_si128(S, _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)));
}

// Source-over of up to four pixels in byte form: S + ((D + 1) * (255 - S.alpha)) >> 8. Inv is
// InverseAlphaWords(S): its upper lane per pixel holds (255 - alpha) * 256, which is spread over the
// pixel's four lanes, so that the high half of the product does the shift. The scaled destination goes
// back to bytes and the source adds with byte saturation (the min with 255).
inline __m128i Over(__m128i S, __m128i Inv, __m128i D) {
  const __m128i Both = _mm_or_si128(Inv, _mm_srli_epi32(Inv, 16));
  const __m128i One = _mm_set1_epi16(1);
  const __m128i Lo = _mm_mulhi_epu16(_mm_add_epi16(Low(D), One), _mm_unpacklo_epi32(Both, Both));
  const __m128i Hi = _mm_mulhi_epu16(_mm_add_epi16(High(D), One), _mm_unpackhi_epi32(Both, Both));
  return _mm_adds_epu8(S, _mm_packus_epi16(Lo, Hi));
}

inline __m128i Over(__m128i S, __m128i D) { return Over(S, InverseAlphaWords(S), D); }

// (S * Opacity) >> 8 on every channel of up to four pixels, back in byte form.
inline __m128i Scale(__m128i S, __m128i Opacity) {
  return _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(Low(S), Opacity), 8),
                          _mm_srli_epi16(_mm_mullo_epi16(High(S), Opacity), 8));
}

inline __m128i Keep(__m128i Result, __m128i Old, __m128i KeepMask) {
  return _mm_or_si128(_mm_andnot_si128(KeepMask, Result), _mm_and_si128(KeepMask, Old));
}

// --- 3 row routines: two steps of two pixels per register load of four, then a pair, then the lone pixel ---

// Step4(Y, X, Pixel) over groups of four pixels, StepN(Y, X, Pixel, N) over the rest with N = 2, then 1.
template <typename TStep4, typename TStepN>
void EachRow(uint8_t* Dest, int Stride, int Width, int Height, TStep4 Step4, TStepN StepN) {
  for (int Y = 0; Y < Height; ++Y) {
    uint8_t* D = Dest + static_cast<ptrdiff_t>(Y) * Stride;
    int X = 0;
    for (; X + 4 <= Width; X += 4) Step4(Y, X, D + X * 4);
    if (X + 2 <= Width) {
      StepN(Y, X, D + X * 4, 2);
      X += 2;
    }
    if (X < Width) StepN(Y, X, D + X * 4, 1);
  }
}

}  // namespace

void LerpFill32(uint8_t* Dest, int Stride, int Width, int Height, uint32_t Color, int Weight, uint32_t KeepMask) {
  const __m128i SW =
      _mm_mullo_epi16(Low(_mm_set1_epi32(static_cast<int32_t>(Color))), _mm_set1_epi16(static_cast<int16_t>(Weight)));
  const __m128i InvW = _mm_set1_epi16(static_cast<int16_t>(256 - Weight));
  const __m128i Mask = _mm_set1_epi32(static_cast<int32_t>(KeepMask));
  if (KeepMask == 0) {
    EachRow(
        Dest, Stride, Width, Height,
        [&](int, int, uint8_t* P) {
          const __m128i D = Load4(P);
          Store4(P, _mm_packus_epi16(Lerp(SW, Low(D), InvW), Lerp(SW, High(D), InvW)));
        },
        [&](int, int, uint8_t* P, int N) {
          const __m128i R = Lerp(SW, Low(LoadN(P, N)), InvW);
          StoreN(P, _mm_packus_epi16(R, R), N);
        });
    return;
  }
  EachRow(
      Dest, Stride, Width, Height,
      [&](int, int, uint8_t* P) {
        const __m128i D = Load4(P);
        Store4(P, Keep(_mm_packus_epi16(Lerp(SW, Low(D), InvW), Lerp(SW, High(D), InvW)), D, Mask));
      },
      [&](int, int, uint8_t* P, int N) {
        const __m128i D = LoadN(P, N);
        const __m128i R = Lerp(SW, Low(D), InvW);
        StoreN(P, Keep(_mm_packus_epi16(R, R), D, Mask), N);
      });
}

void LerpCopy32(const uint8_t* Src, int SrcStride, uint8_t* Dest, int DestStride, int Width, int Height, int Weight) {
  const __m128i W = _mm_set1_epi16(static_cast<int16_t>(Weight));
  const __m128i InvW = _mm_set1_epi16(static_cast<int16_t>(256 - Weight));
  auto SrcAt = [&](int Y, int X) { return Src + static_cast<ptrdiff_t>(Y) * SrcStride + X * 4; };
  EachRow(
      Dest, DestStride, Width, Height,
      [&](int Y, int X, uint8_t* P) {
        const __m128i S = Load4(SrcAt(Y, X)), D = Load4(P);
        Store4(P, _mm_packus_epi16(Lerp(_mm_mullo_epi16(Low(S), W), Low(D), InvW),
                                   Lerp(_mm_mullo_epi16(High(S), W), High(D), InvW)));
      },
      [&](int Y, int X, uint8_t* P, int N) {
        const __m128i R = Lerp(_mm_mullo_epi16(Low(LoadN(SrcAt(Y, X), N)), W), Low(LoadN(P, N)), InvW);
        StoreN(P, _mm_packus_epi16(R, R), N);
      });
}

namespace {

// Source-over at full opacity: four transparent source pixels leave the destination, four opaque ones
// replace it; both give what the formula gives.
void BlendOverOpaque(const uint8_t* Src, int SrcStride, uint8_t* Dest, int DestStride, int Width, int Height) {
  auto SrcAt = [&](int Y, int X) { return Src + static_cast<ptrdiff_t>(Y) * SrcStride + X * 4; };
  EachRow(
      Dest, DestStride, Width, Height,
      [&](int Y, int X, uint8_t* P) {
        const __m128i S = Load4(SrcAt(Y, X)), Inv = InverseAlphaWords(S), Zero = _mm_setzero_si128();
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(Inv, Zero)) == 0xFFFF) {
          Store4(P, S);
          return;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(S, Zero)) == 0xFFFF) return;
        Store4(P, Over(S, Inv, Load4(P)));
      },
      [&](int Y, int X, uint8_t* P, int N) { StoreN(P, Over(LoadN(SrcAt(Y, X), N), LoadN(P, N)), N); });
}

}  // namespace

void BlendOver32(const uint8_t* Src, int SrcStride, uint8_t* Dest, int DestStride, int Width, int Height, int Opacity) {
  if (Opacity >= 256) {
    BlendOverOpaque(Src, SrcStride, Dest, DestStride, Width, Height);
    return;
  }
  const __m128i Op = _mm_set1_epi16(static_cast<int16_t>(Opacity));
  auto SrcAt = [&](int Y, int X) { return Src + static_cast<ptrdiff_t>(Y) * SrcStride + X * 4; };
  EachRow(
      Dest, DestStride, Width, Height,
      [&](int Y, int X, uint8_t* P) { Store4(P, Over(Scale(Load4(SrcAt(Y, X)), Op), Load4(P))); },
      [&](int Y, int X, uint8_t* P, int N) { StoreN(P, Over(Scale(LoadN(SrcAt(Y, X), N), Op), LoadN(P, N)), N); });
}

// --- 4 TDIB fills and frames ---

namespace {

uint8_t ChannelOf(uint32_t Color, int Index) { return static_cast<uint8_t>(Color >> (8 * Index)); }

// The added or subtracted amount of each channel: min(255, (c * Alpha) >> 8).
void AddendOf(uint32_t Color, int Alpha, Ipp8u (&Value)[4]) {
  for (int I = 0; I < 4; ++I) Value[I] = static_cast<Ipp8u>(std::min(255, (ChannelOf(Color, I) * Alpha) >> 8));
}

// Modes 1 and 2: every channel gets min(255, (c * Alpha) >> 8) added or subtracted, saturated.
void AddOrSubtract(TDIB& B, const TRect& R, uint32_t Color, int Alpha) {
  Ipp8u Value[4];
  AddendOf(Color, Alpha, Value);
  const bool Four = B.BitCount == 32;
  const auto Kernel = B.PixelMode == pmAdd ? (Four ? Ipp.ippiAddC_8u_C4IRSfs : Ipp.ippiAddC_8u_C3IRSfs)
                                           : (Four ? Ipp.ippiSubC_8u_C4IRSfs : Ipp.ippiSubC_8u_C3IRSfs);
  IppCall(Kernel, Value, B.PixelPtr(R.left, R.top), B.Stride, IppiSize{R.right - R.left, R.bottom - R.top}, 0);
}

void SetWords(TDIB& B, const TRect& R, uint32_t Color) {
  const int W = R.right - R.left;
  const auto Word = static_cast<Ipp32s>(Color);
  if (W == 1) {
    for (int Y = R.top; Y < R.bottom; ++Y) std::memcpy(B.PixelPtr(R.left, Y), &Word, 4);
    return;
  }
  if (!Ipp.ippsSet_32s) return;
  for (int Y = R.top; Y < R.bottom; ++Y) Ipp.ippsSet_32s(Word, reinterpret_cast<Ipp32s*>(B.PixelPtr(R.left, Y)), W);
}

void Fill32(TDIB& B, const TRect& R, uint32_t Color, int Alpha) {
  const IppiSize Roi{R.right - R.left, R.bottom - R.top};
  uint8_t* First = B.PixelPtr(R.left, R.top);
  switch (B.PixelMode) {
    case pmChannel:
      LerpFill32(First, B.Stride, Roi.width, Roi.height, Color, Alpha, ~(0xFFu << (8 * (B.Channel & 3))));
      return;
    default:
      if (Alpha >= 256)
        SetWords(B, R, Color);
      else
        LerpFill32(First, B.Stride, Roi.width, Roi.height, Color, Alpha, 0);
  }
}

// Each byte of the three-byte pixels of R through Op(row pointer, channel index).
template <typename TOp>
void EachByte24(TDIB& B, const TRect& R, TOp Op) {
  for (int Y = R.top; Y < R.bottom; ++Y) {
    uint8_t* P = B.PixelPtr(R.left, Y);
    for (int X = R.left; X < R.right; ++X, P += 3)
      for (int I = 0; I < 3; ++I) Op(P[I], I);
  }
}

void Fill24(TDIB& B, const TRect& R, uint32_t Color, int Alpha) {
  const IppiSize Roi{R.right - R.left, R.bottom - R.top};
  uint8_t* First = B.PixelPtr(R.left, R.top);
  switch (B.PixelMode) {
    case pmChannel: {
      const int Target = B.Channel & 3, C = ChannelOf(Color, Target);
      EachByte24(B, R, [&](uint8_t& D, int I) {
        if (I == Target) D = static_cast<uint8_t>((C * Alpha + D * (256 - Alpha)) >> 8);
      });
      return;
    }
    default:
      if (Alpha >= 256) {
        const Ipp8u Value[3] = {ChannelOf(Color, 0), ChannelOf(Color, 1), ChannelOf(Color, 2)};
        IppCall(Ipp.ippiSet_8u_C3R, Value, First, B.Stride, Roi);
        return;
      }
      EachByte24(B, R, [&](uint8_t& D, int I) {
        D = static_cast<uint8_t>(std::min(255, (ChannelOf(Color, I) * Alpha) / 256 + (D * (256 - Alpha)) / 256));
      });
  }
}

}  // namespace

void TDIB::FillRect(const TRect& Rect, uint32_t Color, int Alpha) {
  UsePixels(*this);
  const TRect R = DrawableArea(*this, Rect);
  if (IsEmpty(R) || Alpha <= 0) return;
  Alpha = std::min(Alpha, 256);
  if ((PixelMode == pmAdd || PixelMode == pmSubtract) && (BitCount == 32 || BitCount == 24))
    AddOrSubtract(*this, R, Color, Alpha);
  else if (BitCount == 32)
    Fill32(*this, R, Color, Alpha);
  else if (BitCount == 24)
    Fill24(*this, R, Color, Alpha);
}

void TDIB::FrameRect(const TRect& Rect, uint32_t Color, int Thickness, int Alpha) {
  if (Thickness <= 0 || IsEmpty(Rect)) return;
  // The bands never overlap, so a frame wider than the rectangle does not blend twice.
  const int Top = std::min<int>(Thickness, Rect.bottom - Rect.top);
  const int Bottom = std::min<int>(Thickness, Rect.bottom - Rect.top - Top);
  const int Left = std::min<int>(Thickness, Rect.right - Rect.left);
  const int Right = std::min<int>(Thickness, Rect.right - Rect.left - Left);
  FillRect(TRect{Rect.left, Rect.top, Rect.right, Rect.top + Top}, Color, Alpha);
  FillRect(TRect{Rect.left, Rect.bottom - Bottom, Rect.right, Rect.bottom}, Color, Alpha);
  FillRect(TRect{Rect.left, Rect.top + Top, Rect.left + Left, Rect.bottom - Bottom}, Color, Alpha);
  FillRect(TRect{Rect.right - Right, Rect.top + Top, Rect.right, Rect.bottom - Bottom}, Color, Alpha);
}

void TDIB::BevelFrame(const TRect& Rect, uint32_t LightColor, int Alpha, uint32_t DarkColor) {
  if (IsEmpty(Rect)) return;
  FillRect(TRect{Rect.left, Rect.top, Rect.right - 1, Rect.top + 1}, LightColor, Alpha);
  FillRect(TRect{Rect.left, Rect.top + 1, Rect.left + 1, Rect.bottom - 1}, LightColor, Alpha);
  FillRect(TRect{Rect.left, Rect.bottom - 1, Rect.right, Rect.bottom}, DarkColor, Alpha);
  FillRect(TRect{Rect.right - 1, Rect.top, Rect.right, Rect.bottom - 1}, DarkColor, Alpha);
}

void TDIB::FramedFill(const TRect& Rect, uint32_t FrameColor, int Thickness, int Alpha, uint32_t FillColor) {
  FrameRect(Rect, FrameColor, Thickness, Alpha);
  const int T = std::max(Thickness, 0);
  FillRect(TRect{Rect.left + T, Rect.top + T, Rect.right - T, Rect.bottom - T}, FillColor, Alpha);
}

// --- 5 BlendTo ---

void TDIB::BlendTo(TDIB* Dest, int X, int Y, const TRect& SrcRect, int Opacity) const {
  if (!Dest) return;
  UsePixels(*this);
  UsePixels(*Dest);
  if (Opacity == 0 || BitCount != 32 || Dest->BitCount != 32) return;
  TRect Src = SrcRect;
  if (!ClipCopyArea(*this, *Dest, X, Y, Src)) return;
  const uint8_t* From = PixelPtr(Src.left, Src.top);
  uint8_t* To = Dest->PixelPtr(X, Y);
  const int W = Src.right - Src.left, H = Src.bottom - Src.top;
  if (Opacity < 0)
    LerpCopy32(From, Stride, To, Dest->Stride, W, H, Opacity <= -256 ? 256 : -Opacity);
  else
    BlendOver32(From, Stride, To, Dest->Stride, W, H, std::min(Opacity, 256));
}
