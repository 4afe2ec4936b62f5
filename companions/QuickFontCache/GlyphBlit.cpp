/*
 * Draws coverage bitmaps in one colour through a table of 256 premultiplied pixels. The
 * constructor does the colour and opacity arithmetic once per coverage value, so Blend only looks
 * up a pixel and composites it over the target. A blender therefore serves a single colour and
 * opacity pair.
 */
#include "GlyphBlit.h"

#include <algorithm>

namespace {

inline uint32_t Div255(uint32_t V) { return (V + 128 + ((V + 128) >> 8)) >> 8; }

// Two 8-bit channels in lanes 0x00FF00FF, each times Factor / 255, rounded.
inline uint32_t ScalePair(uint32_t Pair, uint32_t Factor) {
  // Adds 128 to each lane for rounding. A lane reaches at most 255 * 255 + 128 = 65153, so nothing
  // carries into its neighbour.
  const uint32_t T = Pair * Factor + 0x800080;
  return ((T + ((T >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
}

}  // namespace

TCoverageBlender::TCoverageBlender(uint32_t Color, int32_t Opacity) : ForColor(Color), ForOpacity(Opacity) {
  const uint32_t Alpha = Color >> 24;
  const uint32_t Weight = uint32_t(std::clamp(Opacity, 0, 272));
  for (uint32_t C = 0; C < 256; ++C) {
    // With alpha 255 and coverage 128, opacity 256 gives 128 and opacity 272 gives 136.
    const uint32_t A = std::min<uint32_t>(255, (Alpha * C * Weight + 255 * 128) / (255 * 256));
    uint32_t Pixel = A << 24;
    for (int Shift = 0; Shift < 24; Shift += 8) Pixel |= Div255(((Color >> Shift) & 0xFF) * A) << Shift;
    Source[C] = Pixel;
  }
}

void TCoverageBlender::Blend(const TBlendTarget& T, long X, long Y, const TGlyphImage& Image) const {
  const long X1 = std::max<long>(X, T.X1), X2 = std::min<long>(X + Image.Width, T.X2);
  const long Y1 = std::max<long>(Y, T.Y1), Y2 = std::min<long>(Y + Image.Height, T.Y2);
  for (long Row = Y1; Row < Y2; ++Row) {
    // Biased by X so that the target column indexes the coverage row directly.
    const uint8_t* Cov = Image.Coverage.data() + (Row - Y) * Image.Width - X;
    uint32_t* Out = reinterpret_cast<uint32_t*>(T.Pixels + Row * T.Stride);
    for (long Col = X1; Col < X2; ++Col) {
      const uint32_t Src = Source[Cov[Col]];
      if (Src == 0) continue;
      const uint32_t Inverse = 255 - (Src >> 24);
      if (Inverse == 0) {
        Out[Col] = Src;
        continue;
      }
      const uint32_t Dst = Out[Col];
      // The sum cannot carry between channels: a source channel is at most its alpha, and a scaled
      // target channel at most 255 minus that alpha.
      Out[Col] = Src + ScalePair(Dst & 0xFF00FF, Inverse) + (ScalePair((Dst >> 8) & 0xFF00FF, Inverse) << 8);
    }
  }
}
