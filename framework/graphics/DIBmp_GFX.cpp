// The analytic shapes of TDIB.
//
// Sections: 1. tables; 2. shared helpers; 3. discs and rings (per-pixel and span paths);
// 4. rounded rectangles; 5. fractional rectangles; 6. dithered gradients; 7. shaded discs;
// 8. soft ellipses.
#include "DIBmp_GFX.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include <emmintrin.h>

#include "DIBmp.h"
#include "RGBAlphaColorFillDIBRect.h"

int32_t GammaTable[4][257];
float CurveTable[257];
float CurveExponentInv;

// --- 1. Tables ---

void InitDIBmpGfx() {
  static const double Exponents[4] = {1.0, 5.0 / 6.0, 2.0 / 3.0, 0.5};
  for (int K = 0; K < 4; ++K)
    for (int J = 0; J <= 256; ++J)
      GammaTable[K][J] = static_cast<int32_t>(std::nearbyint(std::pow(J / 256.0, Exponents[K]) * 256.0));
  for (int I = 0; I <= 256; ++I) CurveTable[I] = static_cast<float>(std::pow(I / 255.0, 1.4) * 255.0);
  CurveExponentInv = static_cast<float>(1.0 / 1.4);
}

// --- 2. Shared helpers ---

namespace {

constexpr double MinHole = 1.0 / 1024;

// Rounds half to even; values far outside the pixel range are pinned first so that the conversion
// stays defined (the boxes are clipped afterwards anyway).
int RoundPinned(double V) { return static_cast<int>(std::nearbyint(std::clamp(V, -1073741824.0, 1073741824.0))); }

TRect Intersect(const TRect& A, const TRect& B) {
  return TRect{std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right),
               std::min(A.bottom, B.bottom)};
}

bool IsEmpty(const TRect& R) { return R.left >= R.right || R.top >= R.bottom; }

// The box of a round shape: columns round(CX - RX) + 1 to round(CX + RX), rows likewise, held inside
// the clip and the pixels.
TRect RoundBox(const TDIB& Bitmap, double CX, double CY, double RX, double RY) {
  TRect Box{RoundPinned(CX - RX) + 1, RoundPinned(CY - RY) + 1, RoundPinned(CX + RX), RoundPinned(CY + RY)};
  return DrawableArea(Bitmap, Box);
}

// Narrows ClipRect for the life of the scope.
class TClipScope {
 public:
  TClipScope(TDIB& Bitmap, const TRect& Limit) : FBitmap(Bitmap), FSaved(Bitmap.ClipRect) {
    Bitmap.ClipRect = Intersect(FSaved, Limit);
  }
  ~TClipScope() { FBitmap.ClipRect = FSaved; }
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

 private:
  TDIB& FBitmap;
  TRect FSaved;
};

// Row buffers are rounded up to whole 8-value steps.
std::vector<int32_t> RowBuffer(int Count) { return std::vector<int32_t>(static_cast<size_t>((Count + 7) & ~7)); }

// BlendPixel for every pixel of the run whose weight changes something.
void BlendRun(TDIB& Bitmap, int X, int Y, int Count, const int32_t* Weights, uint32_t Color) {
  for (int I = 0; I < Count; ++I)
    if (Weights[I] > 0) Bitmap.BlendPixel(Bitmap, X + I, Y, Weights[I], Color);
}

bool AllFinite(std::initializer_list<double> Values) {
  return std::all_of(Values.begin(), Values.end(), [](double V) { return std::isfinite(V); });
}

// A rounded weight held in 0..Limit (NaN gives 0).
int32_t Weight(double Rounded, int Limit) {
  return Rounded > 0 ? static_cast<int32_t>(std::min(Rounded, static_cast<double>(Limit))) : 0;
}

bool AllBytesEqual(uint32_t Color) { return Color == (Color & 0xFF) * 0x01010101u; }

// Adds Amounts[I] (0..255) to every channel of the run's 32-bit pixels, saturating.
void AddGreyRun(TDIB& Bitmap, int X, int Y, int Count, const int32_t* Amounts) {
  uint8_t* P = Bitmap.PixelPtr(X, Y);
  for (int I = 0; I < Count; ++I, P += 4)
    for (int K = 0; K < 4; ++K) P[K] = static_cast<uint8_t>(std::min(255, P[K] + Amounts[I]));
}

// --- 3. Discs and rings ---

// The numbers every row of one disc shares. Coverage of the pixel at box column I of a row:
// outer min(1, (Radius^2 - dy^2 - dx^2) / (2 * Radius)), for a ring times the inner
// min(1, (dx^2 + dy^2 - h^2) / (2 * h)) held at 0 or more, so that no pixel both inside the hole and
// outside the disc gets a positive product.
struct TDisc {
  TRect Box;
  double Dx0;     // dx at the box's first column
  double CY;
  double Radius;
  double R2, K;   // Radius^2 and 1 / (2 * Radius)
  bool Ring;
  double H2, KH;  // the hole's radius squared and 1 / (2 * h)
  double Scale;   // Opacity * 256
  int Mid;        // the box column nearest to the centre
};

