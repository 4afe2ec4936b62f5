// The path renderer of the pixel-kernel library, driven as a C caller drives it: through the raw
// slots of its table, on the library loaded from the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "AggVector.h"
#include "LibraryFunction.h"
#include "Modules.h"
#include "Unicode.h"

namespace {

// The object seen as a table of function pointers taking the object first.
class TRawVector {
 public:
  // Stores the bare pointer and has no destructor, so copies of the wrapper are cheap and the
  // object lives until Release is called. The slot numbers in the methods are the binary contract
  // with the library and must match its table.
  explicit TRawVector(void* Object) : Obj(Object) {}
  // Obj keeps its value after this call, so nothing may go through the wrapper afterwards.
  void Release() { Call<void>(0); }
  // Stride is in bytes, not pixels. The object draws straight into Bits, which stays the caller's
  // memory and must remain in place while attached.
  void Attach(void* Bits, int32_t W, int32_t H, int32_t Stride) { Call<void>(1, Bits, W, H, Stride); }
  void Unused(int Slot) { Call<void>(Slot); }
  void SetBlendMode(int32_t Op) { Call<void>(15, Op); }
  void SetFillColor(uint32_t C) { Call<void>(26, C); }
  void NoFill() { Call<void>(28); }
  void SetLineColor(uint32_t C) { Call<void>(29, C); }
  void NoLine() { Call<void>(31); }
  void SetLineWidth(double W) { Call<void>(42, W); }
  void SetLineJoin(int32_t J) { Call<void>(46, J); }
  void ResetTransform() { Call<void>(52); }
  void Rotate(double A) { Call<void>(55, A); }
  void Translate(double DX, double DY) { Call<void>(58, DX, DY); }
  void Rectangle(double X1, double Y1, double X2, double Y2) { Call<void>(63, X1, Y1, X2, Y2); }
  void Ellipse(double CX, double CY, double RX, double RY) { Call<void>(67, CX, CY, RX, RY); }
  void ResetPath() { Call<void>(82); }
  void MoveTo(double X, double Y) { Call<void>(83, X, Y); }
  void LineTo(double X, double Y) { Call<void>(85, X, Y); }
  void LineToCoord(double V) { Call<void>(87, V); }
  // The arc starts at the current point, so a MoveTo has to come first. Sweep chooses the side:
  // from (10, 40) to (50, 40), 1 goes over the top and 0 under the bottom.
  void ArcTo(double RX, double RY, double A, int32_t Large, int32_t Sweep, double X, double Y) {
    Call<void>(91, RX, RY, A, Large, Sweep, X, Y);
  }
  void QuadTo(double X1, double Y1, double X, double Y) { Call<void>(93, X1, Y1, X, Y); }
  void CubicTo(double X1, double Y1, double X2, double Y2, double X, double Y) {
    Call<void>(97, X1, Y1, X2, Y2, X, Y);
  }
  void AddEllipse(double CX, double CY, double RX, double RY, int32_t Dir) { Call<void>(101, CX, CY, RX, RY, Dir); }
  void ClosePath() { Call<void>(102); }
  void DrawPath(int32_t Mode) { Call<void>(103, Mode); }
  TGradientTable* GradientTable(int32_t Which) { return Call<TGradientTable*>(120, Which); }
  void SetGradient(double X1, double Y1, double X2, double Y2, int32_t T) { Call<void>(121, X1, Y1, X2, Y2, T); }
  // The two zeros are written as int32_t because each argument's type becomes part of the function
  // type being called, and they hold the places before Stretch.
  void SetRadialGradient(double CX, double CY, double R, double Stretch, int32_t T) {
    Call<void>(123, CX, CY, R, int32_t{0}, int32_t{0}, Stretch, T);
  }
  void SetGradientRadius(double R) { Call<void>(122, R); }
  void SetClipBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { Call<void>(124, X1, Y1, X2, Y2); }
  int32_t HitTest(int32_t X, int32_t Y) { return Call<int32_t>(126, X, Y, int32_t{0}); }
  void SetResolutionHint(double F) { Call<void>(127, F); }
  void SetStroke(double W, double Second) { Call<void>(129, W, Second); }

