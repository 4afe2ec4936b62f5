#pragma once
// The frame looks shared by buttons, combos, scroll boxes and popup entries: a frame style, an
// extended border and a shape for each of the four corners, turned into pixels on a TDIB.
//
// Sections: the enumerations; the records; corner geometry and the outline path; the content area and
// hit testing; the vector frame renderer; the older looks; the arrow glyph.
//
// Colours in the records are platform colours (red in the low byte, the top byte used as alpha where
// stated); they reach the path renderer as premultiplied pixel values. Rectangles are floats in pixels.
// Drawing goes through the bitmap's Vector object; without one nothing is drawn. [ui-thread] throughout.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "AllTools.h"

class TDIB;

// --- enumerations (names and order as form files give them) ---

enum TBtnFrameStyle : uint8_t {
  FS_Bitmap, FS_Transparent, FS_Gol3D, FS_Gol3D2, FS_GolFlat, FS_GolFlat2, FS_GolGradient, FS_Raised,
  FS_Engraved, FS_Plain, FS_FlatBorder, FS_Glass, FS_Glass2, FS_GolFlatOld, FS_VectorTransparent, FS_Sober,
  FS_SoberCombo, FS_SoberDarkBottom, FS_SoberFlat, FS_SoberLight, FS_SoberLightFill, FS_SoberGlass,
  FS_SoberPlain, FS_Pad, FS_TitleBar, FS_DigiWheel, FS_SoberSunken, FS_SoberOutline, FS_SoberOutlineColor,
  FS_SoberOutlineTransparent, FS_SoberOutlineSwitch, FS_SoberOutlineFill, FS_SoberPlainFadeIn, FS_Channel,
  FS_PanelTab, FS_DistinctArrow, FS_ColorBtn, FS_Pad2Color
};
constexpr int FrameStyleCount = FS_Pad2Color + 1;

// Scoped: the class library's form border style has a bsNone and a bsSingle of its own.
enum class TQuickBorderStyle : uint8_t {
  bsNone, bsUnknown, bsRaised, bsRounded, bsBlack, bsSingle, bsFlatSingle, bsOpaqueSingle, bsMiterSingle,
  bsOpaqueMiterSingle, bsColorSingle, bsColorMiterSingle, bsRoomSingle, bsDouble, bsFlatDouble, bsOpaqueDouble,
  bsMiterDouble, bsColorDouble, bsOutlineDouble, bsOpaqueDoubleAlt
};
constexpr int QuickBorderStyleCount = static_cast<int>(TQuickBorderStyle::bsOpaqueDoubleAlt) + 1;

// Bit numbers of the extended border set.
enum TBorderExFlag : uint8_t {
  bsxSingle, bsxDouble, bsxDoubleAlt, bsxDoubleOutline, bsxRoom, bsxOpaque, bsxColor, bsxMiter, bsxBlackFill,
  bsxGradient, bsxOldRaised, bsxOldFlat, bsxOldRounded
};
// The extended border: bit n set when flag n is in the set.
using TBorderEx = uint16_t;
constexpr TBorderEx BorderExOf(std::initializer_list<TBorderExFlag> Flags) {
  TBorderEx Set = 0;
  for (const TBorderExFlag F : Flags) Set = static_cast<TBorderEx>(Set | (1u << F));
  return Set;
}
constexpr bool HasFlag(TBorderEx Set, TBorderExFlag Flag) { return (Set >> Flag) & 1; }

enum TTextAlign : uint8_t {
  ttaTopLeft, ttaTop, ttaTopRight, ttaRight, ttaBottomRight, ttaBottom, ttaBottomLeft, ttaLeft, ttaCenter,
  ttaBitmapLeft, ttaBitmapRight, ttaBitmapTop, ttaBitmapBottom
};

enum TBtnCornerStyle : uint8_t {
  BC_Square, BC_Rounded_Light, BC_Rounded_Medium, BC_Rounded_Full, BC_Rounded_Full_MoreRoom, BC_Rounded_Full_H,
  BC_Rounded_Full_V, BC_Rounded_Rel_Light, BC_Balloon_Light, BC_Balloon_Medium, BC_Balloon_Full, BC_CRT,
  BC_Pad_Soft, BC_Pad_Light, BC_Pad_Medium, BC_Pad_Full, BC_Pad_Cut, BC_Bulge_H, BC_Bulge_V, BC_Drop_H,
  BC_Drop_V, BC_Bean, BC_Bean_H, BC_Bean_V, BC_Bean_Alt_H, BC_Cushion_Light_H, BC_Cushion_Medium_H,
  BC_Drop_In_H, BC_Arrow_In_H, BC_Arrow_In_V, BC_Arrow_Out_H, BC_Arrow_Out_V, BC_Skew_H, BC_Skew_V,
  BC_AltSkew_H, BC_AltSkew_V, BC_SharpSkew_H, BC_SharpSkew_V
};
constexpr int CornerStyleCount = BC_SharpSkew_V + 1;
// All four corner bytes at this value: the caller has built the outline path itself.
constexpr uint8_t CornersPrebuilt = 255;