struct TDiscRow {
  double A;  // Radius^2 - dy^2
  double B;  // dy^2 - h^2
};

double DiscDx(const TDisc& D, int I) { return D.Dx0 + I; }
double Outer(const TDiscRow& Row, const TDisc& D, double D2) { return (Row.A - D2) * D.K; }
double Inner(const TDiscRow& Row, const TDisc& D, double D2) { return (D2 + Row.B) * D.KH; }

TDiscRow DiscRow(const TDisc& D, int Y) {
  double Dy = Y - D.CY;
  double Dy2 = Dy * Dy;
  return TDiscRow{D.R2 - Dy2, Dy2 - D.H2};
}

// Weights of box columns First .. First + Count - 1 of the row, eight per step, so the buffer must
// hold Count rounded up to 8. The operations are those of Outer and Inner, two pixels per register.
void DiscWeights(const TDisc& D, const TDiscRow& Row, int First, int Count, int32_t* Weights) {
  const __m128d One = _mm_set1_pd(1), Zero = _mm_setzero_pd(), Dx0 = _mm_set1_pd(D.Dx0);
  const __m128d A = _mm_set1_pd(Row.A), B = _mm_set1_pd(Row.B), K = _mm_set1_pd(D.K), KH = _mm_set1_pd(D.KH);
  const __m128d Scale = _mm_set1_pd(D.Scale), Two = _mm_set1_pd(2);
  __m128d Column = _mm_set_pd(First + 1, First);
  for (int I = 0; I < Count; I += 8)
    for (int J = I; J < I + 8; J += 2, Column = _mm_add_pd(Column, Two)) {
      __m128d Dx = _mm_add_pd(Dx0, Column);
      __m128d D2 = _mm_mul_pd(Dx, Dx);
      __m128d C = _mm_min_pd(_mm_mul_pd(_mm_sub_pd(A, D2), K), One);
      if (D.Ring) C = _mm_mul_pd(C, _mm_max_pd(_mm_min_pd(_mm_mul_pd(_mm_add_pd(D2, B), KH), One), Zero));
      __m128i W = _mm_cvttpd_epi32(_mm_mul_pd(_mm_max_pd(C, Zero), Scale));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Weights + J), W);
    }
}

int NearestColumn(double Dx0, int Count) {
  int M = std::clamp(RoundPinned(-Dx0), 0, Count - 1);
  while (M + 1 < Count && std::fabs(Dx0 + (M + 1)) < std::fabs(Dx0 + M)) ++M;
  while (M > 0 && std::fabs(Dx0 + (M - 1)) < std::fabs(Dx0 + M)) --M;
  return M;
}

// False for a disc that draws nothing.
bool MakeDisc(const TDIB& Bitmap, double CX, double CY, double InnerRadius, double Radius, double Opacity,
              TDisc& D) {
  // Radii whose squares would overflow draw nothing.
  if (!(Radius > 0 && Radius < 1e150) || !(Opacity > 0) || !(std::fabs(InnerRadius) < 1e150) ||
      !AllFinite({CX, CY}))
    return false;
  D.Box = RoundBox(Bitmap, CX, CY, Radius + 0.5, Radius + 0.5);
  if (IsEmpty(D.Box)) return false;
  D.Dx0 = D.Box.left - CX;
  D.CY = CY;
  D.Radius = Radius;
  D.R2 = Radius * Radius;
  D.K = 1 / (2 * Radius);
  D.Ring = InnerRadius > 1;
  double H = std::max(InnerRadius - 1, MinHole);
  D.H2 = D.Ring ? H * H : 0;
  D.KH = D.Ring ? 1 / (2 * H) : 0;
  D.Scale = std::min(Opacity, 1.0) * 256;
  D.Mid = NearestColumn(D.Dx0, D.Box.right - D.Box.left);
  return true;
}

// Box columns [First, Last).
struct TRun {
  int First, Last;
};

// The run of box columns where Holds is true. Holds must be true on one interval that contains the
// middle column when it is not empty (the coverages fall with the distance from the centre on both
// sides); Estimate is the run's half-width about the centre in pixels, which only saves steps.
template <class TPred>
TRun FindRun(const TDisc& D, double Estimate, TPred Holds) {
  int Count = D.Box.right - D.Box.left;
  if (!Holds(D.Mid)) return TRun{D.Mid, D.Mid};
  auto Column = [&](double Dx) {  // floor(Dx - Dx0), held in -1 .. Count
    double V = std::clamp(Dx - D.Dx0, -1.0, static_cast<double>(Count));
    int I = static_cast<int>(V);
    return I > V ? I - 1 : I;
  };
  int First = std::clamp(Column(-Estimate) + 1, 0, D.Mid);
  int Last = std::clamp(Column(Estimate) + 1, D.Mid + 1, Count);
  while (First > 0 && Holds(First - 1)) --First;
  while (!Holds(First)) ++First;
  while (Last < Count && Holds(Last)) ++Last;
  while (!Holds(Last - 1)) --Last;
  return TRun{First, Last};
}

