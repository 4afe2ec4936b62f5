/*
 * Does the colour, rectangle, string and snapping arithmetic of the drawing code, with no state
 * beyond one constant table. Brighten, ScaleRGB, ScaleARGB and BlendColors go through MapRGB,
 * which hands each low byte to a small operation and clamps the signed result, so intermediate
 * values may leave 0..255. The shade functions turn a colour's weighted luma into an offset for
 * Brighten, while the HLS pair works in doubles and returns to bytes at the end.
 */
#include "AllTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Modules.h"
#include "NativeFiles.h"
#include "Unicode.h"

namespace {

// Each set of weights sums to a power of two, 65536 here and 16384 below, so a grey keeps its
// value exactly: white gives 255 * 65536, and Luma16 returns 255.
constexpr uint32_t Luma16R = 19595;
constexpr uint32_t Luma16G = 38470;
constexpr uint32_t Luma16B = 7471;
constexpr uint32_t Luma14R = 4899;
constexpr uint32_t Luma14G = 9617;
constexpr uint32_t Luma14B = 1868;

constexpr uint32_t ByteOf(uint32_t C, int Index) { return (C >> (Index * 8)) & 0xFF; }
constexpr uint32_t Saturate(int64_t V) { return static_cast<uint32_t>(std::clamp<int64_t>(V, 0, 255)); }

// The three low bytes through Op, the top byte from Top.
template <typename TOp>
uint32_t MapRGB(uint32_t C, uint32_t Top, TOp Op) {
  // Op also receives the byte index, which lets BlendColors fetch the matching byte of its other
  // colour.
  uint32_t Result = Top & 0xFF000000u;
  for (int I = 0; I < 3; ++I) Result |= Saturate(Op(ByteOf(C, I), I)) << (I * 8);
  return Result;
}

// 16-bit weights, red in the low byte: a 24-bit sum.
uint32_t Luma24(uint32_t C) { return ByteOf(C, 0) * Luma16R + ByteOf(C, 1) * Luma16G + ByteOf(C, 2) * Luma16B; }
uint32_t Luma22(uint32_t C) { return ByteOf(C, 0) * Luma14R + ByteOf(C, 1) * Luma14G + ByteOf(C, 2) * Luma14B; }
// White gives 255 / 256, slightly below 1.
float Luma01(uint32_t C) { return static_cast<float>(Luma24(C)) * 0x1p-24f; }

// In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int RoundToInt(double V) { return static_cast<int>(std::nearbyint(V)); }

// Corrects by one turn at most, enough for a hue in 0..1 shifted by a third.
double WrapUnit(double T) {
  if (T < 0) return T + 1;
  return T > 1 ? T - 1 : T;
}

// One channel as a function of hue: it climbs from P to Q over the first sixth, stays at Q up to
// one half, falls back by two thirds and rests at P.
double HueChannel(double P, double Q, double T) {
  T = WrapUnit(T);
  if (T < 1.0 / 6) return P + (Q - P) * 6 * T;
  if (T < 0.5) return Q;
  if (T < 2.0 / 3) return P + (Q - P) * (2.0 / 3 - T) * 6;
  return P;
}

constexpr std::array<uint8_t, 769> BuildSaturationTable() {
  std::array<uint8_t, 769> Table{};
  for (int I = 0; I < 769; ++I) Table[I] = static_cast<uint8_t>(EnsureRange(I - SaturationBias, 0, 255));
  return Table;
}

// Snaps one axis: Moving's low edge onto Target's high edge or Moving's high edge onto Target's low one.
void SnapAxis(sys::LONG& Lo, sys::LONG& Hi, int MovingLo, int MovingHi, int TargetLo, int TargetHi, int& Distance) {
  // Distance is the threshold on entry and the result on exit, and stays unchanged when nothing
  // snaps. With Moving 95..195, Target 200..300 and Distance 10, the candidates are 205 and 5, so
  // both edges move by 5 and Distance becomes 5. The strict comparison keeps the first candidate
  // on a tie.
  int Best = 0;
  bool Found = false;
  for (const int64_t Delta : {int64_t(TargetHi) - MovingLo, int64_t(TargetLo) - MovingHi}) {
    if (std::llabs(Delta) >= Distance) continue;
    Distance = static_cast<int>(std::llabs(Delta));
    Best = static_cast<int>(Delta);
    Found = true;
  }
  if (!Found) return;
  Lo += Best;
  Hi += Best;
}

}  // namespace

// Built at compile time, so initializers of other static objects can already read it.
constinit const std::array<uint8_t, 769> SaturationTable = BuildSaturationTable();

uint32_t ColorToPixel(uint32_t C) { return (C & 0xFF00FF00u) | ((C & 0xFF) << 16) | ((C >> 16) & 0xFF); }

uint32_t ColorToOpaquePixel(uint32_t C) { return ColorToPixel(C) | 0xFF000000u; }

uint32_t Brighten(uint32_t C, int Amount) {
  return MapRGB(C, C, [Amount](uint32_t V, int) { return int64_t(V) + Amount; });
}

