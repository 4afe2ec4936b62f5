// Lays out and draws arbitrary text with arbitrary flags, boxes, spacings and parameters onto a small
// target framed by guard pixels, with a glyph font. Nothing may be written outside the target, and
// with box clipping nothing outside the box either.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FontFaces.h"
#include "GlyphCacheFont.h"

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

// Glyphs with curves, holes, overhangs past the origin, a space, a slash and an ellipsis.
const char* const FuzzFont =
    "cvfont 1\nunits 10\nascent 8\ndescent 2\n"
    "glyph A\nadvance 6\nM -1.5 -0.5\nL 4.5 -0.5\nL 4.5 7\nL -1.5 7\nM 0 1\nL 0 5\nL 3 5\nL 3 1\nend\n"
    "glyph b\nadvance 5\nM 0 0\nQ 5 0 5 5\nC 4 9 1 9 0 5\nend\n"
    "glyph U+20\nadvance 3\nend\n"
    "glyph /\nadvance 4\nM 3 0\nL 4 0\nL 1 9\nL 0 9\nend\n"
    "glyph U+2026\nadvance 7\nM 0 7\nL 1 7\nL 1 8\nL 0 8\nM 3 7\nL 4 7\nL 4 8\nL 3 8\nend\n";

struct TReader {
  const uint8_t* Data;
  size_t Size;
  // Takes the next bytes of the input as a T and moves past them. When fewer are left, the rest of
  // Value stays zero, so an exhausted input yields zeros and is never read beyond its end.
  template <typename T>
  T Take() {
    T Value{};
    const size_t N = Size < sizeof(T) ? Size : sizeof(T);
    std::memcpy(&Value, Data, N);
    Data += N, Size -= N;
    return Value;
  }
};

// The target sits in the middle of a larger buffer: Row is 24 + 2 * 4 = 32 pixels, and there are
// 16 + 2 * 4 = 24 rows.
constexpr int W = 24, H = 16, Guard = 4, Row = W + 2 * Guard;
constexpr uint32_t GuardValue = 0xA5A5A5A5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static auto Face = TFontFace::FromCvfontText(FuzzFont);
  TReader In{Data, Size};
  TQFParams Params;
  Params.Height = float(In.Take<uint8_t>() % 40);
  Params.Weight = In.Take<int8_t>() / 16.0f;
  Params.Italic = In.Take<int8_t>() / 32.0f;
  Params.Aspect = In.Take<uint8_t>() / 64.0f;
  Params.Filter = In.Take<uint8_t>() % 11;
  TTextJob Job;
  Job.Flags = In.Take<uint32_t>();
  Job.X1 = In.Take<int16_t>() / 256.0, Job.Y1 = In.Take<int16_t>() / 256.0;
  Job.X2 = In.Take<int16_t>() / 256.0, Job.Y2 = In.Take<int16_t>() / 256.0;
  Job.XSpacing = In.Take<int8_t>() / 8.0, Job.YSpacing = In.Take<int8_t>() / 16.0;
  Job.MaxXSpacing = In.Take<int8_t>() / 4.0;
  Job.Extra = In.Take<int8_t>();
  Job.Opacity = In.Take<uint16_t>() % 300;
  // The set bit keeps the top byte of the colour from being zero.
  Job.Color = In.Take<uint32_t>() | 0x01000000;
  std::u16string Text;
  const char16_t Alphabet[] = u"Ab /\u2026\n\rz";
  while (In.Size > 0 && Text.size() < 48) {
    const uint8_t Byte = In.Take<uint8_t>();
    // The nine entries include the literal's terminator, so byte 8 puts a NUL inside the text.
    // Bytes from 0xF0 up give surrogates, 0xD800 when even and 0xDC00 when odd, which may stand
    // alone or form a pair.
    Text.push_back(Byte < 0xF0 ? Alphabet[Byte % 9] : char16_t(0xD800 + (Byte & 1) * 0x400));
  }
  Job.Text = Text.c_str();
  // Copied before the call because RenderText gets Job by pointer and can change its box; the
  // clipping check below needs the box as it was asked for.
  const double Box[4] = {Job.X1, Job.Y1, Job.X2, Job.Y2};

  std::vector<uint32_t> Pixels(size_t(Row) * (H + 2 * Guard), GuardValue);
  for (int Y = 0; Y < H; ++Y) std::fill_n(&Pixels[size_t(Y + Guard) * Row + Guard], W, 0u);
  // Points at the first pixel inside the guard frame. Stride spans the whole buffer row in bytes,
  // 32 * 4 = 128, so stepping down a row skips the guards on both sides.
  Job.Target = reinterpret_cast<uint8_t*>(&Pixels[size_t(Guard) * Row + Guard]);
  Job.Stride = Row * 4, Job.Width = W, Job.Height = H;
  TGlyphCacheFont* Font = new TGlyphCacheFont(Face, Params);
  Font->RenderText(&Job);
  Font->ReleaseFont();

  for (int Y = -Guard; Y < H + Guard; ++Y)
    for (int X = -Guard; X < W + Guard; ++X) {
      const uint32_t P = Pixels[size_t(Y + Guard) * Row + X + Guard];
      const bool Inside = X >= 0 && Y >= 0 && X < W && Y < H;
      Check(Inside || P == GuardValue);
      // Edges round to whole pixels and the right and bottom ones are exclusive: a box from 2.5 to
      // 5.25 covers columns 3 and 4.
      const bool InBox =
          X >= std::lround(Box[0]) && Y >= std::lround(Box[1]) && X < std::lround(Box[2]) && Y < std::lround(Box[3]);
      // The target started at zero, so any other value outside the box was drawn there.
      if (Inside && (Job.Flags & qtfClipToBox) && !InBox) Check(P == 0);
      // Pixels are premultiplied: no colour channel may exceed the alpha in the top byte.
      if (Inside) Check(((P >> 16) & 0xFF) <= (P >> 24) && ((P >> 8) & 0xFF) <= (P >> 24) && (P & 0xFF) <= (P >> 24));
    }
  if (Job.Flags & (qtfMeasureMask | qtfMeasureInBox))
    Check(std::isfinite(Job.X1) && std::isfinite(Job.Y1) && std::isfinite(Job.X2) && std::isfinite(Job.Y2));
  return 0;
}