double SquaredDx(const TDisc& D, int I) {
  double Dx = DiscDx(D, I);
  return Dx * Dx;
}

void PerPixelPiece(TDIB& Bitmap, const TDisc& D, const TDiscRow& Row, int Y, int First, int Last, uint32_t Color,
                   std::vector<int32_t>& Weights) {
  if (First >= Last) return;
  DiscWeights(D, Row, First, Last - First, Weights.data());
  BlendRun(Bitmap, D.Box.left + First, Y, Last - First, Weights.data(), Color);
}

// Full coverage gives the weight trunc(Opacity * 256) everywhere in the run. FillRect writes what
// BlendPixel would, except for the 24-bit copy blend, which rounds each term down on its own.
void FullPiece(TDIB& Bitmap, const TDisc& D, int Y, int First, int Last, uint32_t Color) {
  int Weight = static_cast<int>(D.Scale);
  if (First >= Last || Weight <= 0) return;
  int X = D.Box.left;
  if (Bitmap.BitCount == 32 || Weight >= 256 || Bitmap.PixelMode != pmCopy) {
    Bitmap.FillRect(TRect{X + First, Y, X + Last, Y + 1}, Color, Weight);
    return;
  }
  for (int I = First; I < Last; ++I) Bitmap.BlendPixel(Bitmap, X + I, Y, Weight, Color);
}

// Columns [First, Last) of a row, with the fully covered part [FullFirst, FullLast) filled at once.
void SpanPiece(TDIB& Bitmap, const TDisc& D, const TDiscRow& Row, int Y, TRun Piece, TRun Full, uint32_t Color,
               std::vector<int32_t>& Weights) {
  if (Piece.First >= Piece.Last) return;
  int A = std::clamp(Full.First, Piece.First, Piece.Last);
  int B = std::clamp(Full.Last, A, Piece.Last);
  PerPixelPiece(Bitmap, D, Row, Y, Piece.First, A, Color, Weights);
  FullPiece(Bitmap, D, Y, A, B, Color);
  PerPixelPiece(Bitmap, D, Row, Y, B, Piece.Last, Color, Weights);
}

void SpanRow(TDIB& Bitmap, const TDisc& D, int Y, uint32_t Color, std::vector<int32_t>& Weights) {
  TDiscRow Row = DiscRow(D, Y);
  auto Root = [](double V) { return std::sqrt(std::max(V, 0.0)); };
  TRun Covered = FindRun(D, Root(Row.A), [&](int I) { return Outer(Row, D, SquaredDx(D, I)) > 0; });
  if (Covered.First >= Covered.Last) return;
  TRun Full = FindRun(D, Root(Row.A - 2 * D.Radius),
                      [&](int I) { return Outer(Row, D, SquaredDx(D, I)) >= 1; });
  TRun Partial{D.Mid, D.Mid}, Hole{D.Mid, D.Mid};  // inner coverage below 1, and at 0 or less
  if (D.Ring) {
    double H = std::sqrt(D.H2);
    Partial = FindRun(D, Root(2 * H - Row.B), [&](int I) { return Inner(Row, D, SquaredDx(D, I)) < 1; });
    Hole = FindRun(D, Root(-Row.B), [&](int I) { return Inner(Row, D, SquaredDx(D, I)) <= 0; });
  }
  SpanPiece(Bitmap, D, Row, Y, TRun{Covered.First, std::min(Covered.Last, Hole.First)},
            TRun{Full.First, std::min(Full.Last, Partial.First)}, Color, Weights);
  SpanPiece(Bitmap, D, Row, Y, TRun{std::max(Covered.First, Hole.Last), Covered.Last},
            TRun{std::max(Full.First, Partial.Last), Full.Last}, Color, Weights);
}

}  // namespace

void FillDiscPerPixel(TDIB& Bitmap, uint32_t Color, double CX, double CY, double Inner, double Radius,
                      double Opacity) {
  TDisc D;
  if (!MakeDisc(Bitmap, CX, CY, Inner, Radius, Opacity, D)) return;
  int Count = D.Box.right - D.Box.left;
  std::vector<int32_t> Weights = RowBuffer(Count);
  for (int Y = D.Box.top; Y < D.Box.bottom; ++Y) {
    DiscWeights(D, DiscRow(D, Y), 0, Count, Weights.data());
    BlendRun(Bitmap, D.Box.left, Y, Count, Weights.data(), Color);
  }
}

void FillDiscSpans(TDIB& Bitmap, uint32_t Color, double CX, double CY, double Inner, double Radius,
                   double Opacity) {
  TDisc D;
  if (!MakeDisc(Bitmap, CX, CY, Inner, Radius, Opacity, D)) return;
  std::vector<int32_t> Weights = RowBuffer(D.Box.right - D.Box.left);
  for (int Y = D.Box.top; Y < D.Box.bottom; ++Y) SpanRow(Bitmap, D, Y, Color, Weights);
}

