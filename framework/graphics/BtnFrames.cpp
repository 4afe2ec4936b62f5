// Sections: 1. colours; 2. corner geometry; 3. the outline path; 4. content area and hit testing;
// 5. the vector frame renderer (face and style parameters, outline parameters, geometry, outline pass,
// face pass); 6. the older looks; 7. the arrow glyph.
#include "BtnFrames.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "AggVector.h"
#include "DIBmp.h"
#include "DIBmp_GFX.h"

namespace {

// --- 1. Colours ---

constexpr uint32_t OpaqueBlack = 0xFF000000;
constexpr double Sqrt2Half = 0.70710678118;  // half the diagonal of a pixel: the stroke's smoothing margin

// Halves to even; values beyond the integers (and NaN) are cut to them.
// Paths stay within the renderer's fixed-point range (24.8 bits, with room for differences): a frame
// with an edge beyond it, or not a number, has an empty outline.
constexpr double PathLimit = 1 << 20;
bool Drawable(double V) { return std::isfinite(V) && std::fabs(V) <= PathLimit; }
bool EdgesDrawable(double L, double T, double R, double B) {
  return Drawable(L) && Drawable(T) && Drawable(R) && Drawable(B);
}

// The clamp comes before the cast because converting a double outside int's range is undefined,
// and NaN is caught first because a clamp lets it through. 2.5 gives 2 and 3.5 gives 4.
int RoundInt(double V) { return std::isnan(V) ? 0 : static_cast<int>(std::nearbyint(std::clamp(V, -2e9, 2e9))); }
uint32_t AlphaOf(uint32_t C) { return C >> 24; }
// Alpha above 255 is capped. Callers cut negative amounts to 0 before casting, since a negative
// number turned unsigned would come out here as 255, fully opaque.
uint32_t WithAlpha(uint32_t C, uint32_t Alpha) { return (C & 0x00FFFFFF) | (std::min(Alpha, 255u) << 24); }

// A platform colour whose top byte is its alpha, as the premultiplied pixel value the renderer takes.
uint32_t PixelOf(uint32_t C) {
  // Each channel is scaled by the alpha with rounding and stays within its byte: 200 at alpha 128
  // gives (25600 + 127) / 255 = 100. At alpha 255 the converted colour is returned unchanged.
  const uint32_t Pixel = ColorToPixel(C), A = AlphaOf(C);
  if (A == 255) return Pixel;
  uint32_t Out = A << 24;
  for (int Shift = 0; Shift < 24; Shift += 8) Out |= (((Pixel >> Shift) & 255) * A + 127) / 255 << Shift;
  return Out;
}

// --- 2. Corner geometry ---

struct TCornerShape {
  // RX and RY are how far the corner reaches along the horizontal and vertical edge; a negative
  // one belongs to an inward corner. K moves the control points, and Kind picks the curve in
  // CornerRun: 0 a line, 1 one cubic, 2 to 13 two cubics.
  double RX = 0, RY = 0, K = 1;
  uint8_t Kind = 1;
};

TCornerShape Round(double R, double K = 1) { return {R, R, K, 1}; }
TCornerShape Oval(double RX, double RY, double K, uint8_t Kind = 1) { return {RX, RY, K, Kind}; }

struct TFrameBox {
  double Width, Height, W2, H2, M;
};

// W2 and H2 are the half sides and M is half the shorter side, the largest radius that fits both
// ways. A 100 by 40 frame gives 50, 20 and 20.
TFrameBox BoxOf(const TFrameStyleRec& S) {
  const double Width = S.Right - S.Left, Height = S.Bottom - S.Top;
  return {Width, Height, Width / 2, Height / 2, std::min(Width, Height) / 2};
}

// The radius stays one scaled unit short of half the shorter side, so opposite corners leave a
// short straight piece between them: M 20 with a unit of 1 gives 19.
TCornerShape PadCorner(const TFrameBox& F, const TFrameMetrics& Mx, uint8_t Kind, double K) {
  const double R = F.M - Mx.ScaleInt(1);
  return {R, R, K, Kind};
}

// The corner table.
TCornerShape CornerShape(uint8_t Corner, const TFrameBox& F, const TFrameMetrics& Mx) {
  const double W2 = F.W2, H2 = F.H2, M = F.M;
  // A drop reaches two thirds of the half side across it, but not past the middle of the frame:
  // 100 by 60 gives DropH min(50, 20) = 20.
  const double DropH = std::min(W2, H2 * 2 / 3), DropV = std::min(H2, W2 * 2 / 3);
  switch (Corner) {
    case BC_Rounded_Light: return Round(Mx.Scale / 3.0);
    case BC_Rounded_Medium: return Round(Mx.Scale * 3.5);
    case BC_Rounded_Full: case BC_Rounded_Full_MoreRoom: return Round(M);
    case BC_Rounded_Full_H: return Round(H2);
    case BC_Rounded_Full_V: return Round(W2);
    case BC_Rounded_Rel_Light: return Round(M / 16);
    // K 0 puts both control points of the cubic on the rectangle's corner, the fullest curve for
    // the given radii; a larger K draws them back towards the curve's ends.
    case BC_Balloon_Light: return Round(M / 3, 0);
    case BC_Balloon_Medium: return Round(M * 2 / 3, 0);
    case BC_Balloon_Full: return Oval(W2, H2, 0.5);
    case BC_CRT: return Oval(W2, H2, 0);
    case BC_Pad_Soft: return PadCorner(F, Mx, 12, 0.92);
    case BC_Pad_Light: return PadCorner(F, Mx, 13, 0.92);
    case BC_Pad_Medium: return PadCorner(F, Mx, 13, 0.84);
    case BC_Pad_Full: return PadCorner(F, Mx, 13, 0.76);
    case BC_Pad_Cut: return Oval(M * 0.4, M * 0.4, 1.0 / 3, 12);
    case BC_Bulge_H: return Oval(Mx.ScaleInt(4), M, 2.0 / 3);
    case BC_Bulge_V: return Oval(M, Mx.ScaleInt(4), 2.0 / 3);
    case BC_Drop_H: return Oval(DropH, H2, 1);
    case BC_Drop_V: return Oval(W2, DropV, 1);
    case BC_Bean: return Oval(W2, H2, 0.15);
    case BC_Bean_H: return Oval(DropH, H2, 0.15);
    case BC_Bean_V: return Oval(W2, DropV, 0.15);
    case BC_Bean_Alt_H: {
      const double F11 = Mx.ScaleF(11);
      return Oval(std::min(M, F11), std::min(H2, F11), 0.15);
    }
    case BC_Cushion_Light_H: return Oval(std::min(W2, H2 * 0.4), H2, 0);
    case BC_Cushion_Medium_H: return Oval(std::min(W2, H2 * 0.5), H2, 0.1);
    // The negative RX puts the corner's point on the top or bottom edge outside the side edge.
    // ComputeCorners moves that side inwards by the same amount, so the point lands back on the
    // style's rectangle.
    case BC_Drop_In_H: return Oval(-DropH, H2, 1);
    // With H2 20, 20 * -0.3709 rounds to -7 and RX becomes -6.85. Rounding before adding the 0.15
    // keeps the notch depth at the same fraction of a pixel for different heights.
    case BC_Arrow_In_H: return Oval(RoundInt(H2 * -0.3709171875) + 0.15, H2, 0.45, 4);
    case BC_Arrow_In_V: return Oval(W2, RoundInt(W2 * -0.3709171875) + 0.15, 0.45, 5);
    case BC_Arrow_Out_H: return Oval(RoundInt(H2 * 0.8242604166666667), H2, 0.225, 2);
    case BC_Arrow_Out_V: return Oval(W2, RoundInt(W2 * 0.8242604166666667), 0.225, 3);
    // RY is the full height, not half of it, so one skewed corner takes up its whole side. Two
    // such corners on the same side would overlap.
    case BC_Skew_H: return Oval(F.Height * 0.6590990257655, F.Height, 0.3, 8);
    case BC_Skew_V: return Oval(F.Width, F.Width * 0.6590990257655, 0.3, 9);
    case BC_AltSkew_H: return Oval(F.Height * 0.712132034354, F.Height, 0.3, 10);
    case BC_AltSkew_V: return Oval(F.Width, F.Width * 0.712132034354, 0.3, 11);
    case BC_SharpSkew_H: return Oval(F.Height * 0.5, F.Height, 1, 0);
    case BC_SharpSkew_V: return Oval(F.Width, F.Width * 0.5, 1, 0);
    // Zero radii put both points of the corner on the rectangle's corner, and TOutlinePen drops
    // the line between them.
    default: return Oval(0, 0, 1, 0);  // BC_Square, and bytes beyond the table
  }
}

// Corners are numbered clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
// bottom left. The arrays in the style and the geometry use the same order.
bool IsLeftCorner(int I) { return I == 0 || I == 3; }
bool IsTopCorner(int I) { return I == 0 || I == 1; }

// --- 3. The outline path ---

// Coefficients c0..c5 of the two-curve corner kinds 2..13.
constexpr double KindCoefficients[12][6] = {
    {1, 0.5, 0, 0, 1, 0.5}, {0.5, 1, 0, 0, 0.5, 1}, {0, 1, 0, -1, 0, 1}, {1, 0, -1, 0, 1, 0},
    {0, 0, 1, -1, 0, 0},    {0, 0, -1, 1, 0, 0},    {1, 0.5, 0, 0, 1, 0.5}, {0.5, 1, 0, 0, 0.5, 1},
    {1, 0, 0, 0, 1, 0},     {0, 1, 0, 0, 0, 1},     {1, 1, 0, 0, 1, 1},     {1, 1, 0, 0, 0, 0}};

struct TPt {
  double X, Y;
};

// One corner as the top-left one would run it, from its point on the left edge to its point on the
// top edge, in offsets from the rectangle's corner (positive inwards): 2 points for a line, 4 for one
// cubic, 7 for two cubics.
struct TCornerRun {
  TPt P[7];
  int Count;
};

TCornerRun CornerRun(const TFrameGeometry& G, int I) {
  const double RX = G.RX[I], RY = G.RY[I], K = G.K[I];
  const TPt Start{0, RY}, End{RX, 0};
  // Kinds above 13 have no row in KindCoefficients, so they fall back to the straight line instead
  // of reading past the table.
  if (G.Kind[I] == 0 || G.Kind[I] > 13) return {{Start, End}, 2};
  if (G.Kind[I] == 1) {
    const double Kk = K * CornerKappa;
    return {{Start, {0, RY * Kk}, {RX * Kk, 0}, End}, 4};
  }
  const double* C = KindCoefficients[G.Kind[I] - 2];
  // The shorter radius sets the bend for both axes, so the two curves bend by the same measure
  // even when RX and RY differ. Signs are dropped here, which keeps H positive for inward corners.
  const double H = std::min(std::fabs(RX), std::fabs(RY)) * K;
  const double O = RX - H * C[0], U = RY - H * C[1], V = -H * C[2], W = -H * C[3];
  // The joint is the midpoint of the control points on either side of it, so the two curves meet
  // without a kink. Kind 2 with RX 16, RY 20 and K 0.225 has H 3.6, giving controls (0, 18.2) and
  // (12.4, 0) around the joint (6.2, 9.1).
  const double O2 = RX - H * C[4], U2 = RY - H * C[5];
  return {{Start, {V, U2}, {V, U}, {(V + O) / 2, (W + U) / 2}, {O, W}, {O2, W}, End}, 7};
}

// The path with the pen tracked, so that lines that would not move it are left out.
class TOutlinePen {
 public:
  explicit TOutlinePen(TAggVector& V) : FV(V) {}
  void Move(TPt P) {
    FV.MoveTo(P.X, P.Y);
    FAt = P;
  }
  void Line(TPt P) {
    constexpr double Still = 1.0 / 65536;
    // FAt is not moved when a line is dropped, so a series of tiny steps is measured from the last
    // point really drawn and cannot add up unnoticed.
    if (std::fabs(P.X - FAt.X) <= Still && std::fabs(P.Y - FAt.Y) <= Still) return;
    FV.LineTo(P.X, P.Y);
    FAt = P;
  }
  void Cubic(TPt A, TPt B, TPt P) {
    FV.CubicTo(A.X, A.Y, B.X, B.Y, P.X, P.Y);
    FAt = P;
  }

