// The bitmap's bulk pixel operations against plain per-pixel loops: random images with odd widths, one-pixel
// areas, moved origins and clips across every edge, seeded by the case number. The loops work on absolute
// pixels and decide for each one by itself whether it is inside; kernels of the library serve as the
// per-pixel oracle (one-pixel calls) where the operation is theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "DIBmp.h"
#include "IppKernels.h"
#include "RGBAlphaColorFillDIBRect.h"
#include "ResizeReference.h"

namespace {

// The case number doubles as the random seed, so the number in a failure message is enough to
// repeat that case. Raising this count appends new cases and leaves the existing ones as they are.
constexpr int CaseCount = 300;

// Coordinates count from the first byte of the image, not from the moved origin. Just
// BytesPerPixel bytes are copied, so a 24-bit pixel comes back with a zero top byte and the last
// pixel of a row does not read past its end.
uint32_t At(const TDIB& B, int X, int Y) {
  uint32_t V = 0;
  std::memcpy(&V, B.Image->Bits + Y * B.Stride + X * B.BytesPerPixel, B.BytesPerPixel);
  return V;
}

// Writes straight into image memory, past the clip, the origin and the pixel mode, so a test can
// set up or predict pixels without the routines it checks. There is no bounds check; callers pass
// coordinates inside the bitmap.
void Put(TDIB& B, int X, int Y, uint32_t V) {
  std::memcpy(B.Image->Bits + Y * B.Stride + X * B.BytesPerPixel, &V, B.BytesPerPixel);
}

// Channel 0 is the lowest byte and channel 3 the highest, which holds alpha: Ch(0x80402010, 3) is
// 0x80.
uint8_t Ch(uint32_t V, int I) { return static_cast<uint8_t>(V >> (8 * I)); }

// Clamping here gives the references their saturation, so they may hand over raw results. An
// addition of 240 + 64 = 304 is stored as 255 and a subtraction that ends at -32 as 0.
uint32_t FromChannels(const int (&C)[4]) {
  uint32_t V = 0;
  for (int I = 0; I < 4; ++I) V |= static_cast<uint32_t>(std::clamp(C[I], 0, 255)) << (8 * I);
  return V;
}

// Premultiplied pixels: a third transparent, a third opaque, the rest with random alpha.
uint32_t RandomPixel(std::mt19937& R) {
  const int Kind = static_cast<int>(R() % 3);
  const int A = Kind == 0 ? 0 : Kind == 1 ? 255 : static_cast<int>(R() % 256);
  int C[4] = {0, 0, 0, A};
  // Each colour is drawn from 0 to A, since a premultiplied colour cannot exceed its alpha. With A
  // = 0 the colours must be 0 as well.
  for (int I = 0; I < 3; ++I) C[I] = A ? static_cast<int>(R() % (A + 1)) : 0;
  return FromChannels(C);
}

void RandomImage(TDIB& B, std::mt19937& R) {
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) Put(B, X, Y, RandomPixel(R));
}

// Both ends are included, and High must not be below Low: High = Low - 1 would make the divisor 0.
// The remainder is cast to int before Low is added, so negative lower bounds work.
int Between(std::mt19937& R, int Low, int High) { return Low + static_cast<int>(R() % (High - Low + 1)); }

// A rectangle around the bitmap of that size, so that its edges fall inside, on and beyond each side.
TRect RandomRect(std::mt19937& R, int W, int H) {
  // The left edge runs from 3 pixels before the bitmap to just past its last column, and the size
  // may be 0, so empty rectangles and ones that miss the bitmap come up too.
  const int L = Between(R, -3, W), T = Between(R, -3, H);
  return TRect{L, T, L + Between(R, 0, W + 3), T + Between(R, 0, H + 3)};
}

// A random bitmap with a random origin and a clip crossing its edges.
struct TScene {
  // Rng has to stay declared before Bitmap: members are initialised in declaration order, and the
  // size of Bitmap is drawn from Rng.
  std::mt19937 Rng;
  TDIB Bitmap;
  // Between(1, 5) * 2 - 1 gives the widths 1, 3, 5, 7 and 9; each seventh case adds 36, which
  // keeps the width odd and makes rows of 37 to 45 pixels. Heights run from 1 to 7.
  TScene(int Case, int BitCount)
      : Rng(static_cast<uint32_t>(Case)),
        Bitmap(Between(Rng, 1, 5) * 2 - 1 + (Case % 7 == 0 ? 36 : 0), Between(Rng, 1, 7), BitCount, true) {
    RandomImage(Bitmap, Rng);
    // The clip is set after the origin has moved because its coordinates are relative to the
    // origin; set earlier, it would be shifted by the move.
    Bitmap.MoveOrigin(Between(Rng, -2, 2), Between(Rng, -2, 2), 0);
    Bitmap.SetClipRect(RandomRect(Rng, Bitmap.Width(), Bitmap.Height()), 0);
  }
};

// IntersectRect yields an all-zero rectangle when the two do not overlap, so callers can recognise
// an empty result by right not being greater than left.
TRect Intersect(const TRect& A, const TRect& B) {
  TRect R{};
  sys::IntersectRect(&R, &A, &B);
  return R;
}

// Right and bottom are excluded, so a rectangle whose edges coincide holds no pixel and
// neighbouring rectangles share none.
bool Inside(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }

// Calls Fn(X, Y) for each absolute pixel whose origin-relative place lies in Rect and the clip.
void EachPixelIn(const TDIB& B, const TRect& Rect, const std::function<void(int, int)>& Fn) {
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) {
      // The loop counts absolute pixels while Rect and ClipRect are relative to the origin. With
      // OriginX = 2, absolute column 0 is tested as -2.
      const int RX = X - B.OriginX, RY = Y - B.OriginY;
      if (Inside(Rect, RX, RY) && Inside(B.ClipRect, RX, RY)) Fn(X, Y);
    }
}

