/*
 * Draws mouse cursors from font glyphs and enters them into the screen's cursor table. Two tables
 * pair cursor numbers with glyphs; building walks both and takes each glyph through measuring,
 * placing, layered drawing and conversion to a system cursor. Made remembers the handles
 * registered here, so replacing or removing a number destroys only those. CursorSize is fixed by
 * the first cursor made, so CursorsPPI has to be read before that.
 */
#include "QuickCursors.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "AllTools.h"
#include "DIBmp.h"
#include "Display.h"
#include "Gdi.h"
#include "QuickDispMetrics.h"
#include "QuickFont.h"
#include "Screen.h"

namespace {

struct TCursorEntry {
  TCursor Number;
  char16_t Glyph;  // 0: none
};

constexpr TCursorEntry FrameworkCursors[] = {
    {200, u'C'}, {201, u'D'}, {202, u'E'}, {203, u'F'}, {204, 0},    {205, u'V'}, {206, u'm'},
    {207, u'W'}, {208, u'Q'}, {209, u'R'}, {210, u'P'}, {211, u't'}, {212, u'u'}, {213, u'v'},
};

// The crDefault glyph only marks the entry as having one: GlyphOfCursor picks the actual glyph by
// input device.
constexpr TCursorEntry StandardCursors[] = {
    {crSizeAll, u'M'}, {crHandPoint, u'U'}, {crHelp, u'R'},  {crAppStart, 0},   {crNo, u'l'},
    {-17, 0},          {-16, u's'},         {crVSplit, u'J'}, {crHSplit, u'I'}, {crNoDrop, u'q'},
    {crDrag, u'n'},    {crHourGlass, 0},    {crUpArrow, u'P'}, {crSizeWE, u'G'}, {crSizeNWSE, u'O'},
    {crSizeNS, u'H'},  {crSizeNESW, u'N'},  {-5, 0},          {crIBeam, 0},     {crCross, u'A'},
    {crArrow, u'Z'},   {crNone, 0},         {crDefault, u'Z'},
};

sys::SIZE CursorSize{0, 0};
std::unique_ptr<TQuickFont> CursorFont;
std::map<int32_t, sys::HCURSOR> Made;  // the cursors of ours in the screen's table
bool Built = false;

// The ceiling as the cursor placement computes it.
int Ceil(double V) { return static_cast<int>(std::nearbyint(V + 0.49999999999999994)); }


TQuickFont* MakeCursorFont() {
  if (!CursorFont) {
    CursorFont = std::make_unique<TQuickFont>();
    CursorFont->SetName(u"CVCursors.cvfont");
    CursorFont->SetFontFlags(CursorFont->FontFlags() | 0x20);
    CursorFont->SetWeightAspect(1);
    CursorFont->SetHeight(16);
    CursorFont->SetHinting(QFH_Internal);
  }
  return CursorFont.get();
}

// On starts as FALSE, so a failing query means no shadow. The result is a number because
// PlaceGlyph uses it as a pixel margin.
int CursorShadow() {
  sys::BOOL On = sys::FALSE;
  sys::SystemParametersInfo(sys::SPI_GETCURSORSHADOW, 0, &On, 0);
  return On ? 1 : 0;
}

// The glyph's laid-out box, measured with the dark pass's settings.
TTextJob MeasureGlyph(TQuickFont* Font, const std::u16string& Text) {
  TTextJob Job;
  Job.X2 = Job.Y2 = 1 << 20;
  Job.Text = Text.c_str();
  Job.Flags = 0x2A8008;
  Font->Render(Job);
  return Job;
}

void DrawGlyph(TDIB& Bitmap, TQuickFont* Font, const std::u16string& Text, int Opacity, uint32_t Color,
               uint32_t Flags, double X, double Y, int Side) {
  TFloatBox Box{X, Y, double(Side), double(Side)};
  Bitmap.DrawText(Font, Text, Opacity, Color, Flags, Box);
}

// The screen gets the new handle before the old one is destroyed, so its table does not hold a
// dead cursor in between. Registering the same handle again must not destroy it, hence the
// comparison.
void Register(int32_t Number, sys::HCURSOR Cursor) {
  if (Number == NoCursorNumber) return;
  Screen->SetCursors(static_cast<TCursor>(Number), Cursor);
  const auto Old = Made.find(Number);
  if (Old != Made.end() && Old->second != Cursor) sys::DestroyCursor(Old->second);
  Made[Number] = Cursor;
}

void Unregister(int32_t Number) {
  const auto Old = Made.find(Number);
  if (Old == Made.end()) return;
  Screen->SetCursors(static_cast<TCursor>(Number), nullptr);
  sys::DestroyCursor(Old->second);
  Made.erase(Old);
}

}  // namespace

