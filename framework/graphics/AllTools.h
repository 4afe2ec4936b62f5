#pragma once
// Small helpers of the drawing code, all pure:
//   colours   platform colours (red in the low byte) and pixel values (blue in the low byte), brightness,
//             scaling, blends, shades from a colour's luma, HLS
//   numbers   ranges, a 64-bit multiply-divide, the saturation table
//   rectangles on TRect (right and bottom exclusive)
//   strings   paths, lists, padded numbers, tokens; text files; window snapping
// Channel arithmetic is per byte; "saturated" means clamped to 0..255.
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "Geometry.h"

using TRect = sys::RECT;
using TPoint = sys::POINT;

// --- colours ---

// A colour and the darker and lighter shades that MakeShades derives from its luma.
struct TShade {
  uint32_t Color;
  uint32_t Dark;
  uint32_t Light;
  float Factor;
};

// Red and blue bytes swapped; converts either way between platform colours and pixel values.
uint32_t ColorToPixel(uint32_t C);
// As ColorToPixel, with alpha 255.
uint32_t ColorToOpaquePixel(uint32_t C);
// Amount added to the three low bytes, saturated; the top byte is kept.
uint32_t Brighten(uint32_t C, int Amount);
// The three low bytes times F / 256 (F 0..65535), truncated and saturated; the top byte is kept.
uint32_t ScaleRGB(uint32_t C, uint32_t F);
// All four bytes times F / 256, truncated and saturated.
uint32_t ScaleARGB(uint32_t C, uint32_t F);
// All four bytes times F / 256, truncated, as four 16-bit lanes (byte 0 in the low lane), not saturated.
uint64_t ScaleARGB16(uint32_t C, uint32_t F);
// All four bytes times F as four 16-bit lanes; F up to 257 keeps every lane exact.
uint64_t MulARGB16(uint32_t C, uint32_t F);
// Per colour byte b + (a - b) * W / 256 (W 0..256, rounded down), saturated; the top byte of B.
uint32_t BlendColors(uint32_t A, uint32_t B, int W);
// Luma of a platform colour, 0..255.
uint32_t Luma16(uint32_t C);
// The weighted sums behind the lumas: 16-bit weights give 24 bits, 14-bit weights 22 bits.
uint32_t Luma16Sum(uint32_t C);
uint32_t Luma14Sum(uint32_t C);
// C darkened just enough that its luma falls below both contrast limits (ContrastC and ContrastOther in
// 1/256), opaque.
uint32_t ContrastDarken(uint32_t C, uint32_t Other, int ContrastC, int ContrastOther);
// Shade.Factor = Amount * luma of C (0..1); Dark and Light are C brightened by -Factor and +Factor.
void MakeShades(TShade& Shade, uint32_t C, float Amount);
// Shade.Color brightened by Shade.Factor * X.
uint32_t ShadeBy(const TShade& Shade, float X);
// Dark and Light brightened by the amounts times the luma of C (0..1).
void ShadePair(uint32_t C, uint32_t& Dark, uint32_t& Light, float LightAmount, float DarkAmount);
// Hue, lightness and saturation (each 0..1) of a platform colour.
void ColorToHLS(uint32_t C, double& H, double& L, double& S);
// The platform colour (top byte 0) of hue, lightness and saturation.
uint32_t HLSToColor(double H, double L, double S);

// --- numbers ---

constexpr bool InRange(int V, int Lo, int Hi) { return Lo <= V && V <= Hi; }
constexpr int Min(int A, int B) { return A < B ? A : B; }
// Raised to Lo first, then cut to Hi.
constexpr int EnsureRange(int V, int Lo, int Hi) {
  if (V < Lo) V = Lo;
  return V > Hi ? Hi : V;
}
// A * B / C with a 64-bit product, truncated.
int32_t MulDivTrunc(int32_t A, int32_t B, int32_t C);
double Min3(double A, double B, double C);
double Max3(double A, double B, double C);

// Entry i is EnsureRange(i - 256, 0, 255): index a channel sum in -256..512 with 256 added.
constexpr int SaturationBias = 256;
extern const std::array<uint8_t, 769> SaturationTable;

// --- rectangles ---

bool RectsOverlap(const TRect& A, const TRect& B);
bool PointInRect(const TRect& R, TPoint P);
constexpr TRect MakeRect(int L, int T, int R, int B) { return {L, T, R, B}; }
constexpr TPoint MakePoint(int X, int Y) { return {X, Y}; }
void ClearRect(TRect& R);
void ClearPoint(TPoint& P);
// Each edge of A limited by B; an empty result collapses to the top-left corner A had.
void IntersectInto(TRect& A, const TRect& B);
void OffsetBy(TRect& R, int DX, int DY);
// Left and top moved out by DX and DY, right and bottom likewise.
void InflateBy(TRect& R, int DX, int DY);
void InflateAll(TRect& R, int D);
bool IsEmptyRect(const TRect& R);
// Mirrored over the diagonal: (Top, Left, Bottom, Right).
void SwapXY(TRect& R);
// Each edge times Num / Den, truncated.
void ScaleRectBy(TRect& R, int Num, int Den);

// --- strings and files ---

// Appends the path delimiter unless S already ends with it.
void IncludeTrailingBackslash(std::u16string& S);
// S with the letters A to Z in lower case.
std::u16string LowerCaseAscii(std::u16string_view S);
// The first index in 0..LastIndex (and within List) whose entry equals S, else -1.
template <typename TList>
int IndexOfString(std::u16string_view S, const TList& List, int LastIndex) {
  int Index = 0;
  for (const auto& Entry : List) {
    if (Index > LastIndex) break;
    if (std::u16string_view(Entry) == S) return Index;
    ++Index;
  }
  return -1;
}
// Value's digits after as many PadChar as reach Width characters; a minus sign comes first.
std::u16string IntToStrPadded(int Value, int Width, char16_t PadChar);
// Opens FileName (UTF-16) as text for reading; true when it opened.
bool OpenTextFileForReading(std::ifstream& F, std::u16string_view FileName);
// Token gets the text before the first Separator, which is removed from S with it; with no separator,
// the whole of S.
void TakeToken(std::u16string& S, std::u16string& Token, char16_t Separator = u' ');
// Moves R so that an edge of Moving meets the nearest facing edge of Target when their distance is below
// DX (left and right edges) or DY (top and bottom); DX and DY receive the distances snapped over.
void SnapRect(TRect& R, const TRect& Moving, const TRect& Target, int& DX, int& DY);