// Calls Fn(DX, DY, SX, SY) (absolute pixels) for every pixel a copy of SrcRect of Src to (X, Y) of Dest writes.
void EachCopied(const TDIB& Src, const TDIB& Dest, int X, int Y, const TRect& SrcRect,
                const std::function<void(int, int, int, int)>& Fn) {
  // Walking the destination rather than the source visits each destination pixel once, so Fn can
  // write its result without regard to order.
  for (int DY = 0; DY < Dest.Height(); ++DY)
    for (int DX = 0; DX < Dest.Width(); ++DX) {
      const int RX = DX - Dest.OriginX, RY = DY - Dest.OriginY;
      if (!Inside(Dest.ClipRect, RX, RY)) continue;
      // The left edge of SrcRect lands on X. With X = 1 and SrcRect.left = 2, destination column 3
      // takes source column 3 - 1 + 2 = 4, still relative to the source's origin.
      const int SRX = RX - X + SrcRect.left, SRY = RY - Y + SrcRect.top;
      const int SX = SRX + Src.OriginX, SY = SRY + Src.OriginY;
      // The source is limited by SrcRect and by its own pixels; its clip plays no part, since
      // clipping applies to the destination alone.
      if (!Inside(SrcRect, SRX, SRY) || SX < 0 || SY < 0 || SX >= Src.Width() || SY >= Src.Height()) continue;
      Fn(DX, DY, SX, SY);
    }
}

// Takes in the pixels outside the clip as well, so comparing two of these lists also reveals
// writes that strayed beyond it. Padding bytes at the row ends are left out.
std::vector<uint32_t> Pixels(const TDIB& B) {
  std::vector<uint32_t> V;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) V.push_back(At(B, X, Y));
  return V;
}

// Runs Op on a random copy between two scenes and compares with Reference(source, destination) on every
// pixel the copy writes; the others must stay.
using TCopyOp = std::function<void(const TDIB& Src, TDIB& Dst, int X, int Y, const TRect& SrcRect)>;
// An ASSERT here returns from this helper alone, so the loop of the calling test goes on and may
// report further cases.
void ExpectCopyMatches(int Case, int From, int To, const TCopyOp& Op,
                       const std::function<uint32_t(uint32_t, uint32_t)>& Reference) {
  // The offset gives the destination a seed far from those of the sources, so the two scenes of a
  // case do not come out with the same size and pixels.
  TScene Src(Case, From), Dst(Case + 100000, To);
  const TRect SrcRect = RandomRect(Src.Rng, Src.Bitmap.Width(), Src.Bitmap.Height());
  const int X = Between(Src.Rng, -4, Dst.Bitmap.Width()), Y = Between(Src.Rng, -4, Dst.Bitmap.Height());
  // Expected starts as a copy of the destination and is completed before Op runs. Reference reads
  // the old destination pixels, which Op would already have overwritten.
  TDIB Expected(Dst.Bitmap, true);
  EachCopied(Src.Bitmap, Dst.Bitmap, X, Y, SrcRect, [&](int DX, int DY, int SX, int SY) {
    Put(Expected, DX, DY, Reference(At(Src.Bitmap, SX, SY), At(Dst.Bitmap, DX, DY)));
  });
  Op(Src.Bitmap, Dst.Bitmap, X, Y, SrcRect);
  ASSERT_EQ(Pixels(Dst.Bitmap), Pixels(Expected)) << "case " << Case;
}

// --- fills ---

uint32_t FillReference(uint32_t D, uint32_t C, int Alpha, uint8_t Mode, int Channel, int BitCount) {
  // Weights count in 256ths, and anything above 256 acts as 256, so the alpha of 300 in the tests
  // must give a full fill.
  const int A = std::min(Alpha, 256);
  int Out[4] = {Ch(D, 0), Ch(D, 1), Ch(D, 2), Ch(D, 3)};
  for (int I = 0; I < BitCount / 8; ++I) {
    const int Cc = Ch(C, I), Dc = Ch(D, I);
    const int Addend = std::min(255, (Cc * A) >> 8);
    // Sums above 255 and differences below 0 are left as they are here; FromChannels saturates
    // them at the end.
    if (Mode == pmAdd) Out[I] = Dc + Addend;
    if (Mode == pmSubtract) Out[I] = Dc - Addend;
    // Out starts as the old pixel, so the channels other than the chosen one pass through
    // unchanged.
    if (Mode == pmChannel && I == Channel) Out[I] = (Cc * A + Dc * (256 - A)) >> 8;
    // At 32 bits the two products are added before the shift, and the 24-bit line below truncates
    // each on its own. For 255 over 255 at 128, this gives (32640 + 32640) >> 8 = 255, the 24-bit
    // form 127 + 127 = 254.
    if (Mode == pmCopy && BitCount == 32) Out[I] = A >= 256 ? Cc : (Cc * A + Dc * (256 - A)) >> 8;
    if (Mode == pmCopy && BitCount == 24) Out[I] = A >= 256 ? Cc : (Cc * A) / 256 + (Dc * (256 - A)) / 256;
  }
  return FromChannels(Out) & (BitCount == 24 ? 0xFFFFFFu : 0xFFFFFFFFu);
}

struct TFillMode {
  int BitCount;
  uint8_t Mode;
};

// Kernel tables cleared by other suites come back as the bitmap unit loaded them.
template <typename TParam>
class KernelTest : public ::testing::TestWithParam<TParam> {
 protected:
  // Google Test runs this once per suite, before its first test. Tests outside this fixture that
  // call a kernel as an oracle have to check the pointer themselves.
  static void SetUpTestSuite() { LoadIppKernels(DIBmpLibrary()); }
};

