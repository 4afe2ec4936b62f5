// Draws every analytic shape, text and paths with random geometry into a bitmap of random size and depth
// (empty ones included), between random clips, origins, pixel modes, margins and changes of the image.
// The bitmap starts over a buffer of guard bytes that no drawing may change; the sanitizers see every
// other stray access, the freed pixels of a replaced image among them.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AggVector.h"
#include "BitmapFuzzing.h"
#include "GuardedBitmap.h"
#include "QuickFont.h"

using namespace bitmap_fuzz;
using testing_support::TGuardedBitmap;

namespace {

constexpr int MaxSide = 48;
constexpr int MaxSteps = 24;
const int BitCounts[] = {32, 32, 24, 16, 8, 4, 1};

// A glyph font, a face at a small and at a large size.
std::vector<std::unique_ptr<TQuickFont>> MakeFonts() {
  InitQuickFont();
  std::vector<std::unique_ptr<TQuickFont>> Fonts;
  for (const char16_t* Name : {u"P_CVGlyphs", u"P_Normal", u"P_DigitWheel"}) {
    Fonts.push_back(std::make_unique<TQuickFont>());
    Fonts.back()->SetName(Name);
  }
  return Fonts;
}

class TShapesRun {
 public:
  TShapesRun(const uint8_t* Data, size_t Size) : In(Data, Size) {}
  void Run();

 private:
  // Places mostly near the bitmap in sixteenths of a pixel, now and then any value at all.
  double Coordinate() {
    if (In.ConsumeIntegralInRange(0, 31) == 0) return In.ConsumeFloatingPoint<double>();
    return In.ConsumeIntegralInRange(-1600, 1600) / 16.0;
  }
  float Single() { return static_cast<float>(Coordinate()); }
  int Integer() { return In.ConsumeIntegralInRange(-120, 120); }
  double Opacity() { return In.ConsumeIntegralInRange(-16, 300) / 256.0; }
  int Alpha() { return In.ConsumeIntegralInRange(-16, 300); }
  uint32_t Color() { return In.ConsumeIntegral<uint32_t>(); }
  bool Flag() { return In.ConsumeBool(); }
  TRect Rect() { return TRect{Integer(), Integer(), Integer(), Integer()}; }
  int BitCount() { return In.PickValueInArray(BitCounts); }

  void Step(TDIB& B);
  void DrawShape(TDIB& B);
  void DrawText(TDIB& B);
  void DrawPath(TDIB& B);
  void ChangeImage(TDIB& B);