 private:
  // Builds the function type from the arguments exactly as they are passed. An int where the slot
  // takes a double would travel in the wrong place, so the wrappers fix every type in their own
  // parameter lists.
  template <class R, class... A>
  R Call(int Slot, A... Args) {
    using Fn = R(STDCALL*)(void*, A...);
    // The first word of the object points to its table; the slot is fetched from there and gets
    // the object as its first argument.
    return (*static_cast<Fn**>(Obj))[Slot](Obj, Args...);
  }
  void* Obj;
};

// The static handle loads the library once for the whole run and is not freed, so function
// pointers taken from it stay valid. A failed load gives nullptr, which SetUp turns into a test
// failure.
TAggCreateInstance LoadFactory() {
  static const sys::HMODULE Library = sys::LoadLibrary(sys::Utf8ToUtf16(DSP_IPPV2_PATH).c_str());
  return Library ? LibraryFunction<TAggCreateInstance>(Library, AggCreateInstanceName) : nullptr;
}

constexpr int Size = 64;
// Pixels are 32-bit values with alpha in the top byte, then red, green and blue.
constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF;

class AggVectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const TAggCreateInstance Create = LoadFactory();
    ASSERT_NE(Create, nullptr);
    V = TRawVector(Create());
    Attach(Size, Size);
  }
  void TearDown() override { V.Release(); }

  // Gives the test a cleared canvas. The assignment may move the vector's memory, so the object
  // has to be attached again after it, and Width has to follow because At computes its index from
  // it.
  void Attach(int W, int H) {
    Width = W;
    Pixels.assign(static_cast<size_t>(W) * H, 0);
    V.Attach(Pixels.data(), W, H, W * 4);
  }
  uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
  // Shift picks the channel: 0 blue, 8 green, 16 red, 24 alpha.
  int Channel(int X, int Y, int Shift) const { return (At(X, Y) >> Shift) & 255; }
  // Replaces the current path with a rectangle but paints nothing; that takes a DrawPath.
  // V.Rectangle, in contrast, draws at once.
  void RectPath(double X1, double Y1, double X2, double Y2) {
    V.ResetPath();
    V.MoveTo(X1, Y1);
    V.LineTo(X2, Y1);
    V.LineTo(X2, Y2);
    V.LineTo(X1, Y2);
    V.ClosePath();
  }

  TRawVector V{nullptr};
  std::vector<uint32_t> Pixels;
  int Width = 0;
};

TEST_F(AggVectorTest, FillCoversTheShapeWithThePremultipliedColourExactly) {
  // The colour is already multiplied by its alpha, so over an empty canvas a fully covered pixel
  // must hold this very value.
  const uint32_t HalfOrange = 0x80402010;
  V.SetFillColor(HalfOrange);
  RectPath(10, 10, 20, 20);
  V.DrawPath(0);
  EXPECT_EQ(At(10, 10), HalfOrange);
  EXPECT_EQ(At(19, 19), HalfOrange);
  // One pixel beyond each side. The square covers pixels 10 to 19, so its far edge at 20 is
  // exclusive.
  for (const auto& [X, Y] : {std::pair{9, 15}, {20, 15}, {15, 9}, {15, 20}}) EXPECT_EQ(At(X, Y), 0u) << X << "," << Y;
}

TEST_F(AggVectorTest, ColourChannelsAboveAlphaAreHeldAtAlpha) {
  std::fill(Pixels.begin(), Pixels.end(), 0xFFFFFFFFu);
  // Each colour channel is 255 while alpha is only 64. Held at 64, white over white gives 64 + 191
  // = 255; left at 255 the sum would be 446 and wrap to 190 in a byte.
  V.SetFillColor(0x40FFFFFF);
  RectPath(0, 0, 8, 8);
  V.DrawPath(0);
  EXPECT_EQ(At(4, 4), 0xFFFFFFFFu);  // white over white, no wrap-around
}