class FillRectMatchesLoop : public KernelTest<TFillMode> {};

TEST_P(FillRectMatchesLoop, OnRandomScenes) {
  const auto [BitCount, Mode] = GetParam();
  for (int Case = 0; Case < CaseCount; ++Case) {
    TScene S(Case, BitCount);
    S.Bitmap.SetPixelMode(Mode);
    // Steps through the channels the depth has: 0 to 3 at 32 bits, 0 to 2 at 24. The value matters
    // in pmChannel mode alone.
    S.Bitmap.Channel = Case % (BitCount / 8);
    const TRect Rect = RandomRect(S.Rng, S.Bitmap.Width(), S.Bitmap.Height());
    // The colour is not premultiplied and may have any bytes, so the add and subtract modes reach
    // both ends of the range.
    const uint32_t Color = S.Rng();
    // Covers a full weight, the steps just below and above it, a half, the smallest weight and a
    // random one from 0 to 255.
    const int Alphas[] = {256, 255, 128, 1, 300, static_cast<int>(S.Rng() % 256)};
    const int Alpha = Alphas[Case % 6];
    TDIB Expected(S.Bitmap, true);
    EachPixelIn(S.Bitmap, Rect, [&](int X, int Y) {
      Put(Expected, X, Y, FillReference(At(S.Bitmap, X, Y), Color, Alpha, Mode, S.Bitmap.Channel, BitCount));
    });
    S.Bitmap.FillRect(Rect, Color, Alpha);
    ASSERT_EQ(Pixels(S.Bitmap), Pixels(Expected)) << "case " << Case;
  }
}

INSTANTIATE_TEST_SUITE_P(AllModes, FillRectMatchesLoop,
                         ::testing::Values(TFillMode{32, pmCopy}, TFillMode{32, pmAdd}, TFillMode{32, pmSubtract},
                                           TFillMode{32, pmChannel}, TFillMode{24, pmCopy}, TFillMode{24, pmAdd},
                                           TFillMode{24, pmSubtract}, TFillMode{24, pmChannel}));

// Half-strength white over zero gives (255 * 128) >> 8 = 127, which is 0x7F in all four channels.
// Weights of 0 and below must leave the old colour.
TEST(FillRect, DocumentedValues) {
  struct TRow {
    uint32_t Before, Color;
    int Alpha;
    uint32_t After;
  };
  const TRow Rows[] = {
      {0x00000000u, 0xFFFFFFFFu, 128, 0x7F7F7F7Fu},
      {0x12345678u, 0xCAFEBABEu, 256, 0xCAFEBABEu},
      {0x12345678u, 0xCAFEBABEu, 0, 0x12345678u},
      {0x12345678u, 0xCAFEBABEu, -5, 0x12345678u},
  };
  for (const TRow& Row : Rows)
    for (int Width : {1, 2, 3, 5, 8}) {
      TDIB B(Width, 2, 32, true);
      // The first fill, at full weight, lays down the old colour exactly; the second is the one
      // under test. The widths mix odd and even, so a routine that works on several pixels at once
      // also meets leftover ones.
      B.FillRect(B.BoundsRect(), Row.Before, 256);
      B.FillRect(B.BoundsRect(), Row.Color, Row.Alpha);
      for (uint32_t P : Pixels(B)) EXPECT_EQ(P, Row.After) << std::hex << Row.Color << " width " << Width;
    }
}

TEST(FillRect, OutsideTheClipChangesNothing) {
  TDIB B(6, 6, 32, true);
  B.SetClipRect(TRect{2, 2, 4, 4}, 0);
  // The first four rectangles end or begin exactly on a clip edge, which tests that edges are
  // half-open: one ending at 2 does not touch a clip starting at 2. The fifth lies inside the clip
  // but has no width.
  for (const TRect& R : {TRect{0, 0, 2, 6}, TRect{4, 0, 6, 6}, TRect{0, 0, 6, 2}, TRect{0, 4, 6, 6}, TRect{3, 3, 3, 5}})
    B.FillRect(R, 0xFFFFFFFFu, 256);
  for (uint32_t P : Pixels(B)) EXPECT_EQ(P, 0u);
}

TEST(FramesAndBevels, PaintTheDocumentedBands) {
  enum TShape { Frame, Bevel, FramedFill };
  struct TRow {
    TShape Shape;
    int Thickness;
    std::vector<const char*> Rows;  // L light or frame colour (1), D dark (2), F fill (3), . untouched
  };
  // A frame of thickness 2 on 4 rows has top and bottom bands that meet, so nothing stays open. In
  // the bevel, the top right and bottom left corners belong to the dark colour.
  const TRow Rows[] = {
      {Frame, 1, {"LLLLL", "L...L", "L...L", "LLLLL"}},
      {Frame, 2, {"LLLLL", "LLLLL", "LLLLL", "LLLLL"}},
      {Bevel, 1, {"LLLLD", "L...D", "L...D", "DDDDD"}},
      {FramedFill, 1, {"LLLLL", "LFFFL", "LFFFL", "LLLLL"}},
  };
  const TRect R{0, 0, 5, 4};
  for (const TRow& Row : Rows) {
    // The colours are the raw values 1, 2 and 3 at full weight, so a pixel tells directly which
    // band wrote it, and 0 means it was not touched.
    TDIB B(5, 4, 32, true);
    if (Row.Shape == Frame) B.FrameRect(R, 1, Row.Thickness, 256);
    if (Row.Shape == Bevel) B.BevelFrame(R, 1, 256, 2);
    if (Row.Shape == FramedFill) B.FramedFill(R, 1, Row.Thickness, 256, 3);
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 5; ++X) {
        const char Want = Row.Rows[Y][X];
        const uint32_t Expected = Want == 'L' ? 1 : Want == 'D' ? 2 : Want == 'F' ? 3 : 0;
        EXPECT_EQ(At(B, X, Y), Expected) << "shape " << Row.Shape << " at " << X << "," << Y;
      }
  }
}