// --- records ---

// The display metrics a frame is drawn at: the part of the control's TDispMetrics that frames use.
// Graphics stay below the controls, so the control copies its metrics in (FrameMetricsOf).
struct TFrameMetrics {
  float Scale = 1;
  int32_t LineWidth = 1;
  float LineWidthF = 1;
  int32_t IntScale = 1;
  // X * Scale rounded down (Round(x - 0.49999997), halves to even).
  int32_t ScaleInt(float X) const {
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(X) * Scale - 0.49999997));
  }
  float ScaleF(float X) const { return X * Scale; }
};
// From any metrics object with these fields (the controls' TDispMetrics).
template <typename TMetrics>
TFrameMetrics FrameMetricsOf(const TMetrics& M) {
  return {M.Scale, M.LineWidth, M.LineWidthF, M.IntScale};
}

// Filled by the control for every paint. Corners run top-left, top-right, bottom-right, bottom-left.
struct TFrameStyleRec {
  uint32_t FaceColor = 0;   // base colour
  uint32_t LineColor = 0;   // border colour
  uint32_t FaceColor2 = 0;  // down colour of pads, second pad colour
  float DownLevel = 0;      // 0..1, how far the control is pressed
  int32_t Reserved = 0;
  float HoverLevel = 0;     // above 0 the face is brightened by round(HoverLevel * 96)
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  TBtnCornerStyle Corners[4] = {};
  TBtnFrameStyle FrameStyle = FS_Sober;
  TBorderEx BorderEx = 0;
  TFrameMetrics Metrics;
};

// The corner computation's result: the (possibly inset) edges and, per corner, the radii, the curve
// factor and the path kind 0..13 (0 straight, 1 quarter ellipse, 2..13 two curves by coefficient row).
struct TFrameGeometry {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  float RX[4] = {}, RY[4] = {}, K[4] = {};
  uint8_t Kind[4] = {};
};

// --- corner geometry and the outline path ---

// Radii, curve factors and kinds of the four corners from the record's rectangle; the inward corner
// styles move the edges in. Corner bytes beyond the table count as BC_Square.
void ComputeCorners(const TFrameStyleRec& Style, TFrameGeometry& Geometry);
// A new path on the bitmap's Vector object holding the closed clockwise outline; nothing is drawn.
void BuildFramePath(TDIB& Dib, const TFrameGeometry& Geometry);
// ComputeCorners, then BuildFramePath.
void FramePath(const TFrameStyleRec& Style, TDIB& Dib);

// --- content area and hit testing ---

// Shrinks the record's rectangle so that content stays clear of the corners.
void ContentRect(TFrameStyleRec& Style);
// The free span along one axis: vertical from the top-right to the bottom-right corner, horizontal from
// the bottom-left to the bottom-right one.
void ContentSpan(const TFrameStyleRec& Style, bool Vertical, float& First, float& Last);
// Whether the bitmap pixel (X, Y) lies inside the frame's outline (which stays the current path).
bool FrameHitTest(const TFrameStyleRec& Style, TDIB& Dib, int X, int Y);

// --- the vector frame renderer (FS_VectorTransparent and above) ---

// Paints the frame and sets the record's rectangle to the content area left for the control. The
// outline styles without border flags paint nothing and leave the record unchanged.
void PaintFrame(TFrameStyleRec& Style, TDIB& Dib);

// --- the older looks ---

// FS_Gol3D .. FS_GolFlatOld with light and dark shades of FaceColor and the LineColor; FS_Bitmap,
// FS_Transparent and the vector styles paint nothing.
void PaintOldFrame(TBtnFrameStyle FrameStyle, TDIB& Dib, const TRect& Rect, bool Down, uint32_t FaceColor,
                   uint32_t LineColor);
// Colours of the older borders: the face they surround and the line they draw with (platform colours).
struct TOldBorderColors {
  uint32_t Face = 0;
  uint32_t Line = 0;
};
// The borders of TQuickBorderStyle along the inside of Rect; bsNone and bsUnknown paint nothing.
void PaintOldBorder(TQuickBorderStyle BorderStyle, TDIB& Dib, const TRect& Rect, const TOldBorderColors& Colors);

// --- the arrow glyph of combos and scroll buttons ---

// Arrow flags: bit 0 outlined (else filled), bit 1 exact half size, bit 2 keep the Vector's paints.
constexpr int afOutline = 1, afExactSize = 2, afKeepPaint = 4;
// A chevron centred on pixel (CX, CY), Size across and Width times its half size wide; Bend lifts the
// base (filled) or is the line width (outlined); Angle 3 * pi / 2 points it down.
void DrawArrow(TDIB& Dib, uint32_t Color, int Flags, float CX, float CY, float Size, float Width, float Bend,
               float Angle);