 private:
  TAggVector& FV;
  TPt FAt{0, 0};
};

// Corner I placed on its rectangle corner and mirrored there; the top-right and bottom-left corners
// run backwards so that the whole outline goes clockwise. The first point is reached with a line
// (the top-left corner's with a move).
void AddCorner(TOutlinePen& Pen, const TFrameGeometry& G, int I) {
  // Mirroring on one axis turns the direction of travel around, so corners 1 and 3 are reversed to
  // keep the outline clockwise, while corner 2 is mirrored on both axes and needs no reversal.
  TCornerRun Run = CornerRun(G, I);
  const double BaseX = IsLeftCorner(I) ? G.Left : G.Right, BaseY = IsTopCorner(I) ? G.Top : G.Bottom;
  const double SX = IsLeftCorner(I) ? 1 : -1, SY = IsTopCorner(I) ? 1 : -1;
  if (I == 1 || I == 3) std::reverse(Run.P, Run.P + Run.Count);
  TPt P[7];
  for (int J = 0; J < Run.Count; ++J) P[J] = {BaseX + SX * Run.P[J].X, BaseY + SY * Run.P[J].Y};
  if (I == 0) {
    Pen.Move(P[0]);
  } else {
    // This line is the straight side between the previous corner and this one. Where the two
    // corners touch, the pen leaves it out.
    Pen.Line(P[0]);
  }
  if (Run.Count == 2) Pen.Line(P[1]);
  // Takes three points per cubic after the start: a run of 4 gives one curve, a run of 7 gives
  // two, and a run of 2 does not enter the loop.
  for (int J = 1; J + 2 < Run.Count; J += 3) Pen.Cubic(P[J], P[J + 1], P[J + 2]);
}

// --- 4. Content area ---

struct TInset {
  double X = 0, Y = 0;
};

TInset ContentInset(uint8_t Corner, const TFrameBox& F) {
  const double M = F.M;
  switch (Corner) {
    // A quarter of the radius on both axes: a 100 by 40 frame has M 20, so its content moves in by
    // 5 on the sides this corner touches.
    case BC_Rounded_Full: return {M * 0.25, M * 0.25};
    case BC_Rounded_Full_MoreRoom: return {M * 0.1, M * 0.1};
    case BC_Rounded_Full_H: case BC_Arrow_Out_H: return {0.25 * F.H2, 0};
    case BC_Rounded_Full_V: case BC_Arrow_Out_V: return {0, F.W2 / 3};
    case BC_Drop_H: return {0.25 * M * 2 / 3, 0};
    case BC_Drop_V: return {0, 0.25 * M * 2 / 3};
    case BC_Drop_In_H: return {M * 2 / 3, 0};
    // The same rounded depth as the notch in CornerShape without its 0.15: H2 20 gives 7.
    case BC_Arrow_In_H: return {static_cast<double>(RoundInt(F.H2 * 0.3709171875)), 0};
    case BC_Arrow_In_V: return {0, static_cast<double>(RoundInt(F.W2 * 0.3709171875))};
    case BC_Skew_H: case BC_AltSkew_H: case BC_SharpSkew_H: return {F.Height * 0.3, 0};
    case BC_Skew_V: case BC_AltSkew_V: case BC_SharpSkew_V: return {0, F.Width * 0.3};
    default: return {};
  }
}

// The radius a corner gives up on one axis of the free span.
double SpanRadius(uint8_t Corner, double Radius) {
  // The range test relies on the bean constants being consecutive from BC_Bean to BC_Bean_Alt_H.
  // Beans give up no span, although their radii can reach half the frame.
  if (Corner >= BC_Bean && Corner <= BC_Bean_Alt_H) return 0;
  return Corner == BC_Arrow_Out_H ? Radius * 0.85 : Radius;
}

// A negative D grows the rectangle, which SetContentArea uses. No check stops the sides from
// crossing on a small frame.
void InsetRect(TFrameStyleRec& S, double D) {
  S.Left = static_cast<float>(S.Left + D);
  S.Top = static_cast<float>(S.Top + D);
  S.Right = static_cast<float>(S.Right - D);
  S.Bottom = static_cast<float>(S.Bottom - D);
}

}  // namespace