TEST_F(AggVectorTest, DrawModesChooseFillStrokeAndPaint) {
  struct Case {
    int32_t Mode;
    uint32_t Centre, Outside;  // the middle of the square, a pixel just outside it under the line
  };
  const Case Cases[] = {{0, Blue, 0}, {1, 0, Red}, {3, Red, 0}, {5, Blue, Red}};
  for (const Case& C : Cases) {
    Attach(Size, Size);
    V.SetFillColor(Blue);
    V.SetLineColor(Red);
    V.SetLineWidth(4);
    RectPath(10, 10, 30, 30);
    V.DrawPath(C.Mode);
    EXPECT_EQ(At(20, 20), C.Centre) << "mode " << C.Mode;
    EXPECT_EQ(At(9, 20), C.Outside) << "mode " << C.Mode;
  }
}

TEST_F(AggVectorTest, NoFillAndNoLineSilenceShapesUntilAColourIsSet) {
  V.NoFill();
  V.NoLine();
  V.Rectangle(10, 10, 30, 30);
  EXPECT_TRUE(std::all_of(Pixels.begin(), Pixels.end(), [](uint32_t P) { return P == 0; }));
  // Setting a fill colour turns filling on again but leaves the line off, which the pixel at the
  // corner below shows.
  V.SetFillColor(Blue);
  V.Rectangle(10, 10, 30, 30);
  EXPECT_EQ(At(20, 20), Blue);
  EXPECT_EQ(At(10, 10), Blue);  // no line around it
  EXPECT_EQ(At(9, 9), 0u);
}

TEST_F(AggVectorTest, TwoEllipsesOfOppositeDirectionMakeARing) {
  for (const int32_t InnerDirection : {0, 1}) {
    Attach(Size, Size);
    V.SetFillColor(Blue);
    V.ResetPath();
    V.AddEllipse(32, 32, 20, 20, 1);
    // Windings add up: two ellipses of the same direction give 2 in the middle, which is filled,
    // while opposite ones cancel to 0 and leave a hole. The pixel 15 from the centre lies between
    // the radii 10 and 20 and is filled either way.
    V.AddEllipse(32, 32, 10, 10, InnerDirection);
    V.DrawPath(0);
    EXPECT_EQ(At(32 + 15, 32), Blue);
    EXPECT_EQ(At(32, 32), InnerDirection == 0 ? 0u : Blue) << InnerDirection;
  }
}

TEST_F(AggVectorTest, NothingIsDrawnOutsideTheClipBox) {
  V.SetClipBox(16, 8, 48, 40);
  V.SetFillColor(Blue);
  RectPath(0, 0, Size, Size);
  V.DrawPath(0);
  const auto Painted = std::count(Pixels.begin(), Pixels.end(), Blue);
  // The right and bottom edges of the clip box are exclusive, so 16 to 48 and 8 to 40 leave 32 by
  // 32 pixels, the last one at (47, 39).
  EXPECT_EQ(Painted, 32 * 32);
  EXPECT_EQ(At(16, 8), Blue);
  EXPECT_EQ(At(47, 39), Blue);
  EXPECT_EQ(At(48, 39), 0u);
  EXPECT_EQ(At(47, 40), 0u);
}

TEST_F(AggVectorTest, HitTestUsesThePathUnderTheTransform) {
  RectPath(10, 10, 20, 20);
  // The move comes after the path was built, and yet the hit area shifts to 40..50 by 10..20. The
  // transform thus applies at the time of the test, not when points are added.
  V.Translate(30, 0);
  struct Case {
    int32_t X, Y, Inside;
  };
  for (const Case& C : {Case{45, 15, 1}, Case{40, 10, 1}, Case{15, 15, 0}, Case{50, 15, 0}, Case{45, 25, 0}}) {
    EXPECT_EQ(V.HitTest(C.X, C.Y) != 0, C.Inside != 0) << C.X << "," << C.Y;
  }
  V.ResetPath();
  EXPECT_EQ(V.HitTest(45, 15), 0);
}