void TDIB::FillDisc(uint32_t Color, double CX, double CY, double Inner, double Radius, double Opacity) {
  DecodeCompressed();  // a change: the pixels are written directly
  bool Spans = (Radius > 16 && Inner == 0) || (Radius > 24 && 1.25 * Inner > Radius);
  (Spans ? FillDiscSpans : FillDiscPerPixel)(*this, Color, CX, CY, Inner, Radius, Opacity);
}

void TDIB::FillDiscSubpixel(uint32_t Color, double CX, double CY, double Inner, double Radius, double Opacity) {
  int SavedChannel = Channel;
  SetPixelMode(pmChannel);
  for (int K = 0; K < 3; ++K) {
    Channel = K;
    FillDisc(Color, CX + (K - 1) / 3.0, CY, Inner, Radius, Opacity);
  }
  Channel = SavedChannel;
  SetPixelMode(pmCopy);
}

// --- 4. Rounded rectangles ---

namespace {

// Corners in the order top left, top right, bottom left, bottom right. A corner's local
// coordinates run inwards from its outer edges, so one description serves all four.
struct TCorner {
  const TRect& Rect;
  int Index;
  int X(int Local) const { return Index & 1 ? Rect.right - 1 - Local : Rect.left + Local; }
  int Y(int Local) const { return Index & 2 ? Rect.bottom - 1 - Local : Rect.top + Local; }
  // The local area [X0, X1) x [Y0, Y1).
  TRect Area(int X0, int Y0, int X1, int Y1) const {
    int L = Index & 1 ? Rect.right - X1 : Rect.left + X0;
    int T = Index & 2 ? Rect.bottom - Y1 : Rect.top + Y0;
    return TRect{L, T, L + X1 - X0, T + Y1 - Y0};
  }
};

// How one rounded shape is painted: Band fills a rectangle, Disc draws a corner's disc or ring of
// radius Radius + 1 centred Radius pixels in from both edges, clipped to the corner's square.
struct TRoundPainter {
  virtual ~TRoundPainter() = default;
  virtual void Band(const TRect& Area) = 0;
  virtual void Disc(const TCorner& Corner, int Radius, double Inner) = 0;
};

struct TRoundShape {
  TRect Rect;
  int Radius;
  bool Round[4];
};

// False when there is nothing to draw; else the radius clamped to half the smaller side.
bool ClampRound(TRoundShape& S) {
  int W = S.Rect.right - S.Rect.left, H = S.Rect.bottom - S.Rect.top;
  if (W <= 0 || H <= 0) return false;
  S.Radius = std::clamp(S.Radius, 0, std::min(W, H) / 2);
  return true;
}

void PaintFilledRound(TRoundShape S, TRoundPainter& Paint) {
  if (!ClampRound(S)) return;
  const TRect& R = S.Rect;
  int Q = S.Radius;
  Paint.Band(TRect{R.left, R.top + Q, R.right, R.bottom - Q});
  Paint.Band(TRect{R.left + Q, R.top, R.right - Q, R.top + Q});
  Paint.Band(TRect{R.left + Q, R.bottom - Q, R.right - Q, R.bottom});
  for (int I = 0; Q > 0 && I < 4; ++I) {
    TCorner Corner{R, I};
    if (S.Round[I])
      Paint.Disc(Corner, Q, 0);
    else
      Paint.Band(Corner.Area(0, 0, Q, Q));
  }
}

// A frame too thick to leave an inside is the filled shape.
void PaintFramedRound(TRoundShape S, int Thickness, TRoundPainter& Paint) {
  if (Thickness <= 0 || !ClampRound(S)) return;
  const TRect& R = S.Rect;
  int T = Thickness, Radius = S.Radius;
  if (2 * T >= std::min(R.right - R.left, R.bottom - R.top)) return PaintFilledRound(S, Paint);
  int Q = std::max(Radius, T);  // the corner squares
  Paint.Band(TRect{R.left + Q, R.top, R.right - Q, R.top + T});
  Paint.Band(TRect{R.left + Q, R.bottom - T, R.right - Q, R.bottom});
  Paint.Band(TRect{R.left, R.top + Q, R.left + T, R.bottom - Q});
  Paint.Band(TRect{R.right - T, R.top + Q, R.right, R.bottom - Q});
  for (int I = 0; I < 4; ++I) {
    TCorner Corner{R, I};
    if (!S.Round[I] || Radius == 0) {
      Paint.Band(Corner.Area(0, 0, Q, T));
      Paint.Band(Corner.Area(0, T, T, Q));
      continue;
    }
    // A ring whose hole ends Thickness pixels in; when Thickness reaches the radius, a disc and the
    // rest of the corner square, which then lies wholly inside the frame.
    Paint.Disc(Corner, Radius, Radius - T + 1);
    Paint.Band(Corner.Area(Radius, 0, Q, Q));
    Paint.Band(Corner.Area(0, Radius, Radius, Q));
  }
}

class TFlatPainter : public TRoundPainter {
 public:
  TFlatPainter(TDIB& Bitmap, uint32_t Color, int Alpha) : FBitmap(Bitmap), FColor(Color), FAlpha(Alpha) {}
  void Band(const TRect& Area) override { FBitmap.FillRect(Area, FColor, FAlpha); }
  void Disc(const TCorner& Corner, int Radius, double Inner) override {
    TClipScope Clip(FBitmap, Corner.Area(0, 0, Radius, Radius));
    FBitmap.FillDisc(FColor, Corner.X(Radius), Corner.Y(Radius), Inner, Radius + 1, FAlpha / 256.0);
  }