// Turns the corner bytes into radii and curve kinds, measured against the style's own rectangle.
// The edges start as that rectangle, and only the inward corners move them afterwards.
void ComputeCorners(const TFrameStyleRec& Style, TFrameGeometry& Geometry) {
  const TFrameBox Box = BoxOf(Style);
  Geometry.Left = Style.Left;
  Geometry.Top = Style.Top;
  Geometry.Right = Style.Right;
  Geometry.Bottom = Style.Bottom;
  for (int I = 0; I < 4; ++I) {
    const uint8_t Corner = Style.Corners[I];
    const TCornerShape C = CornerShape(Corner, Box, Style.Metrics);
    Geometry.RX[I] = static_cast<float>(C.RX);
    Geometry.RY[I] = static_cast<float>(C.RY);
    Geometry.K[I] = static_cast<float>(C.K);
    Geometry.Kind[I] = C.Kind;
    // The inward corners pull their edge in; each keeps the tighter of the adjustments so far.
    if (Corner == BC_Drop_In_H || Corner == BC_Arrow_In_H) {
      if (IsLeftCorner(I)) {
        // RX is negative here, so subtracting it moves the edge right: Left 10 with RX -6.85 gives
        // 16.85. The corner's end point adds RX again and returns to 10.
        Geometry.Left = std::max(Geometry.Left, static_cast<float>(Style.Left - C.RX));
      } else {
        Geometry.Right = std::min(Geometry.Right, static_cast<float>(Style.Right + C.RX));
      }
    } else if (Corner == BC_Arrow_In_V) {
      if (IsTopCorner(I)) {
        Geometry.Top = std::max(Geometry.Top, static_cast<float>(Style.Top - C.RY));
      } else {
        Geometry.Bottom = std::min(Geometry.Bottom, static_cast<float>(Style.Bottom + C.RY));
      }
    }
  }
}

void BuildFramePath(TDIB& Dib, const TFrameGeometry& Geometry) {
  TAggVector* V = Dib.Vector();
  if (V == nullptr) return;
  // The old path goes before the edges are checked, so an undrawable frame leaves an empty outline
  // and not the one of the previous frame.
  V->ResetPath();
  if (!EdgesDrawable(Geometry.Left, Geometry.Top, Geometry.Right, Geometry.Bottom)) return;
  TOutlinePen Pen(*V);
  for (int I = 0; I < 4; ++I) AddCorner(Pen, Geometry, I);
  // Closing draws the left side, from the end of the bottom-left corner back to the start of the
  // top-left one.
  V->ClosePath();
}

void FramePath(const TFrameStyleRec& Style, TDIB& Dib) {
  TFrameGeometry Geometry;
  ComputeCorners(Style, Geometry);
  BuildFramePath(Dib, Geometry);
}

// Replaces the rectangle in Style by its content area. Each side moves in by the larger inset of
// the two corners it joins, so one rounded corner is enough to move both sides that meet there.
void ContentRect(TFrameStyleRec& Style) {
  const TFrameBox Box = BoxOf(Style);
  TInset In[4];
  for (int I = 0; I < 4; ++I) In[I] = ContentInset(Style.Corners[I], Box);
  constexpr double Clear = 1.0 / 65536;
  Style.Left = static_cast<float>(Style.Left + std::max(In[0].X, In[3].X) + Clear);
  Style.Right = static_cast<float>(Style.Right - std::max(In[1].X, In[2].X) - Clear);
  Style.Top = static_cast<float>(Style.Top + std::max(In[0].Y, In[1].Y) + Clear);
  Style.Bottom = static_cast<float>(Style.Bottom - std::max(In[2].Y, In[3].Y) - Clear);
}

// Measures the free stretch along one side: the right side when Vertical (corners 1 and 2),
// otherwise the bottom side (corners 3 and 2). Corners at the other ends do not count. An inward
// corner's negative radius cancels the moved edge.
void ContentSpan(const TFrameStyleRec& Style, bool Vertical, float& First, float& Last) {
  TFrameGeometry G;
  ComputeCorners(Style, G);
  const auto Radius = [&](int I) {
    return static_cast<float>(SpanRadius(Style.Corners[I], Vertical ? G.RY[I] : G.RX[I]));
  };
  if (Vertical) {
    First = G.Top + Radius(1);
    Last = G.Bottom - Radius(2);
  } else {
    First = G.Left + Radius(3);
    Last = G.Right - Radius(2);
  }
}

// Builds the frame's outline in the Dib's vector and tests the point against it without painting.
// The path that was there before is lost, so a caller that still needs it must build it again.
// Without a vector the answer is false.
bool FrameHitTest(const TFrameStyleRec& Style, TDIB& Dib, int X, int Y) {
  TAggVector* V = Dib.Vector();
  if (V == nullptr) return false;
  FramePath(Style, Dib);
  return V->HitTest(X, Y, 0) != 0;
}

// --- 5. The vector frame renderer ---