uint32_t ScaleRGB(uint32_t C, uint32_t F) {
  return MapRGB(C, C, [F](uint32_t V, int) { return (int64_t(V) * F) >> 8; });
}

uint32_t ScaleARGB(uint32_t C, uint32_t F) {
  return MapRGB(C, Saturate((int64_t(ByteOf(C, 3)) * F) >> 8) << 24, [F](uint32_t V, int) {
    return (int64_t(V) * F) >> 8;
  });
}

uint64_t ScaleARGB16(uint32_t C, uint32_t F) {
  uint64_t Result = 0;
  for (int I = 0; I < 4; ++I) Result |= (((uint64_t(ByteOf(C, I)) * F) >> 8) & 0xFFFF) << (I * 16);
  return Result;
}

// The limit of 257 comes from 255 * 257 = 65535. With a larger F the mask drops the high bits, so
// a lane wraps but does not carry into its neighbour.
uint64_t MulARGB16(uint32_t C, uint32_t F) {
  uint64_t Result = 0;
  for (int I = 0; I < 4; ++I) Result |= ((uint64_t(ByteOf(C, I)) * F) & 0xFFFF) << (I * 16);
  return Result;
}

// W = 0 gives B's colour bytes and W = 256 gives A's. For a = 0, b = 255 and W = 128 the shifted
// term is -128, so the result is 127.
uint32_t BlendColors(uint32_t A, uint32_t B, int W) {
  return MapRGB(B, B, [A, W](uint32_t V, int I) {
    // An arithmetic shift rounds toward minus infinity.
    return int64_t(V) + ((int64_t(ByteOf(A, I)) - int64_t(V)) * W >> 8);
  });
}

uint32_t Luma16(uint32_t C) { return Luma24(C) >> 16; }
uint32_t Luma16Sum(uint32_t C) { return Luma24(C); }
uint32_t Luma14Sum(uint32_t C) { return Luma22(C); }

uint32_t ContrastDarken(uint32_t C, uint32_t Other, int ContrastC, int ContrastOther) {
  const int64_t L1 = Luma22(C);
  const int64_t L2 = Luma22(Other);
  // Both limits are lumas scaled by 256, and the lower one wins. For grey 200 against grey 100
  // with both contrasts 64, the limits correspond to 150 and 75; N is 125 and the result is grey
  // 75.
  const int64_t Limit = std::min(L1 * 256 - ContrastC * L1, L2 * 256 - ContrastOther * L2);
  // The difference is taken as a 32-bit unsigned number, as the fixed-point formula is defined.
  const uint32_t N = static_cast<uint32_t>(L1 * 256 - Limit) >> 22;
  return Brighten(C, -static_cast<int>(N)) | 0xFF000000u;
}

// Grey 128 has luma 0.5, so Amount 64 gives Factor 32, Dark 96 and Light 160 per channel. The
// stored Factor lets ShadeBy make further steps without computing the luma again.
void MakeShades(TShade& Shade, uint32_t C, float Amount) {
  Shade.Color = C;
  Shade.Factor = Amount * Luma01(C);
  Shade.Dark = Brighten(C, -RoundToInt(Shade.Factor));
  Shade.Light = Brighten(C, RoundToInt(Shade.Factor));
}

uint32_t ShadeBy(const TShade& Shade, float X) { return Brighten(Shade.Color, RoundToInt(Shade.Factor * X)); }

void ShadePair(uint32_t C, uint32_t& Dark, uint32_t& Light, float LightAmount, float DarkAmount) {
  const float X = Luma01(C);
  Dark = Brighten(C, -RoundToInt(DarkAmount * X));
  Light = Brighten(C, RoundToInt(X * LightAmount));
}

void ColorToHLS(uint32_t C, double& H, double& L, double& S) {
  const double R = ByteOf(C, 0) / 255.0;
  const double G = ByteOf(C, 1) / 255.0;
  const double B = ByteOf(C, 2) / 255.0;
  const double Max = Max3(R, G, B);
  const double Min = Min3(R, G, B);
  L = (Max + Min) * 0.5;
  // Greys leave here, before the divisions by D and by 2 - Max - Min, which is zero for white.
  if (Max == Min) {
    H = S = 0;
    return;
  }
  const double D = Max - Min;
  S = L < 0.5 ? D / (Max + Min) : D / (2 - Max - Min);
  const auto Delta = [Max, D](double X) { return ((Max - X) / 6 + D / 2) / D; };
  if (R == Max)
    H = Delta(B) - Delta(G);
  else if (G == Max)
    H = 1.0 / 3 + Delta(R) - Delta(B);
  else
    H = 2.0 / 3 + Delta(G) - Delta(R);
  // Only the red branch can go below zero: magenta gives 1/2 - 2/3 = -1/6, which wraps to 5/6.
  H = WrapUnit(H);
}