TEST_F(AggVectorTest, TransformRotatesAndTranslatesLaterDrawing) {
  V.SetFillColor(Blue);
  V.Rotate(std::numbers::pi / 2);  // (x, y) -> (-y, x)
  // Rotation comes first, then the shift: the 10 by 4 rectangle turns into x from -4 to 0 and y
  // from 0 to 10, and lands on 16..20 by 20..30. In the other order the shift would be rotated
  // too.
  V.Translate(20, 20);
  RectPath(0, 0, 10, 4);
  V.DrawPath(0);
  EXPECT_EQ(At(18, 25), Blue);
  // This pixel would be painted if only the translation had worked.
  EXPECT_EQ(At(25, 22), 0u);
  V.ResetTransform();
  RectPath(0, 0, 2, 2);
  V.DrawPath(0);
  EXPECT_EQ(At(1, 1), Blue);
}

TEST_F(AggVectorTest, LineWidthAndStrokeSetTheOutlineWidth) {
  struct Case {
    bool ThroughStroke;
    double Width;
    int Rows;
  };
  // Widths are even so that the line around y = 32 fills whole rows: width 6 covers rows 29 to 34.
  // A stroke width of -1 draws no line.
  for (const Case& C : {Case{false, 2, 2}, Case{false, 6, 6}, Case{true, 4, 4}, Case{true, -1, 0}}) {
    Attach(Size, Size);
    V.SetLineColor(Red);
    if (C.ThroughStroke) {
      V.SetStroke(C.Width, C.Width + 0.70710678118);
    } else {
      V.SetLineWidth(C.Width);
    }
    V.ResetPath();
    V.MoveTo(10, 32);
    V.LineToCoord(50);  // horizontal: y stays
    V.DrawPath(1);
    int Rows = 0;
    for (int Y = 0; Y < Size; ++Y) Rows += At(30, Y) == Red;
    EXPECT_EQ(Rows, C.Rows) << C.Width;
    // The top row of the line, such as 32 - 3 = 29 for width 6; together with the count it shows
    // that the line is centred.
    EXPECT_EQ(At(30, 32 - C.Rows / 2), C.Rows ? Red : 0u);
  }
}

TEST_F(AggVectorTest, JoinsDecideTheOuterCornerOfAnOutline) {
  struct Case {
    int32_t Join;
    bool CornerCovered;
  };
  for (const Case& C : {Case{0, true}, Case{1, true}, Case{2, false}}) {
    Attach(Size, Size);
    V.SetLineColor(Red);
    V.SetLineWidth(8);
    V.SetLineJoin(C.Join);
    V.ResetPath();
    V.MoveTo(10, 40);
    V.LineTo(40, 40);
    V.LineTo(40, 10);
    V.DrawPath(1);
    // With width 8 the sharp outer corner is at (44, 44). The middle of this pixel is 3.5 away
    // from the bend in both directions, about 4.95 in all and so beyond half the width: a join has
    // to extend into the corner to cover it.
    EXPECT_EQ(At(43, 43) == Red, C.CornerCovered) << "join " << C.Join;
    EXPECT_EQ(At(30, 40), Red);
  }
}