namespace {

// Draw paints and hands back the content area, ContentOnly computes that area without painting,
// and Nothing leaves both the picture and the style record as they were.
enum class TFrameMode { Draw, ContentOnly, Nothing };

// The working values of one paint: colours are platform colours with their alpha in the top byte.
struct TFrameLook {
  uint32_t Face = 0;
  double B = 0;  // brightness factor: 3.85 times the face's luma (0..1)
  // S1 and S2 are the shade amounts at the face's top and bottom. T shifts both ends of the edge's
  // shade, which runs from (T + 9) * B to (T - 9) * B in most styles.
  double T = 0, S1 = 0, S2 = 0;
  // Contrast floors in 256ths, used by ContrastOutline: LC is relative to the line's own
  // brightness, FC to the face's.
  int FC = 60, LC = 60;
  // Width of the stroke around the face. Exactly 0 sends FacePass to a plain fill without a
  // stroke.
  double Edge = 0;
  bool HasOC = false, HasOC2 = false;
  uint32_t OC = 0, OC2 = 0, P = 0;
  // OW is the outline's width, SL how far the second line is shifted down (0 for none), and Gap
  // the room kept between the rectangle and the face for the outline.
  double OW = 0, SL = 0, Gap = 0;
  TFrameMode Mode = TFrameMode::Draw;
};

constexpr TBorderEx DoubleFlags = BorderExOf({bsxDouble, bsxDoubleAlt, bsxDoubleOutline});

// Holds as long as the outline styles stay consecutive in the enum, from FS_SoberOutline to
// FS_SoberOutlineFill.
bool IsOutlineStyle(TBtnFrameStyle S) { return S >= FS_SoberOutline && S <= FS_SoberOutlineFill; }
bool IsComboLook(TBtnFrameStyle S) { return S == FS_SoberCombo || S == FS_DistinctArrow; }

// W1 is the share of C1: channels 200 and 100 at 0.25 give 125. The top byte of the result is 0,
// so the caller has to set the alpha.
uint32_t MixChannels(uint32_t C1, uint32_t C2, double W1) {
  uint32_t Out = 0;
  for (int Shift = 0; Shift < 24; Shift += 8) {
    const double V1 = (C1 >> Shift) & 255, V2 = (C2 >> Shift) & 255;
    Out |= static_cast<uint32_t>(std::clamp(RoundInt(V1 * W1 + (1 - W1) * V2), 0, 255)) << Shift;
  }
  return Out;
}

uint32_t FaceOf(const TFrameStyleRec& S) {
  if (S.FrameStyle == FS_Pad2Color) return 0xFF47423A;
  const int Hover = RoundInt(S.HoverLevel * 96);
  // A pad fades between two colours: FaceColor2 at rest, FaceColor when fully down. Hover
  // brightens just the resting colour, so its effect fades out as the pad goes down.
  if (S.FrameStyle == FS_Pad && S.FaceColor2 != 0) {
    const uint32_t Rest = S.HoverLevel > 0 ? Brighten(S.FaceColor2, Hover) : S.FaceColor2;
    return WithAlpha(MixChannels(S.FaceColor, Rest, S.DownLevel), 255);
  }
  const uint32_t Face = WithAlpha(S.FaceColor, 255);
  return S.HoverLevel > 0 ? Brighten(Face, Hover) : Face;
}

// Shade amounts are multiplied by this, so dark faces get smaller steps than light ones: white
// gives about 3.83, and black gives 0, which removes the shading scaled by it.
double BrightnessOf(uint32_t Face) {
  const double R = Face & 255, G = (Face >> 8) & 255, B = (Face >> 16) & 255;
  return 3.85 * (0.299 * R + 0.587 * G + 0.114 * B) / 256;
}

// At rest the shade runs from a positive amount at the top to a negative one at the bottom.
// Pressed, both are negative, the edge widens by a tenth of the line and the lower FC lets the
// outline be fainter.
void SoberDefaults(TFrameLook& L, bool Down, double LWF) {
  const double B = L.B;
  if (!Down) {
    L.T = -5, L.S1 = B * 18.4, L.S2 = B * -6;
  } else {
    L.S1 = B * -18, L.S2 = B * -22, L.FC = 35, L.Edge += 0.1 * LWF;
  }
}

void DarkBottomLook(TFrameLook& L, bool Down, double LWF, bool Gradient) {
  const double B = L.B;
  L.FC = Gradient ? 85 : 35;
  if (!Down) {
    L.T = -5, L.S1 = B * 18.4, L.S2 = B * -22, L.Edge = std::max(L.Edge, 1.1);
  } else {
    L.S1 = B * -18, L.S2 = B * -26, L.Edge += 0.2 * LWF;
  }
}

// Step 2: shading amounts, contrasts and edge width by frame style.
void StyleParameters(const TFrameStyleRec& S, TFrameLook& L) {
  // Adjusts the defaults PaintFrame has put into L, so Face, B and Edge must be set first. B keeps
  // the value of the original face even where a style changes Face here. Down is true for any
  // level above 0, while DL also scales some amounts.
  const double DL = S.DownLevel, LWF = S.Metrics.LineWidthF, B = L.B;
  const bool Down = DL > 0, Gradient = HasFlag(S.BorderEx, bsxGradient);
  switch (S.FrameStyle) {
    case FS_SoberCombo: case FS_DistinctArrow:
      L.T = 16 * DL, L.S1 = B * (L.T + 43.44), L.S2 = B * (L.T + 19.7), L.FC = 50, L.LC = 50;
      break;
    case FS_SoberDarkBottom: DarkBottomLook(L, Down, LWF, Gradient); break;
    case FS_SoberFlat:
      if (!Down) {
        L.S2 = B * 14.4;
      } else {
        L.S2 = B * -14, L.FC = 35, L.Face = Brighten(L.Face, -RoundInt(B * 5));
      }
      break;
    case FS_SoberLight:
      if (Down) L.Face = Brighten(L.Face, RoundInt(B * 10 * DL));
      L.S2 = (Down ? (DL * 0.5 + 1) * B : B) * 14.4;
      break;
    case FS_SoberLightFill:
      // The factor is in 256ths: 256 leaves the colour as it is, and a full press gives 384, one
      // and a half times.
      L.Face = ScaleARGB(L.Face, static_cast<uint32_t>(std::max(RoundInt(DL * 128) + 256, 0))), L.Edge = 0;
      break;
    case FS_SoberGlass:
      L.S2 = B * 14.4, L.Edge = LWF - 0.60710678118, L.Face = Brighten(L.Face, RoundInt(DL * 20));
      break;
    case FS_SoberPlain: L.Face = Brighten(L.Face, RoundInt(B * DL * -5)), L.Edge = 0; break;
    case FS_DigiWheel: case FS_SoberSunken: L.S2 = B * -20; break;
    case FS_SoberPlainFadeIn:
      if (!Down) {
        // At rest there is nothing to see, but the caller still gets its content area. Once
        // pressed, the alpha follows the level: 0.5 gives 128.
        L.Mode = TFrameMode::ContentOnly;
      } else {
        L.Face = WithAlpha(L.Face, static_cast<uint32_t>(std::max(RoundInt(DL * 255), 0))), L.Edge = 0;
      }
      break;
    case FS_Channel:
      L.LC = 70;
      if (!Down) {
        L.T = -5, L.S1 = B * 11.2, L.S2 = B * -19.4;
      } else {
        L.S1 = B * -20.4, L.S2 = B * -23.6, L.Edge += 0.2 * LWF;
      }
      break;
    case FS_PanelTab: L.FC = Down ? 60 : 43, L.Edge = 0; break;
    case FS_ColorBtn: L.S2 = B * 14.4; break;
    case FS_Pad2Color: DarkBottomLook(L, false, LWF, Gradient); break;
    case FS_Pad: case FS_TitleBar: break;
    default:
      // Outline styles are left alone here because OutlineStyleLook sets their face and edge
      // later; the remaining styles share one set of defaults.
      if (!IsOutlineStyle(S.FrameStyle)) SoberDefaults(L, Down, LWF);
      break;
  }
}

void PadOutline(const TFrameStyleRec& S, TFrameLook& L) {
  const double DL = S.DownLevel, LWF = S.Metrics.LineWidthF;
  L.OW = RoundInt(0.8 * LWF), L.Gap = S.Metrics.LineWidth, L.HasOC = true;
  if (S.BorderEx & DoubleFlags) {
    // The edge grows with the longer side, by 4 percent after the line width is taken off: 100
    // wide with a line of 1 gives RoundInt(3.96) + 1 = 5.
    L.Edge = RoundInt((std::max(S.Right - S.Left, S.Bottom - S.Top) - LWF) * 0.04) + LWF;
    L.OC = Brighten(L.Face, -RoundInt((DL * 18 + 6) * L.B));
  } else {
    L.Edge = RoundInt(LWF - L.OW) * DL + LWF + 0.15;
    L.OC = Brighten(L.Face, -RoundInt((DL * 4 + 20) * L.B));
  }
}

void OutlineStyleLook(const TFrameStyleRec& S, TFrameLook& L) {
  // With no border flags an outline style has nothing to draw, and the caller's rectangle is not
  // inset either.
  if (S.BorderEx == 0) {
    L.Mode = TFrameMode::Nothing;
    return;
  }
  const double DL = S.DownLevel;
  if (S.FrameStyle == FS_SoberOutline) {
    // The outline fades as it is pressed, from alpha 255 to 95 at a full press.
    // FS_SoberOutlineColor keeps its opaque face, and the other outline styles fade in from 0
    // instead.
    L.Face = WithAlpha(L.Face, static_cast<uint32_t>(std::clamp(255 - RoundInt(DL * 160), 0, 255)));
  } else if (S.FrameStyle != FS_SoberOutlineColor) {
    if (DL <= 0) L.Mode = TFrameMode::ContentOnly;
    L.Face = WithAlpha(L.Face, static_cast<uint32_t>(std::max(RoundInt(DL * 255), 0)));
  }
  L.Edge = HasFlag(S.BorderEx, bsxDouble) ? S.Metrics.ScaleF(1.6f) - Sqrt2Half : S.Metrics.LineWidthF - 0.40710678118;
}

// The outline colour that keeps its contrast against the face: P darkened by k, opaque, or black
// with the alpha of k. Returns P after the exchange that bsxColor makes.
uint32_t ContrastOutline(const TFrameStyleRec& S, const TFrameLook& L, double Shade, uint32_t& Out) {
  uint32_t P = S.LineColor, R = Brighten(L.Face, RoundInt(Shade));
  if (HasFlag(S.BorderEx, bsxColor)) std::swap(P, R);
  const int64_t SP = Luma14Sum(P), U = Luma14Sum(R);
  // K / SP is the larger of LC and 256 - (256 - FC) * U / SP, so a darker face gets a stronger
  // line. With SP 100 and both floors 60, U 200 gives K 6000 and alpha 60, while U 50 gives K
  // 15800 and alpha 158.
  const int64_t K = 256 * SP - std::min((256 - L.LC) * SP, (256 - L.FC) * U);
  if (HasFlag(S.BorderEx, bsxOpaque) || HasFlag(S.BorderEx, bsxColor)) {
    Out = WithAlpha(Brighten(P, -static_cast<int>(static_cast<uint64_t>(K) >> 22)), 255);
  } else {
    // The divisor is at least 1 because a black line colour has a sum of 0; K is then 0 too, and
    // the line is fully transparent.
    Out = WithAlpha(0, static_cast<uint32_t>(std::clamp<int64_t>(K / std::max<int64_t>(SP, 1), 0, 255)));
  }
  return P;
}

void BorderOutline(const TFrameStyleRec& S, TFrameLook& L) {
  const TBorderEx X = S.BorderEx;
  const double LWF = S.Metrics.LineWidthF;
  L.P = ContrastOutline(S, L, L.S2, L.OC);
  L.HasOC = true;
  if (HasFlag(X, bsxGradient) && (HasFlag(X, bsxOpaque) || HasFlag(X, bsxColor))) {
    // The top colour of the gradient, measured against the face's S1 shade, where OC was measured
    // against S2. The returned colour is dropped, so L.P stays that of the first call.
    ContrastOutline(S, L, L.S1, L.OC2);
    L.HasOC2 = true;
  }
  L.OW = LWF, L.Gap = S.Metrics.LineWidth;
  if (!(X & DoubleFlags)) return;
  // The gap is doubled before the second line is decided on, so a button that loses that line
  // while pressed keeps its face and content in place.
  L.Gap = 2 * S.Metrics.LineWidth;
  const bool AlwaysDouble = IsComboLook(S.FrameStyle) || S.FrameStyle == FS_Pad2Color;
  if (HasFlag(X, bsxDoubleOutline)) {
    L.OW = 2 * LWF;
  } else if (AlwaysDouble || S.DownLevel <= 0) {
    const bool Alt = HasFlag(X, bsxDoubleAlt);
    // Width and shift add up to two line widths in both variants: 1.2 + 0.8 and 1.75 + 0.25.
    L.OW = (Alt ? 1.2 : 1.75) * LWF, L.SL = (Alt ? 0.8 : 0.25) * LWF;
  }
}

// Step 3: outline colours, widths and the gap.
void OutlineParameters(const TFrameStyleRec& S, TFrameLook& L, TDIB& Dib) {
  const TBorderEx X = S.BorderEx;
  if (S.FrameStyle == FS_Pad) return PadOutline(S, L);
  if (S.FrameStyle == FS_TitleBar) {
    L.Edge = 0;
    return;
  }
  if (IsOutlineStyle(S.FrameStyle)) return OutlineStyleLook(S, L);
  if (X == 0) return;
  // These borders reserve room without drawing a line: HasOC stays false, so PaintFrame skips the
  // outline pass but still insets by the gap.
  if (HasFlag(X, bsxRoom) || HasFlag(X, bsxBlackFill)) {
    L.OW = S.Metrics.LineWidthF * (HasFlag(X, bsxSingle) ? 1 : (X & DoubleFlags) ? 2 : 0);
    L.Gap = S.Metrics.LineWidth;
    if (HasFlag(X, bsxBlackFill)) {
      // Painted while the parameters are being worked out, which puts it under the face. It is
      // also drawn when the Dib has no vector.
      Dib.FillRect({RoundInt(S.Left), RoundInt(S.Top), RoundInt(S.Right), RoundInt(S.Bottom)}, OpaqueBlack, 256);
    }
    return;
  }
  BorderOutline(S, L);
}

void SetLinearGradient(TAggVector& V, double X, double Y1, double Y2, int Target) {
  V.SetGradient(X, Y1, X, Y2, Target);
}

// The second line of the double borders, lighter and shifted down by SL.
void SecondLine(const TFrameStyleRec& In, TFrameLook& L, TDIB& Dib, TAggVector& V) {
  // Returns the colour with 3/8 of its alpha for the second line and cuts the original to 3/4
  // unless it is opaque: 160 gives 60 and leaves 120. L is changed, so the main line in
  // OutlinePass comes out weaker too.
  const auto Weaken = [](uint32_t& C) {
    const uint32_t A = AlphaOf(C), Copy = WithAlpha(C, A * 3 >> 3);
    if (A != 255) C = WithAlpha(C, A * 3 >> 2);
    return Copy;
  };
  const uint32_t Copy = Weaken(L.OC);
  if (L.HasOC2) {
    const uint32_t Copy2 = Weaken(L.OC2);
    SetLinearGradient(V, In.Left, In.Top, In.Bottom, 0);
    Dib.GradientTwo(PixelOf(Copy2), PixelOf(Copy), 0, 0, 0);
  } else {
    V.SetLineColor(PixelOf(Copy));
  }
  V.SetStroke(L.OW + L.Edge, L.OW + Sqrt2Half + L.SL);
  V.Translate(0, L.SL);
  V.DrawPath(1);
  // Undoes the shift, because the main line and the face are drawn through the same vector
  // afterwards.
  V.Translate(0, -L.SL);
}

// Step 5. In is the record as it came in.
void OutlinePass(const TFrameStyleRec& In, TFrameLook& L, TDIB& Dib, TAggVector& V) {
  const TBorderEx X = In.BorderEx;
  const double LWF = In.Metrics.LineWidthF;
  if (HasFlag(X, bsxDoubleOutline)) {
    const int Lift = MulDivTrunc(static_cast<int32_t>(Luma16Sum(L.P)), 120, 1 << 24);
    V.SetLineColor(PixelOf(WithAlpha(Brighten(L.P, Lift), 255)));
    V.SetStroke(L.OW + L.Edge, L.OW + Sqrt2Half + L.SL + 4);
    V.DrawPath(1);
  } else {
    const bool Miter = HasFlag(X, bsxMiter), Double = (X & DoubleFlags) != 0;
    if (Miter && !Double) V.SetLineJoin(0);
    // The shifted line of a double border is drawn before the miter join is set, so the sharp
    // corners go to the main line alone.
    if (L.SL > 0) SecondLine(In, L, Dib, V);
    if (Miter && Double) V.SetLineJoin(0);
  }
  if (IsComboLook(In.FrameStyle) && In.DownLevel > 0) {
    SetLinearGradient(V, In.Left, In.Top, In.Bottom, 0);
    Dib.GradientTwo(PixelOf(L.OC), PixelOf(Brighten(L.Face, RoundInt(L.B * -48))), 1.0, 2, 0);
  } else if (L.HasOC2) {
    SetLinearGradient(V, In.Left, In.Top, In.Bottom, 0);
    Dib.GradientTwo(PixelOf(L.OC2), PixelOf(L.OC), 0, 0, 0);
  } else {
    V.SetLineColor(PixelOf(L.OC));
  }
  // One line width wider than the edge stroke that FacePass lays over the same path, so the part
  // beyond that edge stays visible as the outline.
  V.SetStroke(LWF + L.Edge, LWF + Sqrt2Half);
  V.DrawPath(1);
}

struct TPathBox {
  double L, T, R, B;
};

// The face from S1 at the top to S2 at the bottom and its edge from light to dark, both along the
// path's height.
void ShadedFace(TDIB& Dib, TAggVector& V, const TPathBox& P, const TFrameLook& L, double FaceCurve, double EdgeCurve,
                double Light1, double Light2) {
  // The edge stroke straddles the path, so the gradient is extended by half its width at both
  // ends: a path from 10 to 50 with an edge of 2 shades from 9 to 51.
  const double Y1 = P.T - L.Edge / 2, Y2 = P.B + L.Edge / 2;
  SetLinearGradient(V, P.L, Y1, Y2, 0);
  SetLinearGradient(V, P.L, Y1, Y2, 1);
  Dib.GradientShade(PixelOf(L.Face), 0, L.S1, L.S2, FaceCurve, 0);
  Dib.GradientShade(PixelOf(L.Face), 0, Light1, Light2, EdgeCurve, 1);
}

// The content strip of FS_DistinctArrow left of the arrow, a shade darker than the face.
void ArrowStrip(const TFrameStyleRec& Content, const TFrameLook& L, TDIB& Dib) {
  const TFrameMetrics& Mx = Content.Metrics;
  const int D = Mx.IntScale;
  // The right side leaves 13 scaled units for the arrow besides the margin D: content from 0 to 60
  // at scale 1 gives a strip from 1 to 46.
  const TRect Strip{RoundInt(Content.Left) + D, RoundInt(Content.Top) + D,
                    RoundInt(Content.Right) - D - Mx.ScaleInt(13), RoundInt(Content.Bottom) - D};
  const uint32_t C = PixelOf(Brighten(L.Face, -16));
  Dib.FillRoundRectGradient(Strip, Mx.ScaleInt(2), C, C, 256, true, true, true, true);
}

// The faces of the pads, the digit wheel, the sunken look and the channel: a vertical or radial shade
// from the style's amounts, edged from light to dark.
void OwnFace(const TFrameStyleRec& In, TDIB& Dib, TAggVector& V, const TPathBox& P, const TFrameLook& L) {
  const double B = L.B, DL = In.DownLevel;
  // Sets the paint of both face and edge. The pads and the digit wheel then replace just the face
  // paint with a radial one, so this call has to come first.
  ShadedFace(Dib, V, P, L, 0, 0, (L.T + 9) * B, (L.T - 9) * B);
  const TBtnFrameStyle S = In.FrameStyle;
  if (S == FS_Pad || S == FS_Pad2Color || S == FS_DigiWheel) {
    // The lower limit keeps the division W2 / H2 defined for a frame without height.
    const double W2 = (P.R - P.L) / 2, H2 = std::max((P.B - P.T) / 2, 1e-3);
    // The centre lies at 40 percent of the height, a little above the middle, and the circle is
    // stretched sideways to the frame's proportions.
    V.SetRadialGradient((P.L + P.R) / 2, P.T + H2 * 0.8, H2 * InvSinQuarter, 0, 0, W2 / H2, 0);
    const double Glow = S == FS_DigiWheel ? 6 * B : (12 + 20 * DL) * B;
    // The outer shade is at least 8 * B below the face, even for FS_Pad, whose S2 stays 0. For
    // pads the glow in the middle grows from 12 * B to 32 * B with the press.
    Dib.GradientShade(PixelOf(L.Face), 0, Glow, std::min(L.S2, -8 * B), 0.3, 0);
  }
  V.SetLineJoin(0);
  V.DrawPath(5);
}

void TitleBarFace(const TFrameStyleRec& In, TDIB& Dib, TAggVector& V, const TFrameLook& L) {
  const double W2 = (In.Right - In.Left) / 2, H2 = std::max((In.Bottom - In.Top) / 2.0, 1e-3);
  const double DL = In.DownLevel, B = L.B;
  // The renderer fills with the fill paint: the glow goes there.
  V.SetRadialGradient(In.Left + W2, In.Top + H2, H2 * InvSinQuarter, 0, 0, W2 / H2, 0);
  // At rest both amounts are -24 * B, an even tone. Fully down, the middle reaches 40 * B and the
  // rim returns to the face colour, so the bar lights up from its centre.
  Dib.GradientShade(PixelOf(L.Face), 0, (64 * DL - 24) * B, 24 * (DL - 1) * B, 0.4, 0);
  V.DrawPath(0);
}

void StrokeWith(TAggVector& V, double Width, double Second, uint32_t Color) {
  V.SetStroke(Width, Second);
  V.SetLineColor(PixelOf(Color));
  V.DrawPath(1);
}

// Step 6. In is the record as it came in, Content the area handed back.
void FacePass(const TFrameStyleRec& In, const TFrameStyleRec& Content, const TPathBox& P, TFrameLook& L, TDIB& Dib,
              TAggVector& V) {
  const TBtnFrameStyle S = In.FrameStyle;
  const double DL = In.DownLevel, LWF = In.Metrics.LineWidthF, B = L.B;
  // Styles without an edge take a single fill and skip the style switch; the title bar replaces
  // the flat colour with its glow.
  if (L.Edge == 0) {
    if (S == FS_TitleBar) return TitleBarFace(In, Dib, V, L);
    V.SetFillColor(PixelOf(L.Face));
    V.DrawPath(0);
    return;
  }
  V.SetStroke(L.Edge, L.Edge + Sqrt2Half);
  switch (S) {
    case FS_SoberCombo: case FS_DistinctArrow:
      ShadedFace(Dib, V, P, L, 0, 0, (L.T + 9) * B, (L.T - 9) * B);
      V.SetLineJoin(0);
      V.DrawPath(5);
      // Goes on top of the finished face, and is placed by the content area instead of the path.
      if (S == FS_DistinctArrow) ArrowStrip(Content, L, Dib);
      break;
    case FS_SoberFlat: case FS_SoberLight: case FS_ColorBtn:
      V.SetFillColor(PixelOf(L.Face));
      V.SetLineColor(PixelOf(Brighten(L.Face, RoundInt(L.S2))));
      V.SetLineJoin(0);
      V.DrawPath(5);
      break;
    case FS_SoberOutline: case FS_SoberOutlineColor: case FS_SoberOutlineTransparent: case FS_SoberOutlineSwitch:
      V.SetLineJoin(0);
      // The stroke gets thinner with the press, by one line width at a full press.
      StrokeWith(V, L.Edge - DL * LWF, L.Edge + Sqrt2Half, L.Face);
      break;
    case FS_SoberOutlineFill:
      V.SetLineJoin(0);
      StrokeWith(V, -DL * LWF, -1, WithAlpha(In.LineColor, AlphaOf(L.Face)));
      StrokeWith(V, L.Edge - DL * LWF, L.Edge + Sqrt2Half, L.Face);
      break;
    case FS_SoberGlass:
      // 0xC0 is 192 of 255, so about a quarter of what lies beneath shows through the face. The
      // edge keeps the face's own alpha.
      V.SetFillColor(PixelOf(WithAlpha(L.Face, 0xC0)));
      V.SetLineColor(PixelOf(Brighten(L.Face, RoundInt((DL * 0.5 + 1.0 / 3) * L.S2))));
      V.SetLineJoin(0);
      V.DrawPath(5);
      break;
    case FS_Pad: case FS_Pad2Color: case FS_DigiWheel: case FS_SoberSunken: case FS_Channel:
      OwnFace(In, Dib, V, P, L);
      break;
    default:
      if (DL > 0) {
        // Pressed, the edge is dark at both ends, from -4 * B to -16 * B. At rest a T of -5 gives
        // 4 * B at the top and -14 * B at the bottom, a lit upper rim.
        ShadedFace(Dib, V, P, L, -0.1, 0.2, -4 * B, -16 * B);
      } else {
        ShadedFace(Dib, V, P, L, -0.2, 0.1, (L.T + 9) * B, (L.T - 9) * B);
        V.SetLineJoin(0);
      }
      V.DrawPath(5);
      break;
  }
}

// Step 4's content area: the rectangle inset by Inset, kept clear of the corners, grown by the line.
void SetContentArea(TFrameStyleRec& Style, double Inset) {
  // The order matters: the corner insets are measured on the rectangle already reduced, and the
  // line width is handed back last. With square corners, a line of 1 and an Inset of 2, the
  // content ends up about 1 inside the frame.
  InsetRect(Style, Inset);
  ContentRect(Style);
  InsetRect(Style, -Style.Metrics.LineWidthF);
}

bool CornersPrebuiltIn(const TFrameStyleRec& S) {
  // One ordinary corner byte is enough to have the path built anew; with the mark in all four,
  // PaintFrame draws the path already held by the vector.
  return std::all_of(S.Corners, S.Corners + 4, [](uint8_t C) { return C == CornersPrebuilt; });
}

}  // namespace