// A thickness of 3 on a 4 by 3 bitmap makes all four bands overlap. A pixel blended twice would
// reach (255 * 128 + 127 * 128) >> 8 = 191 (0xBF) instead of 127 (0x7F).
TEST(FrameRect, WithAlphaBlendsEveryPixelOnce) {
  TDIB B(4, 3, 32, true);
  B.FrameRect(TRect{0, 0, 4, 3}, 0xFFFFFFFFu, 3, 128);
  for (uint32_t P : Pixels(B)) EXPECT_EQ(P, 0x7F7F7F7Fu);
}

// --- blends ---

uint32_t BlendReference(uint32_t S, uint32_t D, int Opacity) {
  int Out[4];
  // A negative opacity selects a plain mix of all four channels, alpha included, that ignores the
  // source's own alpha. Its size is the weight, capped at 256.
  if (Opacity < 0) {
    const int W = std::min(-Opacity, 256);
    // Floor matters where the source is darker. From 255 to 0 at 128 the step is -127.5, which
    // becomes -128 and leaves 127; integer division would truncate to -127 and leave 128.
    for (int I = 0; I < 4; ++I) Out[I] = Ch(D, I) + static_cast<int>(std::floor((Ch(S, I) - Ch(D, I)) * W / 256.0));
    return FromChannels(Out);
  }
  int Sc[4];
  // The opacity scales the alpha too, so the factor 255 - Sc[3] below lets more of the destination
  // through as the source fades.
  for (int I = 0; I < 4; ++I) Sc[I] = Opacity >= 256 ? Ch(S, I) : Ch(S, I) * Opacity / 256;
  // The + 1 makes a transparent source neutral in spite of the division by 256: 128 becomes 129 *
  // 255 / 256 = 128 and 255 becomes 256 * 255 / 256 = 255.
  for (int I = 0; I < 4; ++I) Out[I] = std::min(255, Sc[I] + ((Ch(D, I) + 1) * (255 - Sc[3])) / 256);
  return FromChannels(Out);
}

TEST(BlendTo, MatchesTheFormulasOnRandomScenes) {
  // 1000 and -999 check that both branches cap the opacity; without the cap they would scale past
  // the full source.
  const int Opacities[] = {256, 1000, 255, 128, 1, -256, -128, -1, -999};
  for (int Case = 0; Case < CaseCount; ++Case) {
    const int Opacity = Opacities[Case % 9];
    ExpectCopyMatches(
        Case, 32, 32, [&](const TDIB& S, TDIB& D, int X, int Y, const TRect& R) { S.BlendTo(&D, X, Y, R, Opacity); },
        [&](uint32_t S, uint32_t D) { return BlendReference(S, D, Opacity); });
  }
}

TEST(BlendTo, DocumentedValues) {
  struct TRow {
    uint32_t Src, Dest;
    int Opacity;
    uint32_t After;
  };
  // In the -128 row alpha rises from 1 by 254 * 128 / 256 = 127 to 128 (0x80), while the colours
  // fall from 255 to 127 (0x7F).
  const TRow Rows[] = {
      {0x00000000u, 0x80402010u, 256, 0x80402010u},   // transparent source leaves the destination
      {0xFF123456u, 0x80402010u, 256, 0xFF123456u},   // an opaque one replaces it
      {0x80402010u, 0xFF123456u, -256, 0x80402010u},  // -256 copies
      {0xFF000000u, 0x01FFFFFFu, -128, 0x807F7F7Fu},  // -128 gives the midpoint, rounded down
      {0x80402010u, 0x80402010u, 0, 0x80402010u},
  };
  for (const TRow& Row : Rows)
    for (int Width : {1, 2, 3, 4, 7}) {
      TDIB S(Width, 1, 32, true), D(Width, 1, 32, true);
      S.FillRect(S.BoundsRect(), Row.Src, 256);
      D.FillRect(D.BoundsRect(), Row.Dest, 256);
      S.BlendTo(&D, 0, 0, S.BoundsRect(), Row.Opacity);
      for (uint32_t P : Pixels(D)) EXPECT_EQ(P, Row.After) << std::hex << Row.Src << " opacity " << Row.Opacity;
    }
}

// --- copies ---

uint32_t DrawReference(uint32_t S, int FromBits, int ToBits) {
  // Pixels without alpha become opaque when they gain a fourth byte. In the other direction the
  // alpha is dropped and the colours stay as stored, with no blending.
  if (FromBits == 24 && ToBits == 32) return S | 0xFF000000u;
  return ToBits == 24 ? S & 0xFFFFFFu : S;
}

struct TDepths {
  int From, To;
};

class DrawToMatchesLoop : public KernelTest<TDepths> {};

TEST_P(DrawToMatchesLoop, OnRandomScenes) {
  const auto [From, To] = GetParam();
  for (int Case = 0; Case < CaseCount; ++Case)
    ExpectCopyMatches(
        Case, From, To, [](const TDIB& S, TDIB& D, int X, int Y, const TRect& R) { S.DrawTo(&D, X, Y, R); },
        [&](uint32_t S, uint32_t) { return DrawReference(S, From, To); });
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawToMatchesLoop,
                         ::testing::Values(TDepths{32, 32}, TDepths{24, 24}, TDepths{24, 32}, TDepths{32, 24}));

