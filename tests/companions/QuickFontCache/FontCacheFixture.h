#pragma once
// The glyph cache library loaded from the build's shared folder, fonts opened by path, and a target
// with a guard frame that shows any pixel written outside the target area.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DebugOutput.h"
#include "LibraryFunction.h"
#include "Modules.h"
#include "QuickFontCacheAbi.h"
#include "Unicode.h"

class FontCacheTest : public ::testing::Test {
 protected:
  struct TRelease {
    void operator()(TGlyphCache* Font) const { Font->ReleaseFont(); }
  };
  using TFont = std::unique_ptr<TGlyphCache, TRelease>;

  static void SetUpTestSuite() {
    sys::SetErrorMode(sys::SEM_NOOPENFILEERRORBOX);
    Module = sys::LoadLibrary(sys::Utf8ToUtf16(QUICKFONTCACHE_PATH).c_str());
    ASSERT_NE(Module, nullptr);
    Acquire = LibraryFunction<TFontCache_AcquireFont>(Module, "FontCache_AcquireFont");
    Stats = LibraryFunction<TFontCache_GetStats>(Module, "FontCache_GetStats");
    CleanUp = LibraryFunction<TFontCache_CleanUp>(Module, "FontCache_CleanUp");
    ASSERT_TRUE(Acquire && Stats && CleanUp);
  }
  static void TearDownTestSuite() {
    CleanUp();
    sys::FreeLibrary(Module);
  }

  static std::string SansPath() { return TROVANELLA_SHARED_DIR "Artwork/Fonts/OpenSans-Regular.ttf"; }
  static TQFParams Sized(float Height) {
    TQFParams P;
    P.Height = Height;
    return P;
  }
  static TFont Open(const std::string& Path, const TQFParams& Params) { return TFont(Acquire(Path.c_str(), &Params)); }
  static TFont Sans(float Height = 11) { return Open(SansPath(), Sized(Height)); }

  // A file of its own per process: the 64-bit and the 32-bit suites may run at the same time.
  static std::string WriteTemp(const std::string& Name, const std::string& Bytes) {
    std::string Path = ::testing::TempDir() + "qfc-" + std::to_string(getpid()) + "-" + Name;
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path;
  }

  static int32_t Stat(int Index) {
    int32_t Values[4] = {};
    Stats(Values, 4);
    return Values[Index];
  }

  // Lays Text out in the box and returns the job with the box as the library wrote it back.
  static TTextJob Measure(TGlyphCache& Font, const std::u16string& Text, uint32_t Flags, double X1 = 0, double Y1 = 0,
                          double X2 = 1 << 20, double Y2 = 1 << 20, int32_t Extra = 0) {
    TTextJob Job;
    Job.Text = Text.c_str();
    Job.Flags = Flags | qtfNoDraw | (Flags & qtfMeasureInBox ? 0 : 0x100000);
    Job.X1 = X1, Job.Y1 = Y1, Job.X2 = X2, Job.Y2 = Y2;
    Job.Extra = Extra;
    Font.RenderText(&Job);
    return Job;
  }
  static double Width(TGlyphCache& Font, const std::u16string& Text) {
    TTextJob J = Measure(Font, Text, 0);
    return J.X2 - J.X1;
  }
  static double LineSpacing(TGlyphCache& Font) {
    TFontMetrics M;
    Font.GetMetrics(&M);
    return M.LineSpacing;
  }

  // W x H pixels inside a frame of Guard pixels, all starting as Fill.
  struct TCanvas {
    static constexpr int Guard = 8;
    static constexpr uint32_t GuardValue = 0x5A5A5A5A;
    int W, H;
    std::vector<uint32_t> Pixels;
    TCanvas(int W, int H, uint32_t Fill = 0) : W(W), H(H), Pixels(size_t(W + 2 * Guard) * (H + 2 * Guard), GuardValue) {
      for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) At(X, Y) = Fill;
    }
    int Stride() const { return (W + 2 * Guard) * 4; }
    uint32_t& At(int X, int Y) { return Pixels[size_t(Y + Guard) * (W + 2 * Guard) + X + Guard]; }
    uint8_t* Origin() { return reinterpret_cast<uint8_t*>(&At(0, 0)); }
    bool GuardIntact() {
      for (int Y = -Guard; Y < H + Guard; ++Y)
        for (int X = -Guard; X < W + Guard; ++X)
          if ((X < 0 || Y < 0 || X >= W || Y >= H) && At(X, Y) != GuardValue) return false;
      return true;
    }
    // Pixels that differ from Fill inside the target.
    int Changed(uint32_t Fill = 0) {
      int Count = 0;
      for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) Count += At(X, Y) != Fill;
      return Count;
    }
  };

  static void Draw(TGlyphCache& Font, TCanvas& Canvas, const std::u16string& Text, double X1, double Y1, double X2,
                   double Y2, uint32_t Flags = 0, uint32_t Color = 0xFF000000, int32_t Opacity = 256) {
    TTextJob Job;
    Job.Target = Canvas.Origin();
    Job.Stride = Canvas.Stride();
    Job.Width = Canvas.W;
    Job.Height = Canvas.H;
    Job.X1 = X1, Job.Y1 = Y1, Job.X2 = X2, Job.Y2 = Y2;
    Job.Text = Text.c_str();
    Job.Color = Color;
    Job.Opacity = Opacity;
    Job.Flags = Flags;
    Font.RenderText(&Job);
  }

  static inline sys::HMODULE Module = nullptr;
  static inline TFontCache_AcquireFont Acquire = nullptr;
  static inline TFontCache_GetStats Stats = nullptr;
  static inline TFontCache_CleanUp CleanUp = nullptr;
};