void PaintFrame(TFrameStyleRec& Style, TDIB& Dib) {
  TAggVector* V = Dib.Vector();
  // Style is both input and output: SetContentArea overwrites its rectangle, while both passes
  // still need the frame as it was passed in.
  const TFrameStyleRec In = Style;
  TFrameLook L;
  L.Face = FaceOf(In);
  L.B = BrightnessOf(L.Face);
  // Has to be set before StyleParameters, which adds to this width in some styles and sets it to 0
  // in others.
  L.Edge = In.Metrics.LineWidthF;
  StyleParameters(In, L);
  if (L.Mode == TFrameMode::Draw) OutlineParameters(In, L, Dib);
  if (L.Mode == TFrameMode::Nothing) return;
  // Also reached when drawing is impossible, without a vector or with edges out of range, so the
  // caller still gets a content area that leaves the gap free.
  if (L.Mode == TFrameMode::ContentOnly || V == nullptr || !EdgesDrawable(In.Left, In.Top, In.Right, In.Bottom)) {
    SetContentArea(Style, In.Metrics.LineWidthF + (L.Mode == TFrameMode::Draw ? L.Gap : 0));
    return;
  }
  TFrameStyleRec PathRec = In;
  // The path runs inside the frame by the edge and the gap, which leaves room for the strokes
  // drawn around it.
  InsetRect(PathRec, L.Edge + L.Gap);
  if (!CornersPrebuiltIn(In)) FramePath(PathRec, Dib);
  SetContentArea(Style, In.Metrics.LineWidthF + L.Gap);
  const TPathBox P{PathRec.Left, PathRec.Top, PathRec.Right, PathRec.Bottom};
  // Outline first, then the face over its inner part; the other way round the wide outline stroke
  // would cover the face's edge.
  if (L.HasOC) OutlinePass(In, L, Dib, *V);
  FacePass(In, Style, P, L, Dib, *V);
  // The passes set join 0 for sharp corners, so 2 is put back for later drawing on the same
  // vector, as DrawArrow does too.
  V->SetLineJoin(2);
}