 private:
  TDIB& FBitmap;
  uint32_t FColor;
  int FAlpha;
};

// One channel of the vertical gradient's colour, before the dither.
double GradientChannel(uint32_t Top, uint32_t Bottom, int Shift, double T) {
  double C0 = (Top >> Shift) & 0xFF, C1 = (Bottom >> Shift) & 0xFF;
  return C0 + (C1 - C0) * T;
}

// The gradient's parameter at row Y (FillGradientV, steps 2).
double GradientParameter(const TRect& Rect, int Flags, int Y) {
  int Y0 = Flags & 1 ? Rect.top - 1 : Rect.top;
  int N = Flags & 1 ? std::max<int>(Rect.bottom - Y0, 1) : std::max<int>(Rect.bottom - Rect.top - 1, 1);
  double T = static_cast<double>(Y - Y0) / N;
  return Flags & 2 ? T * T : T;
}

// Every band is a window on one gradient over the whole rectangle, so the bands join seamlessly.
class TGradientPainter : public TRoundPainter {
 public:
  TGradientPainter(TDIB& Bitmap, const TRect& Rect, uint32_t Top, uint32_t Bottom, int Alpha)
      : FBitmap(Bitmap), FRect(Rect), FTop(Top), FBottom(Bottom), FAlpha(Alpha) {}
  void Band(const TRect& Area) override {
    TClipScope Clip(FBitmap, Area);
    FBitmap.FillGradientV(FRect, FTop, FBottom, FAlpha, 0);
  }
  void Disc(const TCorner& Corner, int Radius, double Inner) override {
    TClipScope Clip(FBitmap, Corner.Area(0, 0, Radius, Radius));
    double T = GradientParameter(FRect, 0, Corner.Y(Radius));
    uint32_t Color = 0;
    for (int Shift = 0; Shift < 32; Shift += 8)
      Color |= static_cast<uint32_t>(std::nearbyint(GradientChannel(FTop, FBottom, Shift, T))) << Shift;
    FBitmap.FillDisc(Color, Corner.X(Radius), Corner.Y(Radius), Inner, Radius + 1, FAlpha / 256.0);
  }

 private:
  TDIB& FBitmap;
  TRect FRect;
  uint32_t FTop, FBottom;
  int FAlpha;
};

}  // namespace

void TDIB::FillRoundRect(const TRect& Rect, int Radius, uint32_t Color, int Alpha, bool RoundTL, bool RoundTR,
                         bool RoundBL, bool RoundBR) {
  DecodeCompressed();  // a change: the pixels are written directly
  TFlatPainter Paint(*this, Color, Alpha);
  PaintFilledRound(TRoundShape{Rect, Radius, {RoundTL, RoundTR, RoundBL, RoundBR}}, Paint);
}

void TDIB::FillRoundRectGradient(const TRect& Rect, int Radius, uint32_t TopColor, uint32_t BottomColor, int Alpha,
                                 bool RoundTL, bool RoundTR, bool RoundBL, bool RoundBR) {
  DecodeCompressed();  // a change: the pixels are written directly
  TGradientPainter Paint(*this, Rect, TopColor, BottomColor, Alpha);
  PaintFilledRound(TRoundShape{Rect, Radius, {RoundTL, RoundTR, RoundBL, RoundBR}}, Paint);
}

void TDIB::FrameRoundRect(const TRect& Rect, int Radius, int Thickness, uint32_t Color, int Alpha, bool RoundTL,
                          bool RoundTR, bool RoundBL, bool RoundBR) {
  DecodeCompressed();  // a change: the pixels are written directly
  TFlatPainter Paint(*this, Color, Alpha);
  PaintFramedRound(TRoundShape{Rect, Radius, {RoundTL, RoundTR, RoundBL, RoundBR}}, Thickness, Paint);
}

// --- 5. Fractional rectangles ---

