// An 11-pixel label drawn from a warm cache: through a bitmap's DrawText with a quick font, through the
// glyph cache library's RenderText into a 32-bit buffer, and through cairo with the same FreeType face at the same pixel size, antialiased,
// into an ARGB32 image surface.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DIBmp.h"
#include "LibraryFunction.h"
#include "Modules.h"
#include "QuickFont.h"
#include "Session.h"
#include "QuickFontCacheAbi.h"
#include "Unicode.h"

#ifdef TROVANELLA_BENCH_PEERS
#include <cairo-ft.h>
#include <cairo.h>
#endif

namespace {

// Times drawing one short label on a Width by Height canvas through three text paths. Each
// benchmark prepares its font and target, draws the label once outside the loop so that its glyphs
// are already cached, then repeats the same draw over the same pixels. The two that depend on the
// glyph cache library report an error instead of a time when it is not there. The cairo one is
// compiled only with TROVANELLA_BENCH_PEERS.
constexpr int Width = 96, Height = 20;
constexpr double PixelSize = 11;
constexpr const char* FontFile = TROVANELLA_SHARED_DIR "Artwork/Fonts/OpenSans-Regular.ttf";
constexpr const char* Label = "Pitch slide";

// The library is loaded once and its handle kept, while the entry point is looked up on each call.
// Without the library the result is null, so the caller must test it.
TFontCache_AcquireFont AcquireFont() {
  static const sys::HMODULE Library =
      sys::LoadLibrary((sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR "QuickFontCache") + sys::LibraryExtension).c_str());
  return Library ? LibraryFunction<TFontCache_AcquireFont>(Library, "FontCache_AcquireFont") : nullptr;
}

void BM_RenderText(benchmark::State& State) {
  TFontCache_AcquireFont Acquire = AcquireFont();
  if (!Acquire) {
    State.SkipWithError("no glyph cache library");
    return;
  }
  TQFParams Params;
  Params.Height = float(PixelSize);
  TGlyphCache* Font = Acquire(FontFile, &Params);
  std::vector<uint32_t> Pixels(Width * Height);
  const std::u16string Text = sys::Utf8ToUtf16(Label);
  TTextJob Job;
  Job.Target = reinterpret_cast<uint8_t*>(Pixels.data());
  Job.Stride = Width * 4;
  Job.Width = Width;
  Job.Height = Height;
  // A 2-pixel margin on each side: 2 to 94 across and 2 to 18 down, the same box as in
  // BM_DrawText.
  Job.X1 = 2, Job.Y1 = 2, Job.X2 = Width - 2, Job.Y2 = Height - 2;
  Job.Text = Text.c_str();
  Job.Color = 0xFF202020;
  Font->RenderText(&Job);  // warms the cache
  for (auto _ : State) {
    Font->RenderText(&Job);
    benchmark::ClobberMemory();
  }
  Font->ReleaseFont();
}
BENCHMARK(BM_RenderText);

void BM_DrawText(benchmark::State& State) {
  // Google Benchmark may call this function several times to settle the iteration count; the
  // static runs the start-up calls only once.
  static const bool Started = [] {
    host::RecordSharedFolder();
    InitDIBmp();
    InitQuickFont();
    return true;
  }();
  TQuickFont Font;
  Font.SetName(sys::Utf8ToUtf16(FontFile));
  Font.SetHeight(PixelSize);
  TDIB Bitmap(Width, Height, 32, true);
  const std::u16string Text = sys::Utf8ToUtf16(Label);
  TFloatBox Box{2, 2, Width - 2, Height - 2};
  Bitmap.DrawText(&Font, Text, 256, 0xFF202020, 0, Box);  // warms the cache
  // No return is needed here: after SkipWithError the range loop makes no rounds.
  if (!Started || !Font.Cache) State.SkipWithError("no glyph cache library");
  for (auto _ : State) {
    Bitmap.DrawText(&Font, Text, 256, 0xFF202020, 0, Box);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawText);

#ifdef TROVANELLA_BENCH_PEERS
// The peer, cairo, on Linux only.
void BM_CairoShowText(benchmark::State& State) {
  FT_Library Library;
  FT_Face Face;
  if (FT_Init_FreeType(&Library) != 0 || FT_New_Face(Library, FontFile, 0, &Face) != 0) {
    State.SkipWithError("no face");
    return;
  }
  cairo_font_face_t* FontFace = cairo_ft_font_face_create_for_ft_face(Face, 0);
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  cairo_t* Context = cairo_create(Surface);
  cairo_font_options_t* Options = cairo_font_options_create();
  cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(Context, Options);
  cairo_set_font_face(Context, FontFace);
  cairo_set_font_size(Context, PixelSize);
  cairo_set_source_rgb(Context, 0x20 / 255.0, 0x20 / 255.0, 0x20 / 255.0);
  cairo_move_to(Context, 2, 14);
  cairo_show_text(Context, Label);  // warms the cache
  for (auto _ : State) {
    // cairo_show_text moves the current point to the end of the label, so without this each round
    // would start further right. The point lies on the baseline, not at the top of the text, hence
    // y 14 on a canvas 20 high.
    cairo_move_to(Context, 2, 14);
    cairo_show_text(Context, Label);
    cairo_surface_flush(Surface);
    benchmark::ClobberMemory();
  }
  cairo_font_options_destroy(Options);
  cairo_destroy(Context);
  cairo_surface_destroy(Surface);
  cairo_font_face_destroy(FontFace);
  FT_Done_Face(Face);
  FT_Done_FreeType(Library);
}
BENCHMARK(BM_CairoShowText);
#endif

}  // namespace

BENCHMARK_MAIN();