// --- 6. The older looks ---

namespace {

struct TOldShades {
  uint32_t Face, Light, Dark, Line;  // opaque pixel values
};

// Derives the light and dark tones from the face and converts everything to opaque pixels once, so
// the painters below can hand them straight to the Dib.
TOldShades OldShadesOf(uint32_t FaceColor, uint32_t LineColor) {
  TShade Shade;
  MakeShades(Shade, FaceColor, 72);
  return {ColorToOpaquePixel(FaceColor), ColorToOpaquePixel(Shade.Light), ColorToOpaquePixel(Shade.Dark),
          ColorToOpaquePixel(LineColor)};
}

TRect Shrunk(const TRect& R, int D) { return {R.left + D, R.top + D, R.right - D, R.bottom - D}; }

// A one-pixel bevel, lit from the top left or, pressed, from the bottom right.
void Bevel(TDIB& Dib, const TRect& R, const TOldShades& C, bool Down) {
  Dib.BevelFrame(R, Down ? C.Dark : C.Light, 256, Down ? C.Light : C.Dark);
}

void PaintGol3D(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  Dib.FillRect(R, C.Face, 256);
  Bevel(Dib, R, C, Down);
}

void PaintGol3D2(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  PaintGol3D(Dib, R, Down, C);
  // A second bevel inside the first at 112 of 256, so the relief fades inwards; PaintRaised uses
  // full strength for its inner one.
  Dib.BevelFrame(Shrunk(R, 1), Down ? C.Dark : C.Light, 112, Down ? C.Light : C.Dark);
}

void PaintGolFlat(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  Dib.FramedFill(R, C.Dark, 1, 256, Down ? C.Dark : C.Face);
}

void PaintGolFlat2(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  Dib.FramedFill(R, C.Line, 1, 256, Down ? C.Light : C.Face);
}

void PaintGolGradient(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  Dib.FillGradientV(R, Down ? C.Dark : C.Light, Down ? C.Light : C.Dark, 256, 0);
  Dib.FrameRect(R, C.Dark, 1, 256);
}

void PaintRaised(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  PaintGol3D(Dib, R, Down, C);
  Bevel(Dib, Shrunk(R, 1), C, Down);
}

void PaintEngraved(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  Dib.FillRect(R, Down ? C.Dark : C.Face, 256);
  // The light frame lies one pixel right and down and is drawn first; the dark one covers it where
  // they cross. On a 10 by 10 area they run from 1 to 10 and from 0 to 9, which reads as a groove.
  Dib.FrameRect({R.left + 1, R.top + 1, R.right, R.bottom}, C.Light, 1, 256);
  Dib.FrameRect({R.left, R.top, R.right - 1, R.bottom - 1}, C.Dark, 1, 256);
}

void PaintPlain(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  Dib.FillRect(R, Down ? C.Dark : C.Face, 256);
}

void PaintFlatBorder(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  Dib.FramedFill(R, C.Line, 1, 256, Down ? C.Light : C.Face);
}

// Glass: a lit upper half over the face, the lower half darker towards the bottom.
void PaintGlassHalves(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C, uint32_t Bottom) {
  // Of an odd height the lower half gets the extra row: 21 rows split into 10 and 11.
  const int Mid = R.top + (R.bottom - R.top) / 2;
  Dib.FillGradientV({R.left, R.top, R.right, Mid}, Down ? C.Face : C.Light, C.Face, 256, 0);
  Dib.FillGradientV({R.left, Mid, R.right, R.bottom}, C.Face, Bottom, 256, 0);
}

void PaintGlass(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  PaintGlassHalves(Dib, R, Down, C, C.Face);
  Dib.FrameRect(R, C.Dark, 1, 256);
}

void PaintGlass2(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  PaintGlassHalves(Dib, R, Down, C, C.Dark);
  Bevel(Dib, R, C, Down);
}

void PaintGolFlatOld(TDIB& Dib, const TRect& R, bool Down, const TOldShades& C) {
  Dib.FillRect(R, C.Face, 256);
  if (Down) {
    Dib.FrameRect(R, C.Dark, 1, 256);
  } else {
    Bevel(Dib, R, C, false);
  }
}

using TOldPainter = void (*)(TDIB&, const TRect&, bool, const TOldShades&);
// Indexed by the style minus FS_Gol3D, so the order must follow the enum. The assertion below
// catches a wrong count but not two entries in the wrong order.
constexpr TOldPainter OldPainters[] = {PaintGol3D,    PaintGol3D2, PaintGolFlat,    PaintGolFlat2,
                                       PaintGolGradient, PaintRaised, PaintEngraved, PaintPlain,
                                       PaintFlatBorder, PaintGlass,  PaintGlass2,     PaintGolFlatOld};
static_assert(std::size(OldPainters) == FS_GolFlatOld - FS_Gol3D + 1);

// The line colours of the older borders.
enum class TOldInk : uint8_t { Shadow, Dark, Line, Blend, Black };

// One border of TQuickBorderStyle: how many lines, their ink, square (miter) or cut corners, one pixel
// of room outside, and a light outer line.
struct TOldBorder {
  int Lines;
  TOldInk Ink;
  bool Miter, Room, Outline;
};

TOldBorder OldBorderOf(TQuickBorderStyle S) {
  using enum TQuickBorderStyle;
  switch (S) {
    case bsBlack: return {1, TOldInk::Black, true, false, false};
    case bsSingle: return {1, TOldInk::Shadow, false, false, false};
    case bsFlatSingle: return {1, TOldInk::Dark, false, false, false};
    case bsOpaqueSingle: return {1, TOldInk::Line, false, false, false};
    case bsMiterSingle: return {1, TOldInk::Shadow, true, false, false};
    case bsOpaqueMiterSingle: return {1, TOldInk::Line, true, false, false};
    case bsColorSingle: return {1, TOldInk::Blend, false, false, false};
    case bsColorMiterSingle: return {1, TOldInk::Blend, true, false, false};
    case bsRoomSingle: return {1, TOldInk::Shadow, false, true, false};
    case bsDouble: return {2, TOldInk::Shadow, false, false, false};
    case bsFlatDouble: return {2, TOldInk::Dark, false, false, false};
    case bsOpaqueDouble: case bsOpaqueDoubleAlt: return {2, TOldInk::Line, false, false, false};
    case bsMiterDouble: return {2, TOldInk::Shadow, true, false, false};
    case bsColorDouble: return {2, TOldInk::Blend, false, false, false};
    case bsOutlineDouble: return {2, TOldInk::Line, false, false, true};
    // Zero lines and no outline, so a border without an entry draws nothing.
    default: return {0, TOldInk::Shadow, false, false, false};
  }
}

uint32_t InkOf(TOldInk Ink, const TOldShades& C) {
  switch (Ink) {
    case TOldInk::Dark: return C.Dark;
    case TOldInk::Line: return C.Line;
    case TOldInk::Blend: return BlendColors(C.Line, C.Face, 160) | OpaqueBlack;
    case TOldInk::Black: return OpaqueBlack;
    // Shadow comes here: it is black ink, and PaintOldBorder makes it a shadow by drawing it at
    // 144 of 256.
    default: return OpaqueBlack;
  }
}

// A one-pixel ring along the inside of R; cut corners leave the four corner pixels out.
void Ring(TDIB& Dib, const TRect& R, uint32_t Color, int Alpha, bool Miter) {
  if (IsEmptyRect(R)) return;
  const int Cut = Miter ? 0 : 1;
  Dib.FillRect({R.left + Cut, R.top, R.right - Cut, R.top + 1}, Color, Alpha);
  // Left out for a single row, where it would lay translucent ink over the top line a second time.
  // The sides likewise start below the top row and end above the bottom one, so corner pixels are
  // inked once.
  if (R.bottom - R.top > 1) Dib.FillRect({R.left + Cut, R.bottom - 1, R.right - Cut, R.bottom}, Color, Alpha);
  Dib.FillRect({R.left, R.top + 1, R.left + 1, R.bottom - 1}, Color, Alpha);
  if (R.right - R.left > 1) Dib.FillRect({R.right - 1, R.top + 1, R.right, R.bottom - 1}, Color, Alpha);
}

}  // namespace