namespace {

// An edge at V as 24.8 fixed point, in single precision: round(V * 256 - 0.49999997).
int FixedEdge(double V) {
  float F = static_cast<float>(std::clamp(V, -4194304.0, 4194304.0)) * 256.0f - 0.49999997f;
  return static_cast<int>(std::nearbyint(F));
}

struct TFracEdges {
  int L, T, R, B;      // integer parts
  int CL, CT, CR, CB;  // edge coverages 0..255
};

TFracEdges FracEdges(const TFloatRect& Rect) {
  int FL = FixedEdge(Rect.Left), FT = FixedEdge(Rect.Top), FR = FixedEdge(Rect.Right), FB = FixedEdge(Rect.Bottom);
  TFracEdges E{FL >> 8, FT >> 8, FR >> 8, FB >> 8, 255 - (FL & 255), 255 - (FT & 255), FR & 255, FB & 255};
  // Both edges in one pixel: the pixel takes both coverages.
  if (E.R < E.L + 1) {
    E.CL = (E.CL + E.CR) & 255;
    E.CR = 0;
  }
  if (E.B < E.T + 1) {
    E.CT = (E.CT + E.CB) & 255;
    E.CB = 0;
  }
  return E;
}

// One edge column with its two corner pixels, where they lie inside Limit (the clip held inside the pixels).
void FracColumn(TDIB& Bitmap, const TRect& Limit, const TFracEdges& E, int X, int Coverage, uint32_t Color,
                int Alpha, const int32_t* Gamma) {
  if (X < Limit.left || X >= Limit.right) return;
  Bitmap.FillRect(TRect{X, E.T + 1, X + 1, E.B}, Color, Alpha * Gamma[Coverage] >> 8);
  auto Corner = [&](int Y, int RowCoverage) {
    int Weight = Alpha * Gamma[Coverage * RowCoverage / 256] >> 8;
    if (Y >= Limit.top && Y < Limit.bottom && Weight > 0) Bitmap.BlendPixel(Bitmap, X, Y, Weight, Color);
  };
  Corner(E.T, E.CT);
  Corner(E.B, E.CB);
}

}  // namespace

void TDIB::FillRectFrac(const TFloatRect& Rect, uint32_t Color, int Alpha, int GammaIndex) {
  DecodeCompressed();  // a change: the pixels are written directly
  if (!(Rect.Right > Rect.Left) || !(Rect.Bottom > Rect.Top) || Alpha <= 0) return;
  Alpha = std::min(Alpha, 256);
  const int32_t* Gamma = GammaTable[std::clamp(GammaIndex, 0, 3)];
  TFracEdges E = FracEdges(Rect);
  const TRect Limit = DrawableArea(*this, ClipRect);
  FillRect(TRect{E.L + 1, E.T + 1, E.R, E.B}, Color, Alpha);
  FracColumn(*this, Limit, E, E.L, E.CL, Color, Alpha, Gamma);
  FracColumn(*this, Limit, E, E.R, E.CR, Color, Alpha, Gamma);
  FillRect(TRect{E.L + 1, E.T, E.R, E.T + 1}, Color, Alpha * Gamma[E.CT] >> 8);
  FillRect(TRect{E.L + 1, E.B, E.R, E.B + 1}, Color, Alpha * Gamma[E.CB] >> 8);
}

// --- 6. Dithered gradients ---

void TDIB::SetDitherOrigin(int X, int Y) {
  DitherX = static_cast<uint8_t>(X);
  DitherY = static_cast<uint8_t>(Y);
}

void TDIB::ResetDitherOrigin() { DitherX = DitherY = 0; }

namespace {

// The four pixels of a row's horizontal dither cycle, as 32-bit words; pixel X of the row uses
// entry (X - Rect.left) and 3.
void DitherCycle(const TDIB& Bitmap, const TRect& Rect, uint32_t Top, uint32_t Bottom, int Alpha, int Flags, int Y,
                 uint32_t Cycle[4]) {
  static const double Offsets[4] = {0.25, 0, 0.75, 0.5};
  double T = GradientParameter(Rect, Flags, Y);
  std::fill_n(Cycle, 4, 0u);
  for (int K = 0; K < 4; ++K) {
    double C = GradientChannel(Top, Bottom, 8 * K, T) * (Alpha / 256.0);
    int F = (Y - Bitmap.DitherY + K) & 3;
    for (int I = 0; I < 4; ++I) {
      double V = C + F / 16.0 - 0.49999997 + Offsets[(Rect.left + 2 * F - Bitmap.DitherX + I) & 3];
      uint32_t Byte = static_cast<uint32_t>(std::clamp(std::nearbyint(V), 0.0, 255.0));
      Cycle[I] |= Byte << (8 * K);
    }
  }
}

// Columns [X0, X1) of row Y from the cycle, every byte of each pixel becoming Op(pixel byte, cycle byte).
template <class TOp>
void GradientRowBy(TDIB& Bitmap, int Left, int X0, int X1, int Y, const uint32_t Cycle[4], TOp Op) {
  int Bytes = Bitmap.BytesPerPixel;
  uint8_t* P = Bitmap.PixelPtr(X0, Y);
  for (int X = X0; X < X1; ++X, P += Bytes) {
    uint32_t V = Cycle[(X - Left) & 3];
    for (int K = 0; K < Bytes; ++K) P[K] = static_cast<uint8_t>(Op(P[K], (V >> (8 * K)) & 0xFF));
  }
}

// By pixel mode: copy stores (below full alpha over the destination scaled down), add and subtract
// saturate.
void GradientRow(TDIB& Bitmap, int Left, int X0, int X1, int Y, int Alpha, const uint32_t Cycle[4]) {
  auto Add = [](int P, int C) { return std::min(P + C, 255); };
  if (Bitmap.PixelMode == pmAdd) return GradientRowBy(Bitmap, Left, X0, X1, Y, Cycle, Add);
  if (Bitmap.PixelMode == pmSubtract)
    return GradientRowBy(Bitmap, Left, X0, X1, Y, Cycle, [](int P, int C) { return std::max(P - C, 0); });
  if (Alpha >= 256) return GradientRowBy(Bitmap, Left, X0, X1, Y, Cycle, [](int, int C) { return C; });
  GradientRowBy(Bitmap, Left, X0, X1, Y, Cycle, [&](int P, int C) { return Add(P * (256 - Alpha) >> 8, C); });
}

}  // namespace