// Kernel oracle: the library's own kernel on one pixel.
uint32_t CompositeOracle(uint32_t A, uint32_t B, int Op, int Alpha1, int Alpha2) {
  uint32_t Out = 0;
  // Calling the kernel on one pixel at a time checks which pixels the bitmap pairs up and which
  // alphas it passes on, not the arithmetic of the kernel itself.
  Ipp.ippiAlphaCompC_8u_C4R(reinterpret_cast<const Ipp8u*>(&A), 4, static_cast<Ipp8u>(Alpha1),
                            reinterpret_cast<const Ipp8u*>(&B), 4, static_cast<Ipp8u>(Alpha2),
                            reinterpret_cast<Ipp8u*>(&Out), 4, IppiSize{1, 1}, static_cast<IppiAlphaType>(Op));
  return Out;
}

TEST(CrossFadeTo, FollowsTheKernelOnEveryCopiedPixel) {
  // The kernel table may have been cleared, and the oracle would then call a null pointer; the
  // test stops here instead.
  ASSERT_NE(Ipp.ippiAlphaCompC_8u_C4R, nullptr);
  const int Opacities[] = {255, 300, 128, 1, 0, -5};
  for (int Case = 0; Case < CaseCount; ++Case) {
    const int Opacity = Opacities[Case % 6];
    ExpectCopyMatches(
        Case, 32, 32,
        [&](const TDIB& S, TDIB& D, int X, int Y, const TRect& R) { S.CrossFadeTo(&D, X, Y, R, Opacity); },
        [&](uint32_t S, uint32_t D) {
          // An opacity of 0 or less must leave the destination alone, and 300 must act as 255, the
          // largest constant alpha that fits a byte.
          return Opacity > 0 ? CompositeOracle(S, D, ippAlphaOver, std::min(Opacity, 255), 255) : D;
        });
  }
}

TEST(CrossFadeTo, MixedDepthsBlendThroughThePlatform) {
  struct TRow {
    int From, To;
    uint32_t Src, Dest, After;
  };
  // Opacity 128: s * 128 / 255 + d * 127 / 255 per channel, rounded; a 32-bit source brings its alpha.
  const TRow Rows[] = {{24, 32, 0xFF0000u, 0xFF0000FFu, 0xFF80007Fu},
                       {32, 24, 0xFFFF0000u, 0x0000FFu, 0x80007Fu},
                       {32, 24, 0x00000000u, 0x0000FFu, 0x0000FFu}};
  for (const TRow& Row : Rows) {
    // With the copy placed at (1, 0), source pixel (1, 1) lands on (2, 1). The clip admits column
    // 2 alone, so (1, 1) must stay 0 although the copy covers it.
    TDIB S(3, 2, Row.From, true), D(3, 2, Row.To, true);
    Put(S, 1, 1, Row.Src);
    Put(D, 2, 1, Row.Dest);
    D.SetClipRect(TRect{2, 0, 3, 2}, 0);
    S.CrossFadeTo(&D, 1, 0, S.BoundsRect(), 128);
    EXPECT_EQ(At(D, 2, 1), Row.After) << Row.From << " -> " << Row.To;
    EXPECT_EQ(At(D, 1, 1), 0u);
  }
}

TEST(CrossFadeTo, FullOpacityCopies) {
  TDIB S(3, 1, 32, true), D(3, 1, 32, true);
  S.FillRect(S.BoundsRect(), 0xFFFFFFFFu, 256);
  S.CrossFadeTo(&D, 0, 0, S.BoundsRect(), 255);
  EXPECT_EQ(At(D, 2, 0), 0xFFFFFFFFu);
}

// --- channel operations ---

struct TChannelOp {
  const char* Name;
  std::function<void(TDIB&, const TRect&)> Run;
  std::function<uint32_t(uint32_t)> Reference;
};

uint32_t PremulOracle(uint32_t P) {
  // P is this function's own copy, so the in-place kernel can overwrite it and the caller's pixel
  // remains as it was.
  Ipp.ippiAlphaPremul_8u_AC4IR(reinterpret_cast<Ipp8u*>(&P), 4, IppiSize{1, 1});
  return P;
}

uint32_t UnpremultiplyReference(uint32_t P) {
  const int A = Ch(P, 3);
  // Alpha 0 has to leave before the division, and at 255 the colours are already straight.
  // Otherwise 0x40 at alpha 0x80 gives 64 * 255 / 128 = 127, and a colour above its alpha is
  // capped at 255.
  if (A == 0 || A == 255) return P;
  int C[4] = {0, 0, 0, A};
  for (int I = 0; I < 3; ++I) C[I] = std::min(255, Ch(P, I) * 255 / A);
  return FromChannels(C);
}

uint32_t ScaleReference(uint32_t P, double Factor) {
  // The factor is rounded to whole 256ths first: 0.7 becomes 179 and 1.9 becomes 486. A channel of
  // 255 then gives 178 with the former and saturates with the latter; alpha is scaled like the
  // colours.
  const int M = static_cast<int>(std::nearbyint(Factor * 256));
  int C[4];
  for (int I = 0; I < 4; ++I) C[I] = std::min(255, (Ch(P, I) * M) >> 8);
  return FromChannels(C);
}