void PaintOldFrame(TBtnFrameStyle FrameStyle, TDIB& Dib, const TRect& Rect, bool Down, uint32_t FaceColor,
                   uint32_t LineColor) {
  // The range check guards the table index, so a style outside the old looks paints nothing.
  if (FrameStyle < FS_Gol3D || FrameStyle > FS_GolFlatOld || IsEmptyRect(Rect)) return;
  OldPainters[FrameStyle - FS_Gol3D](Dib, Rect, Down, OldShadesOf(FaceColor, LineColor));
}

void PaintOldBorder(TQuickBorderStyle BorderStyle, TDIB& Dib, const TRect& Rect, const TOldBorderColors& Colors) {
  if (IsEmptyRect(Rect)) return;
  const TOldShades C = OldShadesOf(Colors.Face, Colors.Line);
  // The raised and rounded borders are not made of rings, so they are drawn here and leave before
  // the table is asked.
  if (BorderStyle == TQuickBorderStyle::bsRaised) return Bevel(Dib, Rect, C, false);
  if (BorderStyle == TQuickBorderStyle::bsRounded) {
    return Dib.FrameRoundRect(Rect, 3, 1, C.Dark, 256, true, true, true, true);
  }
  const TOldBorder B = OldBorderOf(BorderStyle);
  const int Alpha = B.Ink == TOldInk::Shadow ? 144 : 256;
  const uint32_t Ink = InkOf(B.Ink, C);
  TRect R = Shrunk(Rect, B.Room ? 1 : 0);
  if (B.Outline) {
    Ring(Dib, R, C.Light, 256, B.Miter);
    R = Shrunk(R, 1);
  }
  for (int I = 0; I < B.Lines; ++I) {
    // Only the inner line of bsOpaqueDoubleAlt is drawn at half strength; otherwise it is the same
    // border as bsOpaqueDouble.
    const bool Weaker = I > 0 && BorderStyle == TQuickBorderStyle::bsOpaqueDoubleAlt;
    Ring(Dib, Shrunk(R, I), Ink, Weaker ? 128 : Alpha, B.Miter);
  }
}