// Made owns the result once it is registered; with NoCursorNumber nothing here destroys it, so
// that falls to the caller. A font passed in is left with its height, weight and filter changed.
sys::HCURSOR MakeGlyphCursor(char16_t Glyph, int32_t Number, int32_t Color, TQuickFont* Font) {
  if (CursorSize.cx == 0) CursorSize = CursorSizeFor(CursorsPPI);
  if (!Font) Font = MakeCursorFont();
  const int Shadow = CursorShadow();
  Font->SetWeight(1.25f);
  Font->SetFilter(QFF_None);
  Font->SetHeight(CursorGlyphHeight(CursorSize));
  const std::u16string Text(1, Glyph);
  const TTextJob Box = MeasureGlyph(Font, Text);
  if (!Font->Cache) return nullptr;  // without the glyph cache library there is nothing to draw with
  const auto [L, T, Side] = PlaceGlyph(Box.X1, Box.Y1, Box.X2, Box.Y2, Shadow);
  TDIB* Scratch = AcquireScratch(Side, Side, true);
  const TRect Whole{0, 0, Side, Side};
  Scratch->FillRect(Whole, 0, 256);
  // Two quarter-strength copies, the second 2 pixels right and 1 down, are blurred twice into the
  // shadow. This comes first because the glyph is painted over it.
  if (Shadow) {
    DrawGlyph(*Scratch, Font, Text, 64, 0xFF000000, 0x28008, L, T, Side);
    DrawGlyph(*Scratch, Font, Text, 64, 0xFF000000, 0x28008, L + 2, T + 1, Side);
    Scratch->BoxBlur(Whole, 3, 3, 1, 1);
    Scratch->BoxBlur(Whole, 3, 3, 1, 1);
  }
  DrawGlyph(*Scratch, Font, Text, 256, 0xFF000000, 0x28008, L, T, Side);
  // The same glyph without the added weight goes on top, so the heavier dark pass stays visible
  // around it as the outline.
  Font->SetWeight(0);
  Font->SetFilter(QFF_Sharper);
  DrawGlyph(*Scratch, Font, Text, 256, ColorToOpaquePixel(static_cast<uint32_t>(Color)), 0x8008, L, T, Side);
  // The cursor's colour bitmap takes straight alpha, not premultiplied pixels.
  Scratch->Unpremultiply(Whole);
  const sys::HBITMAP Mask = sys::CreateBitmap(Side, Side, 1, 1, nullptr);
  TDIB Colour(Side, Side, 32, false);  // a DIB section, which the cursor copies
  Scratch->DrawTo(&Colour, 0, 0, Whole);
  // FALSE makes this a cursor rather than an icon, so the hot spot counts: the glyph's origin, one
  // pixel down.
  sys::ICONINFO Info{sys::FALSE, static_cast<sys::DWORD>(L), static_cast<sys::DWORD>(T + 1), Mask,
                     Colour.Image->DIBSection};
  const sys::HCURSOR Cursor = sys::CreateIconIndirect(&Info);
  sys::DeleteObject(Mask);
  ReleaseScratch(Scratch);
  if (Cursor) Register(Number, Cursor);
  return Cursor;
}

// The side is rounded up to a multiple of 16, at least 16. A box of (-0.3, -0.4, 19.2, 20.6) with
// a shadow gives Left 2 and Top 2, needs max(20 + 2 + 4, 21 + 2 + 4) = 27 pixels and gets 32.
TGlyphPlacement PlaceGlyph(double X1, double Y1, double X2, double Y2, int Shadow) {
  const int L = Shadow + Ceil(-X1), T = Shadow + Ceil(-Y1);
  const int Needed = std::max(Ceil(X2) + L + 4 * Shadow, Ceil(Y2) + T + 4 * Shadow);
  return {L, T, std::max(16, (Needed + 15) / 16 * 16)};
}

sys::SIZE CursorSizeFor(int PPI) {
  if (PPI >= 96) return {PPI * 32 / 96, PPI * 32 / 96};
  return {sys::GetSystemMetrics(sys::SM_CXCURSOR), sys::GetSystemMetrics(sys::SM_CYCURSOR)};
}

// Half the smaller side: 48 pixels give 24, while 128 and more give 64.
int CursorGlyphHeight(sys::SIZE Size) { return std::clamp(static_cast<int>(std::min(Size.cx, Size.cy)) * 16 / 32, 16, 64); }

char16_t GlyphOfCursor(TCursor Number) {
  if (Number == crDefault) return InputDeviceType == 0 ? u'Z' : u'u';
  for (const TCursorEntry& E : FrameworkCursors)
    if (E.Number == Number) return E.Glyph;
  for (const TCursorEntry& E : StandardCursors)
    if (E.Number == Number) return E.Glyph;
  return 0;
}

void BuildGlyphCursors() {
  for (const TCursorEntry& E : FrameworkCursors)
    if (E.Glyph) MakeGlyphCursor(E.Glyph, E.Number, -1, nullptr);
  for (const TCursorEntry& E : StandardCursors) {
    const char16_t Glyph = GlyphOfCursor(E.Number);
    if (Glyph) MakeGlyphCursor(Glyph, E.Number, -1, nullptr);
  }
}

// The default cursor (number 0) stays: the system has no other to fall back to for it.
void RemoveGlyphCursors() {
  for (const TCursorEntry& E : FrameworkCursors)
    if (E.Glyph) Unregister(E.Number);
  for (const TCursorEntry& E : StandardCursors)
    if (E.Glyph && E.Number != crDefault) Unregister(E.Number);
  CursorFont.reset();
}

sys::SIZE GlyphCursorSize() { return CursorSize; }

void InitQuickCursors() {
  BuildGlyphCursors();
  Built = true;
  OnRefreshCursors = &BuildGlyphCursors;
}

void FinalizeQuickCursors() {
  // The hook goes first, so that a later settings change cannot build the cursors again.
  OnRefreshCursors = nullptr;
  if (Built) RemoveGlyphCursors();
  Built = false;
}