TEST(ChannelOperations, MatchTheirLoopsOnRandomScenes) {
  const TChannelOp Ops[] = {
      {"SetAlphaOpaque", [](TDIB& B, const TRect& R) { B.SetAlphaOpaque(R); },
       [](uint32_t P) { return P | 0xFF000000u; }},
      {"Premultiply", [](TDIB& B, const TRect& R) { B.Premultiply(R); }, PremulOracle},
      {"Unpremultiply", [](TDIB& B, const TRect& R) { B.Unpremultiply(R); }, UnpremultiplyReference},
      {"ScaleColors 0.7", [](TDIB& B, const TRect& R) { B.ScaleColors(R, 0.7); },
       [](uint32_t P) { return ScaleReference(P, 0.7); }},
      {"ScaleColors 1.9", [](TDIB& B, const TRect& R) { B.ScaleColors(R, 1.9); },
       [](uint32_t P) { return ScaleReference(P, 1.9); }},
  };
  ASSERT_NE(Ipp.ippiAlphaPremul_8u_AC4IR, nullptr);
  for (const TChannelOp& Op : Ops)
    for (int Case = 0; Case < CaseCount; ++Case) {
      TScene S(Case, 32);
      // Straight colours too, so that premultiplying has work to do.
      for (int Y = 0; Y < S.Bitmap.Height(); ++Y)
        for (int X = 0; X < S.Bitmap.Width(); X += 2) Put(S.Bitmap, X, Y, S.Rng());
      const TRect Rect = RandomRect(S.Rng, S.Bitmap.Width(), S.Bitmap.Height());
      // The copy is taken after the straight colours have been put in and before the operation
      // runs, so both sides start from the same pixels.
      TDIB Expected(S.Bitmap, true);
      EachPixelIn(S.Bitmap, Rect, [&](int X, int Y) { Put(Expected, X, Y, Op.Reference(At(S.Bitmap, X, Y))); });
      Op.Run(S.Bitmap, Rect);
      ASSERT_EQ(Pixels(S.Bitmap), Pixels(Expected)) << Op.Name << " case " << Case;
    }
}

TEST(Unpremultiply, DocumentedValues) {
  const std::pair<uint32_t, uint32_t> Rows[] = {
      {0x80404040u, 0x807F7F7Fu}, {0x00000000u, 0x00000000u}, {0xFF123456u, 0xFF123456u}};
  for (const auto& [Before, After] : Rows) {
    TDIB B(1, 1, 32, true);
    Put(B, 0, 0, Before);
    B.Unpremultiply(B.BoundsRect());
    EXPECT_EQ(At(B, 0, 0), After) << std::hex << Before;
  }
}

TEST(ScaleColors, TwentyFourBitsScaleTheThreeChannels) {
  TDIB B(3, 1, 24, true);
  B.FillRect(B.BoundsRect(), 0x806040u, 256);
  // 0.5 becomes 128 / 256 and halves each channel. The second call works on that result, so 0x40,
  // 0x30 and 0x20 are tripled to 0xC0, 0x90 and 0x60.
  B.ScaleColors(B.BoundsRect(), 0.5);
  EXPECT_EQ(At(B, 1, 0), 0x403020u);
  B.ScaleColors(B.BoundsRect(), 3.0);
  EXPECT_EQ(At(B, 1, 0), 0xC09060u);
}

TEST(BoxBlur, SmoothsOnlyWhereTheMaskFits) {
  TDIB B(7, 5, 32, true);
  Put(B, 3, 2, 0x09090909u);
  // With a 3 by 3 mask centred on each pixel, the single 9 is spread as 9 / 9 = 1 over its
  // neighbours. The mask at (5, 2) covers columns 4 to 6 and so misses column 3.
  B.BoxBlur(B.BoundsRect(), 3, 3, 1, 1);
  EXPECT_EQ(At(B, 3, 2), 0x01010101u);
  EXPECT_EQ(At(B, 2, 1), 0x01010101u);
  EXPECT_EQ(At(B, 4, 3), 0x01010101u);
  EXPECT_EQ(At(B, 5, 2), 0u);
  // A mask wider than the bitmap leaves it alone.
  TDIB Narrow(4, 4, 32, true);
  // By the size rule spelled out in ChangesThePixelsWhoseMaskFitsTheArea, this mask and anchor
  // need 3 + 2 * 1 = 5 columns and rows, so 4 by 4 is not filtered at all.
  Put(Narrow, 1, 1, 0x09090909u);
  Narrow.BoxBlur(Narrow.BoundsRect(), 3, 3, 1, 1);
  EXPECT_EQ(At(Narrow, 1, 1), 0x09090909u);
}

// --- composition and borders ---

TEST(Composite, FollowsTheKernelWithTheSecondSourceShifted) {
  for (int Case = 0; Case < CaseCount; ++Case) {
    TScene Src(Case, 32), Dst(Case + 3333, 32);
    // The 4 extra columns and rows match the largest Pos2, so a pixel found through the shifted
    // position stays inside Second.
    TDIB Second(Src.Bitmap.Width() + 4, Src.Bitmap.Height() + 4, 32, true);
    RandomImage(Second, Src.Rng);
    const TRect SrcRect =
        Intersect(RandomRect(Src.Rng, Src.Bitmap.Width(), Src.Bitmap.Height()), PixelArea(Src.Bitmap));
    const sys::POINT Pos2{Between(Src.Rng, 0, 4), Between(Src.Rng, 0, 4)};
    const sys::POINT DestPos{Between(Src.Rng, -3, 6), Between(Src.Rng, -3, 6)};
    // Runs through the operation codes 0 to 11, which the oracle casts to IppiAlphaType.
    const int Op = Case % 12, A1 = static_cast<int>(Src.Rng() % 256), A2 = static_cast<int>(Src.Rng() % 256);
    TDIB Expected(Dst.Bitmap, true);
    EachCopied(Src.Bitmap, Dst.Bitmap, DestPos.x, DestPos.y, SrcRect, [&](int DX, int DY, int SX, int SY) {
      // The second source is addressed from the corner of SrcRect: with SrcRect.left = 1 and
      // Pos2.x = 3, source column 2 pairs with column 4 of Second.
      const int S2X = SX - Src.Bitmap.OriginX - SrcRect.left + Pos2.x,
                S2Y = SY - Src.Bitmap.OriginY - SrcRect.top + Pos2.y;
      Put(Expected, DX, DY, CompositeOracle(At(Src.Bitmap, SX, SY), At(Second, S2X, S2Y), Op, A1, A2));
    });
    Src.Bitmap.Composite(&Second, Pos2, &Dst.Bitmap, DestPos, SrcRect, Op, A1, A2);
    ASSERT_EQ(Pixels(Dst.Bitmap), Pixels(Expected)) << "case " << Case;
  }
}