void TDIB::FillGradientV(const TRect& Rect, uint32_t TopColor, uint32_t BottomColor, int Alpha, int Flags) {
  DecodeCompressed();  // a change: the pixels are written directly
  if (!(Flags & 4)) SetDitherOrigin(Rect.left, Rect.top);
  TRect Area = DrawableArea(*this, Rect);
  if (IsEmpty(Area) || Alpha <= 0 || PixelMode == pmChannel || (BitCount != 24 && BitCount != 32)) return;
  Alpha = std::min(Alpha, 256);
  for (int Y = Area.top; Y < Area.bottom; ++Y) {
    uint32_t Cycle[4];
    DitherCycle(*this, Rect, TopColor, BottomColor, Alpha, Flags, Y, Cycle);
    GradientRow(*this, Rect.left, Area.left, Area.right, Y, Alpha, Cycle);
  }
}

// --- 7. Shaded discs (single precision throughout) ---

namespace {

constexpr float Pi = 3.14159265358979f;

float TriangleWave(float U) { return std::fabs(2 * (U - std::trunc(U)) - 1); }
int RoundF(float V) { return static_cast<int>(std::nearbyint(std::clamp(V, -1073741824.0f, 1073741824.0f))); }

struct TShadedDisc {
  int32_t Lobes;
  float CX, CY, Inner, Radius, Opacity;
  uint8_t Flags;
  float Angle, RippleFreq, RippleDepth, Offset;
};

// Brightness from the angle about the centre (steps 5 and 6).
float AngularShade(const TShadedDisc& S, float Dx, float Dy) {
  float Inv = std::fabs(Dy) < 1.0f / 65536 ? 65536.0f : 1 / Dy;
  if (S.Flags & 0x20) return (2 / Pi) * std::atan(Dx * Dx * (Inv * Inv));
  float Theta = std::atan(Dx * Inv) + S.Angle + 3 * Pi / 2 + (Inv >= 0 ? 3 * Pi / 2 : Pi / 2);
  float Shade = TriangleWave(Theta * static_cast<float>(S.Lobes) / (2 * Pi));
  return S.Flags & 0x01 ? Shade : Shade * Shade;
}

float Shade(const TShadedDisc& S, float Dx, float Dy, float D) {
  float V = AngularShade(S, Dx, Dy);
  if (S.Offset < 0) V = std::max(V + S.Offset, 0.0f) / (1 + S.Offset);
  if (S.Flags & 0x02) V = V * V;
  if (S.Flags & 0x04) {
    float Eased = V * (2 - V);
    V = Eased * Eased;
  }
  if (S.Offset > 0) V = V + S.Offset;
  if (S.Flags & 0x08) {
    float Depth = 1 - D / S.Radius;
    V = V * (1 - Depth * Depth);
  }
  if (S.Flags & 0x10) V = V * (1 - S.RippleDepth * TriangleWave(D * S.RippleFreq / 2));
  return V;
}

// Weights of the span [X0, X1) of row Y (steps 4 to 8).
void ShadedWeights(const TShadedDisc& S, int X0, int X1, int Y, int32_t* Weights) {
  float Dy = static_cast<float>(Y) - S.CY;
  for (int X = X0; X < X1; ++X) {
    float Dx = static_cast<float>(X) - S.CX;
    float D = std::sqrt(Dx * Dx + Dy * Dy);
    float C = std::min(S.Radius - D, 1.0f);
    if (S.Inner > 0) C *= std::min(D - (S.Inner - 1), 1.0f);
    Weights[X - X0] = Weight(std::nearbyint(std::max(C * S.Opacity * 256, 0.0f) * Shade(S, Dx, Dy, D)), 256);
  }
}

void ShadedSpan(TDIB& Bitmap, const TShadedDisc& S, uint32_t Color, int X0, int X1, int Y,
                std::vector<int32_t>& Weights) {
  if (X0 >= X1) return;
  ShadedWeights(S, X0, X1, Y, Weights.data());
  if (Bitmap.PixelMode == pmAdd && Bitmap.BitCount == 32 && Color == 0xFFFFFFFF) {
    for (int I = 0; I < X1 - X0; ++I) Weights[I] = std::min(Weights[I], 255);
    AddGreyRun(Bitmap, X0, Y, X1 - X0, Weights.data());
    return;
  }
  BlendRun(Bitmap, X0, Y, X1 - X0, Weights.data(), Color);
}

}  // namespace