TEST_F(AggVectorTest, CurvedSegmentsBulgeTowardsTheirControlPoints) {
  struct Case {
    const char* Name;
    void (*Build)(TRawVector&);
    // Both rows follow from the shape. The arcs are half circles around (30, 40) that reach y = 20
    // or y = 60; the quadratic peaks at 20 and the cubic at 17.5, since a curve only approaches
    // its control points.
    int InsideY, OutsideY;  // at x = 30
  };
  const Case Cases[] = {
      {"arc over the top", [](TRawVector& V) { V.ArcTo(20, 20, 0, 0, 1, 50, 40); }, 25, 45},
      {"arc under the bottom", [](TRawVector& V) { V.ArcTo(20, 20, 0, 0, 0, 50, 40); }, 55, 35},
      {"quadratic", [](TRawVector& V) { V.QuadTo(30, 0, 50, 40); }, 25, 15},
      {"cubic", [](TRawVector& V) { V.CubicTo(10, 10, 50, 10, 50, 40); }, 25, 12},
  };
  for (const Case& C : Cases) {
    Attach(Size, Size);
    V.SetFillColor(Blue);
    V.ResetPath();
    V.MoveTo(10, 40);
    C.Build(V);
    // Closing adds the straight base along y = 40, so the area between curve and base gets filled.
    V.ClosePath();
    V.DrawPath(0);
    EXPECT_EQ(At(30, C.InsideY), Blue) << C.Name;
    EXPECT_EQ(At(30, C.OutsideY), 0u) << C.Name;
  }
}

// Opaque colours: the separable blend functions on channels 0..1.
double Screen(double S, double D) { return S + D - S * D; }
// The background D decides: the dark half multiplies, the light half screens. For S = 0.2 and D =
// 0.25 the result is 0.1.
double Overlay(double S, double D) { return D <= 0.5 ? 2 * S * D : 1 - 2 * (1 - S) * (1 - D); }
// The same function with the roles swapped, so that here the paint decides between the two halves.
double HardLight(double S, double D) { return Overlay(D, S); }
double Plain(double S, double) { return S; }

TEST_F(AggVectorTest, BlendModesCombineWithTheBackground) {
  struct Case {
    int32_t Op;
    double (*Blend)(double, double);
  };
  // Both colours are opaque, so premultiplied and plain channels are equal and the functions apply
  // directly.
  const uint32_t Background = 0xFF3070C8, Paint = 0xFFC05030;
  for (const Case& C : {Case{15, Screen}, Case{16, Overlay}, Case{21, HardLight}, Case{28, Plain}}) {
    Attach(Size, Size);
    std::fill(Pixels.begin(), Pixels.end(), Background);
    V.SetBlendMode(C.Op);
    V.SetFillColor(Paint);
    RectPath(0, 0, 8, 8);
    V.DrawPath(0);
    for (const int Shift : {0, 8, 16}) {
      const double S = ((Paint >> Shift) & 255) / 255.0, D = ((Background >> Shift) & 255) / 255.0;
      // For green under Screen, 80 over 112 gives 80 + 112 - 80 * 112 / 255, about 156.9. The
      // tolerance leaves room for rounding in the byte arithmetic.
      EXPECT_NEAR(Channel(4, 4, Shift), C.Blend(S, D) * 255, 1.5) << "op " << C.Op << " shift " << Shift;
    }
    EXPECT_EQ(Channel(4, 4, 24), 255);
    EXPECT_EQ(At(9, 9), Background);
  }
}

// A grey ramp: entry i holds grey i, opaque.
void FillRamp(TGradientTable& Table) {
  // Entries hold the 8-bit value times 128. The largest, 255 * 128 = 32640, still fits the int16_t
  // limit of 32767.
  for (int I = 0; I < 256; ++I) {
    for (int K = 0; K < 3; ++K) Table[I][K] = static_cast<int16_t>(I * 128);
    Table[I][3] = 255 * 128;
  }
}

TEST_F(AggVectorTest, GradientTablesBelongToTheObjectPerTarget) {
  EXPECT_NE(V.GradientTable(0), nullptr);
  EXPECT_NE(V.GradientTable(1), nullptr);
  EXPECT_NE(V.GradientTable(0), V.GradientTable(1));
  // There are two targets, 0 for the fill and 1 for the line; another index yields null instead of
  // a table.
  EXPECT_EQ(V.GradientTable(2), nullptr);
}