// --- 7. The arrow glyph ---

void DrawArrow(TDIB& Dib, uint32_t Color, int Flags, float CX, float CY, float Size, float Width, float Bend,
               float Angle) {
  TAggVector* V = Dib.Vector();
  if (V == nullptr) return;
  double S, O;
  if (Flags & afExactSize) {
    // Keeps the size as given, with the arrow centred: it runs from -S / 2 to S / 2 along its
    // axis.
    S = Size * 0.5, O = -S * 0.5;
  } else {
    const int Half = RoundInt(Size + 1.0) / 2;
    // The integer divisions keep the arrow on the pixel grid: Size 8 gives Half 4, S 4 and O -0.5
    // - 1 = -1.5, so it spans -1.5 to 2.5 before it is placed.
    S = Half, O = -0.5 - (Half - 1) / 2;
  }
  const double HW = Width * S;
  const TPt Tip{0, O + S}, LeftCorner{-HW, O}, LeftControl{-0.12 * HW, O + S}, RightCorner{HW, O},
      RightControl{0.12 * HW, O + S}, Base{0, O + S * Bend};
  // The shape is laid out pointing down, so the turn is measured from 3/4 of a circle: angle 0
  // points right, pi / 2 up and 3 * pi / 2 down.
  const float A = Angle - 3 * std::numbers::pi_v<float> / 2;
  const double Cos = std::cos(A), Sin = std::sin(A);
  const auto Place = [&](TPt P) { return TPt{CX + 0.5 - Cos * P.X + Sin * P.Y, CY + 0.5 + Sin * P.X + Cos * P.Y}; };
  const TPt RC = Place(RightCorner), RK = Place(RightControl), TP = Place(Tip), LK = Place(LeftControl);
  const TPt LC = Place(LeftCorner), BP = Place(Base);
  // Checked before the path is reset, so an arrow that cannot be drawn leaves the vector's path
  // and paint untouched.
  for (const TPt& P : {RC, RK, TP, LK, LC, BP})
    if (!Drawable(P.X) || !Drawable(P.Y)) return;
  const uint32_t Pixel = ColorToOpaquePixel(Color);
  V->ResetPath();
  V->MoveTo(RC.X, RC.Y);
  // Both control points are the same one near the tip, so the flanks curve inwards and meet in a
  // sharp point.
  V->CubicTo(RK.X, RK.Y, RK.X, RK.Y, TP.X, TP.Y);
  V->CubicTo(LK.X, LK.Y, LK.X, LK.Y, LC.X, LC.Y);
  if (Flags & afOutline) {
    // Outlined, the arrow is an open chevron of its two flanks, and Bend serves as the line width
    // instead of shaping the back.
    V->SetLineWidth(Bend);
    if (!(Flags & afKeepPaint)) V->SetLineColor(Pixel);
    V->DrawPath(1);
    return;
  }
  // For a filled arrow Bend moves the control point of the back edge towards the tip by that share
  // of S, hollowing the back; 0 keeps it straight.
  if (Bend != 0) {
    V->QuadTo(BP.X, BP.Y, RC.X, RC.Y);
  } else {
    V->LineTo(RC.X, RC.Y);
  }
  V->ClosePath();
  V->SetLineJoin(1);
  // With afKeepPaint the paint already set on the vector is used and Color is ignored.
  if (!(Flags & afKeepPaint)) V->SetFillColor(Pixel);
  V->DrawPath(0);
  V->SetLineJoin(2);
}