  FuzzedDataProvider In;
};

void TShapesRun::Run() {
  const int Width = In.ConsumeIntegralInRange(0, MaxSide), Height = In.ConsumeIntegralInRange(0, MaxSide);
  std::optional<TGuardedBitmap> Guarded;
  TDIB Empty;
  if (Width > 0 && Height > 0) Guarded.emplace(Width, Height, BitCount());
  TDIB& B = Guarded ? Guarded->Bitmap() : Empty;
  for (int I = 0; I < MaxSteps && In.remaining_bytes() > 0; ++I) Step(B);
  Check(!Guarded || Guarded->GuardsIntact());
}

void TShapesRun::Step(TDIB& B) {
  switch (In.ConsumeIntegralInRange(0, 7)) {
    case 0:
      B.SetClipRect(Rect(), Flag());
      break;
    case 1:
      B.MoveOrigin(Integer(), Integer(), Flag());
      break;
    case 2:
      B.SetPixelMode(In.ConsumeIntegralInRange<uint8_t>(0, 4));
      B.Channel = In.ConsumeIntegralInRange(0, 3);
      B.SetDitherOrigin(Integer(), Integer());
      break;
    case 3:
      try {
        ChangeImage(B);
      } catch (const EInvalidGraphic&) {  // a bit count that does not exist: the image stays
      }
      break;
    case 4:
      DrawText(B);
      break;
    case 5:
      DrawPath(B);
      break;
    default:
      DrawShape(B);
  }
}

void TShapesRun::DrawShape(TDIB& B) {
  switch (In.ConsumeIntegralInRange(0, 11)) {
    case 0:
      return B.FillRect(Rect(), Color(), Alpha());
    case 1:
      return B.FrameRect(Rect(), Color(), Integer(), Alpha());
    case 2:
      return B.PutPixel(Integer(), Integer(), Color());
    case 3:
      return B.FillDisc(Color(), Coordinate(), Coordinate(), Coordinate(), Coordinate(), Opacity());
    case 4:
      return B.FillDiscSubpixel(Color(), Coordinate(), Coordinate(), Coordinate(), Coordinate(), Opacity());
    case 5:
      return B.FillRoundRect(Rect(), Integer(), Color(), Alpha(), Flag(), Flag(), Flag(), Flag());
    case 6:
      return B.FillRoundRectGradient(Rect(), Integer(), Color(), Color(), Alpha(), Flag(), Flag(), Flag(), Flag());
    case 7:
      return B.FrameRoundRect(Rect(), Integer(), Integer(), Color(), Alpha(), Flag(), Flag(), Flag(), Flag());
    case 8:
      return B.FillRectFrac(TFloatRect{Coordinate(), Coordinate(), Coordinate(), Coordinate()}, Color(), Alpha(),
                            In.ConsumeIntegralInRange(-1, 4));
    case 9:
      return B.FillGradientV(Rect(), Color(), Color(), Alpha(), In.ConsumeIntegralInRange(0, 7));
    case 10:
      return B.FillShadedDisc(Color(), In.ConsumeIntegralInRange(-2, 8), Single(), Single(), Single(), Single(),
                              static_cast<float>(Opacity()), In.ConsumeIntegral<uint8_t>(), Single(), Single(),
                              Single(), Single());
    default:
      return B.FillSoftEllipse(Color(), Coordinate(), Coordinate(), Coordinate(), Coordinate(), Opacity(),
                               Coordinate());
  }
}

void TShapesRun::DrawText(TDIB& B) {
  // Kept to the end of the process: the cache library's own statics may go first.
  static const auto* const Fonts = new std::vector<std::unique_ptr<TQuickFont>>(MakeFonts());
  TQuickFont* Font = (*Fonts)[In.ConsumeIntegralInRange<size_t>(0, Fonts->size() - 1)].get();
  std::u16string Text(In.ConsumeIntegralInRange<size_t>(0, 12), u' ');
  for (char16_t& C : Text)
    C = Flag() ? In.ConsumeIntegralInRange<char16_t>(u' ', u'~') : In.ConsumeIntegral<char16_t>();
  TFloatBox Box{Coordinate(), Coordinate(), Coordinate(), Coordinate()};
  B.DrawText(Font, Text, In.ConsumeIntegralInRange(-8, 300), Color(), In.ConsumeIntegral<uint32_t>(), Box);
}

// Paths stay within a few hundred pixels: what the renderer makes of wild coordinates is its own concern.
void TShapesRun::DrawPath(TDIB& B) {
  TAggVector* V = B.Vector();
  if (V == nullptr) return;
  V->SetFillColor(Color());
  V->SetLineColor(Color());
  V->SetLineWidth(In.ConsumeIntegralInRange(0, 64) / 8.0);
  const double X = Integer(), Y = Integer(), R = In.ConsumeIntegralInRange(0, 800) / 8.0;
  switch (In.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return V->Ellipse(X, Y, R, R / 2);
    case 1:
      return V->Rectangle(X, Y, X + R, Y + R);
    case 2:
      return B.KnobCap(X, Y, R, In.ConsumeIntegralInRange(0, 40) / 4.0);
    default:
      B.GradientTwo(Color(), Color(), In.ConsumeIntegralInRange(-8, 8) / 8.0, In.ConsumeIntegralInRange(0, 3), 0);
      V->SetGradient(X, Y, X + R, Y + R, 0);
      B.RotateAbout(X, Y, In.ConsumeIntegralInRange(-64, 64) / 8.0, 0, 0);
      V->RoundedRect(X, Y, X + R, Y + R, R / 4);
  }
}

void TShapesRun::ChangeImage(TDIB& B) {
  const int Side = MaxSide / 2;
  switch (In.ConsumeIntegralInRange(0, 4)) {
    case 0:
      return B.MakeEmpty();
    case 1:
      return B.SetSize(In.ConsumeIntegralInRange(-1, Side), In.ConsumeIntegralInRange(-1, Side), BitCount());
    case 2:
      return B.SetBitCount(In.ConsumeIntegralInRange(0, 2) == 0 ? In.ConsumeIntegralInRange(-1, 40) : BitCount());
    case 3: {
      const int Margin = Side / 2;
      const TRect Margins{In.ConsumeIntegralInRange(-Side, Margin), In.ConsumeIntegralInRange(-Side, Margin),
                          In.ConsumeIntegralInRange(-Side, Margin), In.ConsumeIntegralInRange(-Side, Margin)};
      return B.AddMargins(Margins, In.ConsumeIntegralInRange(0, 1), Color());
    }
    default:
      return B.Trim();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TShapesRun(Data, Size).Run();
  return 0;
}