void TDIB::FillShadedDisc(uint32_t Color, int32_t Lobes, float CX, float CY, float Inner, float Radius, float Opacity,
                          uint8_t Flags, float Angle, float RippleFreq, float RippleDepth, float Offset) {
  DecodeCompressed();  // a change: the pixels are written directly
  TShadedDisc S{Lobes, CX, CY, Inner, Radius, Opacity, Flags, Angle, RippleFreq, RippleDepth, Offset};
  // A hole as large as the disc, or an offset that darkens everything, leaves nothing.
  if (!(Radius > 0) || !(Offset > -1) || (Inner > 0 && !(Inner - 1 < Radius)) ||
      !AllFinite({CX, CY, Inner, Radius, Opacity, Angle, RippleFreq, RippleDepth, Offset}))
    return;
  float Outer = Radius + 0.5f;
  TRect Box = DrawableArea(
      *this, TRect{RoundF(CX - Outer) + 1, RoundF(CY - Outer) + 1, RoundF(CX + Outer), RoundF(CY + Outer)});
  if (IsEmpty(Box)) return;
  int MidX = std::min(std::max(RoundF(CX), static_cast<int>(Box.left)), static_cast<int>(Box.right));
  float H = std::max(Inner - 1, 1.0f / 1024);
  std::vector<int32_t> Weights = RowBuffer(Box.right - Box.left);
  for (int Y = Box.top; Y < Box.bottom; ++Y) {
    float Dy = static_cast<float>(Y) - CY;
    float HO = std::sqrt(std::max(Radius * Radius - Dy * Dy, 0.0f)) + 0.5f;
    int Left = std::max(RoundF(CX - HO), static_cast<int>(Box.left));
    int Right = std::min(RoundF(CX + HO) + 1, static_cast<int>(Box.right));
    if (Inner > 0) {
      float HI = std::sqrt(std::max(H * H - Dy * Dy, 0.0f)) - 0.5f;
      ShadedSpan(*this, S, Color, Left, std::min(RoundF(CX - HI) + 1, MidX), Y, Weights);
      ShadedSpan(*this, S, Color, std::max(RoundF(CX + HI), MidX), Right, Y, Weights);
    } else {
      ShadedSpan(*this, S, Color, Left, Right, Y, Weights);
    }
  }
}

// --- 8. Soft ellipses ---

namespace {

struct TSoftEllipse {
  double CX, CY, Radius, Aspect, Opacity, Hardness, LogBase;
};

// 1 at the centre, 0 on the ellipse, negative outside.
double SoftIntensity(const TSoftEllipse& E, int X, int Y) {
  double Dx = X - E.CX, Dy = (Y - E.CY) / E.Aspect;
  double T = 1 - std::sqrt(Dx * Dx + Dy * Dy) / E.Radius;
  if (E.Hardness == 0 || T <= 0) return T;  // both curves are at 0 or below outside
  return std::min(1.0, (std::exp(E.LogBase * T) - 1) / E.Hardness);
}

// Weights round(f * Opacity * 256), or for the one-pass add of the grey G the amounts
// round(f * G * Opacity): round(f * First * Second) held in 0..Limit.
void SoftRow(const TSoftEllipse& E, int X0, int X1, int Y, double First, double Second, int Limit,
             int32_t* Out) {
  for (int X = X0; X < X1; ++X) Out[X - X0] = Weight(std::nearbyint(SoftIntensity(E, X, Y) * First * Second), Limit);
}

}  // namespace

void TDIB::FillSoftEllipse(uint32_t Color, double CX, double CY, double Radius, double Aspect, double Opacity,
                           double Hardness) {
  DecodeCompressed();  // a change: the pixels are written directly
  if (!(Radius > 0) || !(Aspect > 0) || !(Hardness > -1) ||
      !AllFinite({CX, CY, Radius, Aspect, Opacity, Hardness}))
    return;
  TRect Box = RoundBox(*this, CX, CY, Radius + 0.5, Radius * Aspect + 0.5);
  if (IsEmpty(Box)) return;
  TSoftEllipse E{CX, CY, Radius, Aspect, Opacity, Hardness, std::log(1 + Hardness)};
  bool GreyAdd = PixelMode == pmAdd && BitCount == 32 && AllBytesEqual(Color);
  double First = GreyAdd ? Color & 0xFF : Opacity, Second = GreyAdd ? Opacity : 256;
  int Count = Box.right - Box.left;
  std::vector<int32_t> Values = RowBuffer(Count);
  for (int Y = Box.top; Y < Box.bottom; ++Y) {
    SoftRow(E, Box.left, Box.right, Y, First, Second, GreyAdd ? 255 : 256, Values.data());
    if (GreyAdd)
      AddGreyRun(*this, Box.left, Y, Count, Values.data());
    else
      BlendRun(*this, Box.left, Y, Count, Values.data(), Color);
  }
}