TEST_F(AggVectorTest, LinearGradientRunsThroughTheTableAlongItsSegment) {
  Attach(256, 4);
  FillRamp(*V.GradientTable(0));
  // The segment is as long as the table has entries, so the pixel in column X should show about
  // grey X.
  V.SetGradient(0, 0, 256, 0, 0);
  RectPath(0, 0, 256, 4);
  V.DrawPath(0);
  for (const int X : {0, 64, 128, 200, 255}) {
    EXPECT_NEAR(Channel(X, 2, 8), X, 1.5) << X;
    EXPECT_EQ(Channel(X, 2, 24), 255);
  }
}

TEST_F(AggVectorTest, RadialGradientGrowsFromTheCentreAndStretches) {
  FillRamp(*V.GradientTable(1));
  // The last argument chooses the line's gradient, and draw mode 3 fills with the line paint, so
  // this test covers the second table as well. A stretch of 2 makes the radius 32 across and
  // leaves it 16 down.
  V.SetRadialGradient(32, 32, 16, 2, 1);
  RectPath(0, 0, Size, Size);
  V.DrawPath(3);
  EXPECT_LT(Channel(32, 32, 8), 16);
  EXPECT_NEAR(Channel(32, 40, 8), 128, 12);  // half the radius down
  EXPECT_NEAR(Channel(48, 32, 8), 128, 12);  // half the stretched radius across
  // 28 below the centre is past the radius of 16, where the last entry carries on.
  EXPECT_EQ(Channel(32, 60, 8), 255);
}

TEST_F(AggVectorTest, TheGradientRadiusMovesWhereARadialGradientStarts) {
  FillRamp(*V.GradientTable(0));
  // The ramp now runs from radius 10 to 30. At 8 it has not begun and gives 0, at 20 it is
  // halfway, and at 31 it has ended and gives 255.
  V.SetGradientRadius(10);
  V.SetRadialGradient(32, 32, 30, 1, 0);
  RectPath(0, 0, Size, Size);
  V.DrawPath(0);
  EXPECT_EQ(Channel(32 + 8, 32, 8), 0);
  EXPECT_NEAR(Channel(32 + 20, 32, 8), 128, 12);
  EXPECT_EQ(Channel(32, 63, 8), 255);
}

// A vertical gradient gives each row one colour: at every pixel, even where the shape covers it
// partly, the row's table entry painted as a solid colour over the same background.
TEST_F(AggVectorTest, AVerticalGradientPaintsEachRowAsItsEntryInSolidColour) {
  struct Case {
    int32_t Op;
    uint32_t Background;
    int32_t Mode;  // 0 fill, 1 stroke
  };
  constexpr int W = 40, H = 256;
  for (const Case& C : {Case{0, 0, 0}, Case{0, 0xFF3070C8, 1}, Case{16, 0xFF3070C8, 0}}) {
    // Both renderings go through this one function, so they differ in nothing but the paint. The
    // background has to be filled anew each time because the result blends with it.
    const auto Draw = [&] {
      Attach(W, H);
      std::fill(Pixels.begin(), Pixels.end(), C.Background);
      V.SetBlendMode(C.Op);
      V.SetLineWidth(2.6);
      V.ResetPath();
      V.AddEllipse(11.7, 128.3, 9.4, 120.6, 1);  // a cover of its own at each edge pixel
      V.MoveTo(25, 3.4);  // rows of one partial cover at the top and bottom
      V.LineTo(38, 3.4);
      V.LineTo(38, 250.7);
      V.LineTo(25, 250.7);
      V.ClosePath();
      V.DrawPath(C.Mode);
    };
    // Mode serves twice: as the draw mode and as the target whose table and gradient are set. Both
    // have to be set again for each case, as the loop below leaves solid colours behind.
    FillRamp(*V.GradientTable(C.Mode));
    // The gradient is 256 long, so row Y takes entry Y of the ramp.
    V.SetGradient(3, 0, 3, H, C.Mode);
    Draw();
    const std::vector<uint32_t> Gradient = Pixels;
    for (int Y = 0; Y < H; ++Y) {
      // The multiplication copies Y into all three colour channels: row 16 gives 0xFF101010.
      const uint32_t Grey = 0xFF000000u | 0x010101u * static_cast<uint32_t>(Y);
      V.SetFillColor(Grey);
      V.SetLineColor(Grey);
      Draw();
      for (int X = 0; X < W; ++X) {
        const size_t I = static_cast<size_t>(Y) * W + X;
        // The whole shape is redrawn for every row, but just the row whose grey was set is
        // compared.
        ASSERT_EQ(Gradient[I], Pixels[I]) << "op " << C.Op << " mode " << C.Mode << " at " << X << "," << Y;
      }
    }
  }
}