// With zero saturation all channels stay at L. Otherwise Q and P are the highest and lowest
// channel values, and red and blue read the same curve a third of a turn either side of green.
uint32_t HLSToColor(double H, double L, double S) {
  double Channels[3] = {L, L, L};
  if (S > 0) {
    const double Q = L < 0.5 ? L * (1 + S) : L + S - L * S;
    const double P = 2 * L - Q;
    Channels[0] = HueChannel(P, Q, H + 1.0 / 3);
    Channels[1] = HueChannel(P, Q, H);
    Channels[2] = HueChannel(P, Q, H - 1.0 / 3);
  }
  uint32_t Result = 0;
  for (int I = 0; I < 3; ++I) Result |= Saturate(RoundToInt(Channels[I] * 255)) << (I * 8);
  return Result;
}

// Truncation is toward zero, so -7 * 1 / 2 gives -3. C must not be zero.
int32_t MulDivTrunc(int32_t A, int32_t B, int32_t C) { return static_cast<int32_t>(int64_t(A) * B / C); }

double Min3(double A, double B, double C) { return std::min({A, B, C}); }

double Max3(double A, double B, double C) { return std::max({A, B, C}); }

// Rectangles that merely share an edge do not overlap.
bool RectsOverlap(const TRect& A, const TRect& B) {
  return A.left < B.right && B.left < A.right && A.top < B.bottom && B.top < A.bottom;
}

bool PointInRect(const TRect& R, TPoint P) { return R.left <= P.x && P.x < R.right && R.top <= P.y && P.y < R.bottom; }

void ClearRect(TRect& R) { R = {}; }

void ClearPoint(TPoint& P) { P = {}; }

void IntersectInto(TRect& A, const TRect& B) {
  const TRect Original = A;
  A = {std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right), std::min(A.bottom, B.bottom)};
  // Empty stays where A started, whichever side B lies on.
  if (IsEmptyRect(A)) A = {Original.left, Original.top, Original.left, Original.top};
}

void OffsetBy(TRect& R, int DX, int DY) { R = {R.left + DX, R.top + DY, R.right + DX, R.bottom + DY}; }

// Negative amounts shrink. Taking 6 from each side of a width of 10 leaves left beyond right,
// which IsEmptyRect reports as empty.
void InflateBy(TRect& R, int DX, int DY) { R = {R.left - DX, R.top - DY, R.right + DX, R.bottom + DY}; }

void InflateAll(TRect& R, int D) { InflateBy(R, D, D); }

bool IsEmptyRect(const TRect& R) { return !(R.left < R.right && R.top < R.bottom); }

// The new value is complete before R is assigned, so no edge is read after being overwritten.
void SwapXY(TRect& R) { R = {R.top, R.left, R.bottom, R.right}; }

void ScaleRectBy(TRect& R, int Num, int Den) {
  R = {MulDivTrunc(R.left, Num, Den), MulDivTrunc(R.top, Num, Den), MulDivTrunc(R.right, Num, Den),
       MulDivTrunc(R.bottom, Num, Den)};
}

void IncludeTrailingBackslash(std::u16string& S) {
  if (S.empty() || S.back() != sys::PathDelim) S += sys::PathDelim;
}

// Letters outside A to Z, accented ones included, pass through unchanged whatever the locale.
std::u16string LowerCaseAscii(std::u16string_view S) {
  std::u16string Out(S);
  for (char16_t& C : Out)
    if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + 32);
  return Out;
}

std::u16string IntToStrPadded(int Value, int Width, char16_t PadChar) {
  // Widening first gives the lowest int a representable magnitude.
  const std::string Digits = std::to_string(std::llabs(int64_t(Value)));
  const std::u16string Sign = Value < 0 ? u"-" : u"";
  // The sign counts toward Width: -5 padded with zeros to 4 gives -005. Longer numbers are not
  // cut.
  const int Fill = std::max<int>(0, Width - static_cast<int>(Sign.size() + Digits.size()));
  return Sign + std::u16string(Fill, PadChar) + sys::Utf8ToUtf16(Digits);
}

// F must come in closed, because the result only tells whether it has a file open afterwards.
bool OpenTextFileForReading(std::ifstream& F, std::u16string_view FileName) {
  F.open(portable::NativePath(FileName));
  return F.is_open();
}

void TakeToken(std::u16string& S, std::u16string& Token, char16_t Separator) {
  const auto At = S.find(Separator);
  if (At == std::u16string::npos) {
    Token = std::move(S);
    // A moved-from string has an unspecified value, so S is emptied explicitly to mark the end of
    // the list.
    S.clear();
    return;
  }
  Token = S.substr(0, At);
  // Only one separator goes, so two in a row yield an empty token on the next call.
  S.erase(0, At + 1);
}

// The axes snap independently. Moving's edges are passed by value and the first step leaves top
// and bottom alone, so R and Moving may be the same rectangle.
void SnapRect(TRect& R, const TRect& Moving, const TRect& Target, int& DX, int& DY) {
  SnapAxis(R.left, R.right, Moving.left, Moving.right, Target.left, Target.right, DX);
  SnapAxis(R.top, R.bottom, Moving.top, Moving.bottom, Target.top, Target.bottom, DY);
}