// The filter on one pixel of a fresh copy of the picture: what the in-place filter gives there.
uint32_t BoxOracle(const TDIB& B, int X, int Y, int MW, int MH, int AX, int AY) {
  // The in-place filter overwrites its input, so each pixel needs an untouched copy. The caller
  // must make sure that the mask around (X, Y) lies inside the image, as the kernel reads the
  // neighbours from memory.
  TDIB Copy(B, true);
  Ipp.ippiFilterBox_8u_C4IR(Copy.Image->Bits + Y * Copy.Stride + X * 4, Copy.Stride, IppiSize{1, 1}, IppiSize{MW, MH},
                            IppiPoint{AX, AY});
  return At(Copy, X, Y);
}

TEST(BoxBlur, ChangesThePixelsWhoseMaskFitsTheArea) {
  ASSERT_NE(Ipp.ippiFilterBox_8u_C4IR, nullptr);
  // A third of the usual number of cases: BoxOracle copies the whole bitmap for each pixel it
  // predicts.
  for (int Case = 0; Case < CaseCount / 3; ++Case) {
    TScene S(Case, 32);
    const int MW = Between(S.Rng, 1, 4), MH = Between(S.Rng, 1, 3);
    const int AX = Between(S.Rng, 0, MW - 1), AY = Between(S.Rng, 0, MH - 1);
    const TRect Rect = RandomRect(S.Rng, S.Bitmap.Width(), S.Bitmap.Height());
    TDIB Expected(S.Bitmap, true);
    // A bitmap too small for this sum is expected to stay unchanged as a whole. For MW = 3, AX = 1
    // and a left edge of 0 it needs 3 + 2 = 5 columns.
    const bool Fits = S.Bitmap.Width() >= Rect.left + MW + 2 * AX && S.Bitmap.Height() >= Rect.top + MH + 2 * AY;
    // The mask around the pixel must lie in Rect and the clip.
    const TRect Inner{Rect.left + AX, Rect.top + AY, Rect.right - (MW - 1 - AX), Rect.bottom - (MH - 1 - AY)};
    const TRect Clip = S.Bitmap.ClipRect;
    const TRect ClipInner{Clip.left + AX, Clip.top + AY, Clip.right - (MW - 1 - AX), Clip.bottom - (MH - 1 - AY)};
    // The same shrinking applied to the image itself, in origin-relative coordinates; it keeps
    // BoxOracle from reading beyond the image memory.
    const TRect Pixels0{-S.Bitmap.OriginX + AX, -S.Bitmap.OriginY + AY,
                        S.Bitmap.Width() - S.Bitmap.OriginX - (MW - 1 - AX),
                        S.Bitmap.Height() - S.Bitmap.OriginY - (MH - 1 - AY)};
    for (int Y = 0; Y < S.Bitmap.Height() && Fits; ++Y)
      for (int X = 0; X < S.Bitmap.Width(); ++X) {
        const int RX = X - S.Bitmap.OriginX, RY = Y - S.Bitmap.OriginY;
        if (Inside(Inner, RX, RY) && Inside(ClipInner, RX, RY) && Inside(Pixels0, RX, RY))
          Put(Expected, X, Y, BoxOracle(S.Bitmap, X, Y, MW, MH, AX, AY));
      }
    S.Bitmap.BoxBlur(Rect, MW, MH, AX, AY);
    ASSERT_EQ(Pixels(S.Bitmap), Pixels(Expected)) << "case " << Case;
  }
}

TEST(CopyWithBorder, RepeatsEdgesOrPadsWithZero) {
  TDIB Src(2, 2, 32, true);
  Put(Src, 0, 0, 1);
  Put(Src, 1, 0, 2);
  Put(Src, 0, 1, 3);
  Put(Src, 1, 1, 4);
  for (bool Replicate : {true, false}) {
    TDIB Dest(5, 4, 32, true);
    // A background of 9 shows that the zero border is really written and not just left over from a
    // fresh bitmap.
    Dest.FillRect(Dest.BoundsRect(), 9, 256);
    // The border rectangle holds widths, not positions: 2 + 2 + 1 = 5 columns and 1 + 2 + 1 = 4
    // rows, which fills Dest exactly.
    Src.CopyWithBorder(&Dest, 0, 0, Replicate, TRect{2, 1, 1, 1}, Src.BoundsRect());
    const uint32_t R = Replicate ? 1 : 0;
    const std::vector<uint32_t> Want =
        Replicate ? std::vector<uint32_t>{1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 3, 3, 3, 4, 4}
                  : std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Pixels(Dest), Want) << "replicate " << R;
  }
}