// The renderer may keep what it made of a table, but never past a change of the table's entries.
TEST_F(AggVectorTest, ATableChangedBetweenDrawsPaintsWithItsNewEntries) {
  Attach(256, 4);
  V.SetGradient(0, 0, 256, 0, 0);
  // The gradient is set once and the entries change in place behind the same pointer. The third
  // round returns to the first ramp, so a stale result from the reversed one would show.
  for (const int Flip : {0, 1, 0}) {
    FillRamp(*V.GradientTable(0));
    // Reversing swaps whole entries, so pixel 10 then reads entry 245.
    if (Flip) std::reverse(std::begin(*V.GradientTable(0)), std::end(*V.GradientTable(0)));
    RectPath(0, 0, 256, 4);
    V.DrawPath(0);
    EXPECT_EQ(Channel(10, 2, 8), Flip ? 255 - 10 : 10) << Flip;
  }
}

TEST_F(AggVectorTest, AFillGradientSetAfterTheLinePaintAlsoPaintsTheOutline) {
  Attach(256, 16);
  FillRamp(*V.GradientTable(0));
  V.SetLineColor(Red);
  // The order matters here: the fill gradient comes after the line colour and takes over the
  // outline as well, until SetLineColor is called again.
  V.SetGradient(0, 0, 256, 0, 0);
  V.SetLineWidth(4);
  V.ResetPath();
  V.MoveTo(0, 8);
  V.LineTo(256, 8);
  V.DrawPath(1);
  // Shift 0 reads blue, which is 128 in the middle of the grey ramp but 0 in red.
  EXPECT_NEAR(Channel(128, 8, 0), 128, 1.5);  // grey, not red
  V.SetLineColor(Red);
  V.DrawPath(1);
  EXPECT_EQ(At(128, 8), Red);
}

TEST_F(AggVectorTest, ACoarseResolutionHintFlattensCurvesMore) {
  V.SetFillColor(Blue);
  V.Ellipse(32, 32, 28, 28);
  // Ellipse draws at once, so this copy has to be taken before Attach clears the canvas for the
  // coarse version.
  const std::vector<uint32_t> Fine = Pixels;
  Attach(Size, Size);
  V.SetResolutionHint(0.02);
  V.Ellipse(32, 32, 28, 28);
  EXPECT_NE(Pixels, Fine);
}

TEST_F(AggVectorTest, UnusedSlotsAndDetachedObjectsDrawNothing) {
  for (const int Slot : {2, 3, 8, 10, 14, 16, 25, 27, 30, 41, 51, 62, 81, 100, 119, 125, 128}) V.Unused(Slot);
  V.SetFillColor(Blue);
  V.Rectangle(0, 0, 8, 8);
  // The calls above must leave the object working, so an ordinary rectangle still has to appear.
  EXPECT_EQ(At(4, 4), Blue);
  // The blue square has to go first, or the check for an empty canvas would find it.
  std::fill(Pixels.begin(), Pixels.end(), 0u);
  V.Attach(nullptr, 0, 0, 0);
  V.Rectangle(0, 0, 8, 8);
  EXPECT_TRUE(std::all_of(Pixels.begin(), Pixels.end(), [](uint32_t P) { return P == 0; }));
}

}  // namespace
