#pragma once
// The glyph cache library's contract: the font parameter record, the text job, the glyph cache object
// and the shared animation timer. Records keep the documented 32-bit layout (static_asserts below);
// the 64-bit build keeps the same fields in the same order with natural alignment.
#include <cstddef>
#include <cstdint>

#include "SysTypes.h"

// The parameter record's filter and hinting values; what each does is the library's.
enum TQFFilter : uint16_t {
  QFF_None,
  QFF_Default,
  QFF_Sharper,
  QFF_Smoother,
  QFF_Greyscale,
  QFF_Blur,
  QFF_LightShadow,
  QFF_StrongShadow,
  QFF_Glow,
  QFF_OutGlow
};

enum TQFHinting : uint16_t { QFH_None, QFH_Default, QFH_Light, QFH_Internal, QFH_LCD };

// How a font is rasterised (36 bytes, passed by address and copied by the library).
struct TQFParams {
  int32_t Reserved = 0;
  float Height = 16;  // pixels, 1..1000
  float Aspect = 1;   // horizontal stretch
  float Weight = 0;   // emboldening; negative thins
  float WeightAspect = 0;  // share of the weight that also applies vertically (0: widen only), never below 0
  float Italic = 0;        // slant, as x shift per unit of height
  float Sharpness = 1;
  uint16_t Filter = QFF_Default;   // TQFFilter
  uint16_t Hinting = QFH_Default;  // TQFHinting
  uint32_t FontFlags = 0;
};
static_assert(sizeof(TQFParams) == 36);

// Layout flags of a text job.
enum : uint32_t {
  qtfAlignMask = 0x3,  // 0 left, 1 right, 2 centre
  qtfGlyphCenter = 0x8,
  qtfSingleLineVCenter = 0x18,
  qtfVCenterUpper = 0x20,
  qtfEndEllipsis = 0x40,
  qtfEllipsisOption = 0x80,
  qtfPathEllipsis = 0x100,
  qtfCharBreak = 0x400,
  qtfWordBreak = 0x800,
  qtfFillWidth = 0x6000,
  qtfTextOption = 0x8000,
  qtfHeavy = 0x20000,
  qtfClipToBox = 0x40000,
  qtfNoDraw = 0x80000,
  qtfMeasureMask = 0x300000,  // measuring mode 1 (0x100000) or 2 (0x200000)
  qtfKeepInside = 0x2000000,
  qtfEditOption = 0x4000000,
  qtfMeasureInBox = 0x8000000,
};

// One draw or measure call (96 bytes on the 32-bit build). Box coordinates are relative to the target
// area; in measuring modes the library writes the laid-out extent back into them.
#if defined(__i386__)
// The doubles sit at 4-byte offsets, which 32-bit Windows would otherwise pad to 8.
#pragma pack(push, 4)
#endif
struct TTextJob {
  int32_t Reserved = 0;
  uint8_t* Target = nullptr;  // top-left pixel of the target area, null when measuring
  int32_t Stride = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  const char16_t* Text = nullptr;  // UTF-16, zero-terminated
  uint32_t Color = 0;              // pixel value with alpha
  int32_t Opacity = 256;           // 256 nominal full, up to 272 accepted
  uint32_t Flags = 0;
  double XSpacing = 0, YSpacing = 1, MaxXSpacing = 8;
  int32_t Extra = 0;  // box measuring's extra value
};
#if defined(__i386__)
#pragma pack(pop)
static_assert(offsetof(TTextJob, X1) == 20 && offsetof(TTextJob, Text) == 52 && offsetof(TTextJob, Flags) == 64 &&
              offsetof(TTextJob, XSpacing) == 68 && offsetof(TTextJob, Extra) == 92 && sizeof(TTextJob) == 96);
#endif

// Seven values; the framework reads 1 (pixel height, integer), 2 (line spacing) and 3 (text height).
struct TFontMetrics {
  int32_t Ascent = 0;       // 0: pixels above the baseline, rounded up
  int32_t PixelHeight = 0;  // 1
  float LineSpacing = 0;    // 2
  float TextHeight = 0;     // 3: height of capital letters
  int32_t Descent = 0;      // 4: pixels below the baseline, rounded up
  float AverageWidth = 0;   // 5
  int32_t GlyphCount = 0;   // 6: glyphs rasterised and cached so far
};
static_assert(sizeof(TFontMetrics) == 28);

// A font file at one set of parameters. Slots 1 and 2 are not called by the framework. [ui-thread]
class TGlyphCache {
 public:
  /* 0 */ virtual void STDCALL ReleaseFont() = 0;  // frees the object
  /* 1 */ virtual void STDCALL Unused1() = 0;
  /* 2 */ virtual void STDCALL Unused2() = 0;
  /* 3 */ virtual void STDCALL RenderText(TTextJob* Job) = 0;  // draws, or lays out and writes the box back
  /* 4 */ virtual void STDCALL GetMetrics(TFontMetrics* Metrics) = 0;

 protected:
  ~TGlyphCache() = default;
};

// A step of the shared animation timer: Code(Object), on the user-interface thread.
struct TAnimStep {
  void (*Code)(void* Object) = nullptr;
  void* Object = nullptr;
  bool operator==(const TAnimStep&) const = default;
};

// The one animation clock of the process, shared by every caller of AcquireSharedAnimTimer; each
// acquisition is ended by one ReleaseTimer. It ticks on the thread that first acquired it.
class TSharedAnimTimer {
 public:
  /*  0 */ virtual void STDCALL Unused0() = 0;
  /*  1 */ virtual int32_t STDCALL FramesDue() = 0;  // frames due since the last tick
  /*  2 */ virtual int32_t STDCALL ElapsedMs() = 0;  // milliseconds since the last tick
  /*  3 */ virtual void STDCALL Unused3() = 0;
  /*  4 */ virtual void STDCALL SetTickInterval(int32_t Milliseconds) = 0;
  /*  5 */ virtual void STDCALL ReleaseTimer() = 0;
  /*  6 */ virtual void STDCALL Unused6() = 0;
  /*  7 */ virtual void STDCALL Unused7() = 0;
  /*  8 */ virtual int32_t STDCALL AddStep(TAnimStep Step) = 0;  // 0 not added, 1 added, 2 already there
  /*  9 */ virtual sys::BOOL STDCALL RemoveStep(TAnimStep Step) = 0;
  /* 10 */ virtual sys::BOOL STDCALL RemoveObject(void* Object) = 0;  // any step of Object

 protected:
  ~TSharedAnimTimer() = default;
};

// The exports, looked up by name.
using TFontCache_AcquireFont = TGlyphCache* (STDCALL*)(const char* Path, const TQFParams* Params);
using TFontCache_CleanUp = void (STDCALL*)();
using TFontCache_GetStats = int32_t (STDCALL*)(int32_t* Values, int32_t Count);
using TAcquireSharedThreadBank = void* (STDCALL*)();
using TAcquireSharedAnimTimer = TSharedAnimTimer* (STDCALL*)();