TEST(CopyWithBorder, MatchesALoopOnRandomScenes) {
  for (int Case = 0; Case < CaseCount; ++Case) {
    TScene Src(Case, 32), Dst(Case + 900, 32);
    const TRect SrcRect = RandomRect(Src.Rng, Src.Bitmap.Width(), Src.Bitmap.Height());
    const TRect Border{Between(Src.Rng, 0, 2), Between(Src.Rng, 0, 2), Between(Src.Rng, 0, 2), Between(Src.Rng, 0, 2)};
    const int X = Between(Src.Rng, -2, 3), Y = Between(Src.Rng, -2, 3);
    const bool Replicate = Case % 2 == 0;
    const TRect S = Intersect(SrcRect, PixelArea(Src.Bitmap));
    const int W = S.right - S.left + Border.left + Border.right, H = S.bottom - S.top + Border.top + Border.bottom;
    const TRect Target{X, Y, X + W, Y + H};
    TDIB Expected(Dst.Bitmap, true);
    // Only a target that fits the destination's drawable area is written, and then all of it.
    if (S.right > S.left && Intersect(Target, DrawableArea(Dst.Bitmap, Target)) == Target)
      for (int TY = 0; TY < H; ++TY)
        for (int TX = 0; TX < W; ++TX) {
          const int SX = TX - Border.left + S.left, SY = TY - Border.top + S.top;
          const bool In = SX >= S.left && SX < S.right && SY >= S.top && SY < S.bottom;
          // Clamping finds the nearest edge pixel: with S.left = 5 and a left border of 2, target
          // column 0 maps to 3 and takes column 5. The test for a non-empty S above also keeps the
          // upper bound of the clamp from dropping below the lower one.
          const int CX = std::clamp<int>(SX, S.left, S.right - 1), CY = std::clamp<int>(SY, S.top, S.bottom - 1);
          const uint32_t V = In || Replicate ? At(Src.Bitmap, CX + Src.Bitmap.OriginX, CY + Src.Bitmap.OriginY) : 0;
          Put(Expected, X + TX + Dst.Bitmap.OriginX, Y + TY + Dst.Bitmap.OriginY, V);
        }
    Src.Bitmap.CopyWithBorder(&Dst.Bitmap, X, Y, Replicate, Border, SrcRect);
    ASSERT_EQ(Pixels(Dst.Bitmap), Pixels(Expected)) << "case " << Case;
  }
}

TEST(Resample, ReplicatedBordersKeepAUniformPictureUniform) {
  for (int Flags : {0x20000, 0x20001}) {
    TDIB B(5, 3, 32, true);
    B.FillRect(B.BoundsRect(), 0xFF4080C0u, 256);
    // The vertical factor comes first: 3 * 2.5 and 5 * 1.5 are both 7.5 and round up to 8. Weights
    // that do not add up to one, or zeros read from beyond the edge, would disturb the uniform
    // colour.
    B.Rescale(Flags, 2.5, 1.5);
    EXPECT_EQ(std::tuple(B.Width(), B.Height()), std::tuple(8, 8));
    for (uint32_t P : Pixels(B)) ASSERT_EQ(P, 0xFF4080C0u) << "flags " << Flags;
  }
}

TEST(Rescale, StripsResampleEachFrameWithSubpixelEdges) {
  // Frames of unequal width (34, 34 and 33 of 100; 16, 16, 16 and 15 of 61) scaled by one factor end
  // inside a pixel, which is blended by its covered part; taps past a frame repeat its own edge pixels.
  const struct {
    int Width, CVCount, Flags;
    double YFactor, XFactor;
    int Code;
  } Cases[] = {{100, 3, 2, 0.7, 1.5, IPPI_INTER_LANCZOS}, {100, 3, 0, 1.4, 0.7, IPPI_INTER_SUPER},
               {100, 3, 0, 1.3, 1.5, IPPI_INTER_LANCZOS}, {61, 4, 2, 0.6, 0.7, IPPI_INTER_LANCZOS},
               {61, 4, 0, 0.5, 0.45, IPPI_INTER_SUPER}};
  for (const auto& C : Cases) {
    TDIBmp B(C.Width, 7, 32, true);
    B.CVCount = C.CVCount;
    std::mt19937 Rng(static_cast<uint32_t>(C.Width + C.Flags + C.XFactor * 100));
    RandomImage(B, Rng);
    // Rescale replaces the image of B, so the source pixels are kept here, with the same CVCount
    // so that FrameBounds divides them alike.
    TDIBmp Before(B, true);
    Before.CVCount = C.CVCount;
    B.Rescale(C.Flags, C.YFactor, C.XFactor);
    TDIBmp Want(B.Width(), B.Height(), 32, true);
    // The reference uses the ratio of the actual sizes, not the requested factor, because the new
    // size is a whole number of pixels.
    const double XF = double(B.Width()) / C.Width, YF = double(B.Height()) / 7;
    for (int I = 0; I < C.CVCount; ++I) {
      // The last frame may reach past the bitmap: for 100 pixels in 3 frames it spans 67 to 101
      // and is cut to 100.
      const TRect S = Intersect(Before.FrameBounds(I), Before.BoundsRect());
      const TRect D = B.FrameBounds(I);
      // The shift D.left - S.left * XF puts the left edge of the source frame on that of the
      // target frame, so each frame is resampled on its own.
      reference::Resize(Before.Image->Bits, Before.Stride, {S.left, 0, S.right - S.left, 7}, Want.Image->Bits,
                        Want.Stride, {D.left, 0, D.right - D.left, D.bottom}, 4, {XF, YF, D.left - S.left * XF, 0},
                        C.Code | IPPI_SUBPIXEL_EDGE);
    }
    // Equal sizes are required first, as the loop below indexes both buffers with one counter. It
    // allows a difference of 1 per byte for rounding.
    ASSERT_EQ(B.Image->Size, Want.Image->Size);
    for (int I = 0; I < B.Image->Size; ++I)
      ASSERT_LE(std::abs(B.Image->Bits[I] - Want.Image->Bits[I]), 1)
          << "width " << C.Width << " factors " << C.XFactor << "," << C.YFactor << " at byte " << I;
  }
}

}  // namespace
