/*
 * Implements a text label that can fit itself to its caption, a bevel that draws frames, fills and
 * a glowing split line, and a paint box that leaves its drawing to an event handler. A new caption
 * or font reaches the label as a message: Dispatch calls AdjustSize, which fits the bounds to the
 * text and then records in FPaintRect how far the ink reaches. The parent's paint list depends on
 * what a control covers and how far it paints outside its bounds, so changes to either go through
 * SetCovering, ChangeOutside or a direct InvalidatePaintList. Hit tests are answered from the
 * qfSolid flag before the inherited Dispatch sees them. The last section publishes the properties
 * and events of the three classes by name.
 */
#include "CommonQuickControls.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <type_traits>
#include <utility>

#include "AllTools.h"
#include "Menus.h"
#include "TypeInfo.h"

// Sections: 1 helpers; 2 the label; 3 the bevel; 4 the paint box; 5 registration.

// --- 1 helpers ----------------------------------------------------------------------------------------------

namespace {

// Text flags of the renderer.
constexpr uint32_t tfVCenter = 0x18, tfVCenterUpper = 0x20, tfEndEllipsis = 0x40, tfPathEllipsis = 0x100,
                   tfWordWrap = 0x800, tfTextOption = 0x8000, tfNoDraw = 0x80000, tfMeasureBox = 0x200000,
                   tfKeepInside = 0x2000000;
constexpr uint32_t AlignmentFlags[] = {0x0, 0x1, 0x2};  // by TAlignment
constexpr int TextOpacity = 272;
// An edge left open so that the text is never cut there.
constexpr double Open = 1 << 20;

uint32_t PixelOf(TColor Color) { return ColorToOpaquePixel(static_cast<uint32_t>(ColorToRGB(Color))); }

// The control's rectangle in its own coordinates; its client area lags behind a resize.
TRect OwnRect(const TControl& Control) { return Rect(0, 0, Control.Width(), Control.Height()); }

int Units(const TControl& Control, float N) { return QuickCanvasOf(&Control)->Metrics()->ScaleInt(N); }

// Clicks reach a control only while it is solid.
bool AnswerHitTest(const TQuickGraphicControl& Control, TMessage& Message) {
  // True means the message is answered and the caller must not pass it on; the inherited Dispatch
  // could otherwise overwrite Result.
  if (Message.Msg != CM_HITTEST) return false;
  Message.Result = (Control.QuickFlags() & qfSolid) ? 1 : 0;
  return true;
}

// What the control paints changes from the old outside rectangle to the new one: both are redrawn and the
// paint list, which holds the old one, is made again in between.
template <typename F>
void ChangeOutside(TControl& Control, F Change) {
  Control.Invalidate();
  Change();
  InvalidatePaintList(Control.Parent());
  Control.Invalidate();
}

// Transparency decides what a control covers, so the paint list follows it.
void SetCovering(TQuickGraphicControl& Control, int32_t Flags) {
  // The comparison needs the old flags, so it comes before SetQuickFlags. A change of qfSolid
  // alone leaves the paint list as it is.
  const bool Changed = (Flags ^ Control.QuickFlags()) & qfTransparent;
  Control.SetQuickFlags(Flags);
  if (Changed) InvalidatePaintList(Control.Parent());
}

int32_t WithFlag(int32_t Flags, int32_t Flag, bool On) { return On ? Flags | Flag : Flags & ~Flag; }

// Rounds down, halves and all: the left edge of a centred label moves by floor((new - old) / 2).
int FloorHalf(int X) { return X >= 0 ? X / 2 : -((1 - X) / 2); }

// Plain minimum and maximum with no special case for an empty rectangle. InkRect relies on this:
// it starts from an inverted rectangle that the first pixel replaces.
TRect Union(const TRect& A, const TRect& B) {
  return Rect(std::min(A.left, B.left), std::min(A.top, B.top), std::max(A.right, B.right),
              std::max(A.bottom, B.bottom));
}

}  // namespace

// --- 2 the label --------------------------------------------------------------------------------------------

TQuickLabel::TQuickLabel(TComponent* AOwner) : TQuickGraphicControl(AOwner), FCaptionFont(new TQuickFont) {
  // A change inside the caption font comes back through FontChanged, so the label measures itself
  // again without the owner having to tell it.
  FCaptionFont->OnChange = TNotifyEvent::Bind<&TQuickLabel::FontChanged>(this);
  SetQuickFlags(FQuickFlags | qfNoFlicker);
  SetBounds(0, 0, 64, 16);
  // Written straight to the field, which skips the comparison and the AdjustSize of SetOptions;
  // ApplyOptions must therefore follow to bring the text flags and quick flags into line.
  FOptions = {loAutoSize};
  ApplyOptions();
  UpdatePaintRect();
}

// The label is not resized here: CM_TEXTCHANGED arrives in Dispatch, which repaints and calls
// AdjustSize after the inherited handling. An equal caption sends nothing.
void TQuickLabel::SetCaption(const std::u16string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Perform(CM_TEXTCHANGED, 0, 0);
}

// The style decides whether GetRect_Opacity reports a covered area, so the paint list has to be
// made again. The text's size does not depend on it, hence no AdjustSize.
void TQuickLabel::SetStyle(TQuickLabelStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  InvalidatePaintList(Parent());
  Invalidate();
}

// While loHCenter is among the options, ApplyOptions puts the alignment back to taCenter, whatever
// value was passed in.
void TQuickLabel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  ApplyOptions();
  Invalidate();
  AdjustSize();
}

void TQuickLabel::SetLayout(TTextLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TQuickLabel::SetOptions(TQuickLabelOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  ApplyOptions();
  Invalidate();
  AdjustSize();
}

// Derives the text flags and the quick flags from the options and the alignment. It must run after
// a write to FOptions or FAlignment and before AdjustSize, because measuring uses FTextFlags.
void TQuickLabel::ApplyOptions() {
  // This overwrites the stored alignment, so taking loHCenter out later leaves the label centred
  // until another alignment is set.
  if (FOptions.Contains(loHCenter)) FAlignment = taCenter;
  uint32_t Flags = tfTextOption | AlignmentFlags[FAlignment];
  // loVCenterUpper wins when both vertical centring options are set.
  if (FOptions.Contains(loVCenterUpper)) Flags |= tfVCenterUpper;
  else if (FOptions.Contains(loVCenter)) Flags |= tfVCenter;
  if (FOptions.Contains(loWordWrap)) Flags |= tfWordWrap;
  if (FOptions.Contains(loEndEllipsis)) Flags |= tfEndEllipsis;
  if (FOptions.Contains(loPathEllipsis)) Flags |= tfPathEllipsis;
  if (FOptions.Contains(loKeepInside) && FAlignment != taCenter) Flags |= tfKeepInside;
  FTextFlags = Flags;
  // Both bits are worked out first and stored by one SetCovering call. With loNoClicks the qfSolid
  // bit is cleared, and AnswerHitTest then answers 0.
  const int32_t Transparent = WithFlag(FQuickFlags, qfTransparent, FOptions.Contains(loTransparent));
  SetCovering(*this, WithFlag(Transparent, qfSolid, !FOptions.Contains(loNoClicks)));
}

void TQuickLabel::AdjustSize() {
  // During scaling and loading the bounds and the font may still change, so nothing is measured;
  // ChangeScale and Loaded call this again at their end. The font is asked for last, after the
  // cheap tests.
  if (FScaling || ComponentState().Contains(csLoading) || !FontCacheAcquireFont()) return;
  if (Sizing() && !FCaption.empty()) ResizeToCaption();
  UpdatePaintRect();
}

// Takes the width from the measured text and keeps the edge or middle that the alignment fixes.
// For a label at left 10 and 50 wide whose text needs 70, left alignment keeps 10, while right
// alignment gives 10 + 50 - 70 = -10, so the right edge stays at 60.
void TQuickLabel::ResizeToCaption() {
  int Right = 0, Bottom = 0;
  FCaptionFont->MeasureTextInt(FCaption, Right, FTextFlags, Bottom);
  // The extra row makes room for the light copy that PaintText draws one pixel lower.
  const int NewHeight = FOptions.Contains(loAutoSize) ? Bottom + (FOptions.Contains(loShowDisabled) ? 1 : 0)
                                                      : Height();
  int NewLeft = Left();
  // Centred, from left 10 and width 50: a new width of 53 gives FloorHalf(3) = 1 and left 9; a new
  // width of 47 gives FloorHalf(-3) = -2 and left 12.
  if (FAlignment == taRightJustify) NewLeft = Left() + Width() - Right;
  else if (FAlignment == taCenter) NewLeft = Left() - FloorHalf(Right - Width());
  SetBounds(NewLeft, Top(), Right, NewHeight);
}

// The text's box: the content rectangle, opened on the side away from the fixed edge while sizing, its top
// lifted by a pixel unless loNoMoveUp and its bottom raised by one for the embossed copy.
TFloatBox TQuickLabel::TextBox() const {
  const TRect Content = OwnRect(*this);
  TFloatBox Box{double(Content.left), double(Content.top), double(Content.right), double(Content.bottom)};
  // The edge the text is aligned to stays real and the opposite one is opened. Centred text keeps
  // both edges, since its position follows from the middle between them.
  if (Sizing() && FAlignment == taLeftJustify) Box.X2 = Open;
  if (Sizing() && FAlignment == taRightJustify) Box.X1 = -Open;
  if (!FOptions.Contains(loNoMoveUp)) Box.Y1 -= 1;
  if (FOptions.Contains(loShowDisabled)) Box.Y2 -= 1;
  return Box;
}

// The pixels the caption inks, found by painting it into a scratch bitmap: italic and heavy glyphs reach
// beyond the advance box that the layout reports, which is all that is taken when nothing is inked.
TRect TQuickLabel::InkRect() {
  // Works in two passes: a layout without drawing gives the rough box, then a real drawing into a
  // bitmap somewhat larger than that box shows which pixels are touched.
  const TFloatBox Box = TextBox();
  TTextJob Job;
  Job.X1 = Box.X1;
  Job.Y1 = Box.Y1;
  Job.X2 = Box.X2;
  Job.Y2 = Box.Y2;
  Job.Text = FCaption.c_str();
  Job.Flags = FTextFlags | tfNoDraw | tfMeasureBox;
  FCaptionFont->Render(Job);
  // Rounded outwards so that partly covered pixels count: a box from 2.3 to 10.1 becomes 2 to 11.
  const TRect Laid = Rect(int(std::floor(Job.X1)), int(std::floor(Job.Y1)), int(std::ceil(Job.X2)),
                          int(std::ceil(Job.Y2)));
  // Room for glyph parts outside the box, in proportion to the font: a height of 12.5 gives 13 + 2
  // = 15 pixels on each side. Ink beyond this margin would not be found.
  const int Margin = int(std::ceil(FCaptionFont->Height())) + 2;
  const TRect Area = Rect(Laid.left - Margin, Laid.top - Margin, Laid.right + Margin, Laid.bottom + Margin);
  TDIB Scratch(Area.right - Area.left, Area.bottom - Area.top, 32, true);
  // The bitmap must start at zero in the alpha byte, because the scan below takes a non-zero alpha
  // as ink.
  Scratch.FillRect(Scratch.BoundsRect(), 0, 256);
  // Shifts the origin so that PaintText and PixelPtr can both use the control's own coordinates,
  // although Area usually starts at negative ones.
  Scratch.MoveOrigin(-Area.left, -Area.top, 1);
  // The same routine that Paint uses, so the embossed copy is counted as well.
  PaintText(Scratch);
  // Starts inverted, with left at the area's right end and right at its left end. In an area from
  // -15 to 40, a first pixel at X = 3 turns 40..-15 into 3..4. With no ink it stays inverted,
  // which IsRectEmpty reports as empty, and the laid-out box is returned.
  TRect Ink = {Area.right, Area.bottom, Area.left, Area.top};
  for (int Y = Area.top; Y < Area.bottom; ++Y) {
    for (int X = Area.left; X < Area.right; ++X) {
      if (Scratch.PixelPtr(X, Y)[3]) Ink = Union(Ink, Rect(X, Y, X + 1, Y + 1));
    }
  }
  return sys::IsRectEmpty(&Ink) ? Laid : Ink;
}

// The label's reach is its content widened by a pixel left and right, or the measured ink when it
// sizes itself to a caption. An opaque label also paints its background, so the content is joined
// in even where the ink is smaller.
void TQuickLabel::UpdatePaintRect() {
  const TRect Content = OwnRect(*this);
  TRect R = Rect(Content.left - 1, Content.top, Content.right + 1, Content.bottom);
  if (Sizing() && !FCaption.empty() && FontCacheAcquireFont()) R = InkRect();
  if (!FOptions.Contains(loTransparent)) R = Union(R, Content);
  // An unchanged rectangle ends here, which spares the parent a new paint list each time the label
  // is merely measured again.
  if (sys::EqualRect(&R, &FPaintRect)) return;
  ChangeOutside(*this, [&] { FPaintRect = R; });
}

void TQuickLabel::GetRect_Opacity(TRect& R) const {
  TQuickGraphicControl::GetRect_Opacity(R);
  // Rounded corners let the parent show through, so these styles claim no covered area at all;
  // otherwise what lies behind the corners could be left unpainted.
  if (FStyle != QL_Square) R = {};
}

void TQuickLabel::Paint() {
  TDIB* Bitmap = QuickCanvas()->DIB;
  if (!Bitmap) return;
  if (!FOptions.Contains(loTransparent)) PaintBackground(*Bitmap);
  if (!FCaption.empty()) PaintText(*Bitmap);
}

void TQuickLabel::PaintBackground(TDIB& Bitmap) {
  const TRect Content = OwnRect(*this);
  const uint32_t Pixel = PixelOf(Color());
  // A half is rounded unless the style names the other half: QL_RoundedTop gives Top true and
  // Bottom false, while QL_Rounded and QL_RoundedSubtle give true for both.
  const bool Top = FStyle != QL_RoundedBottom, Bottom = FStyle != QL_RoundedTop;
  if (FStyle == QL_Square) Bitmap.FillRect(Content, Pixel, 256);
  else Bitmap.FillRoundRect(Content, Units(*this, FStyle == QL_RoundedSubtle ? 2 : 4), Pixel, 256, Top, Top,
                            Bottom, Bottom);
}

// Draws with the same TextBox for the screen and for the scratch bitmap of InkRect; the two must
// agree, or the recorded paint rectangle would not fit the text.
void TQuickLabel::PaintText(TDIB& Bitmap) {
  TFloatBox Box = TextBox();
  if (!FOptions.Contains(loShowDisabled)) {
    const TColor Own = FCaptionFont->Color();
    // A caption font colour of -1 stands for none of its own, and the control's Font supplies the
    // colour.
    Bitmap.DrawText(FCaptionFont.get(), FCaption, TextOpacity, PixelOf(Own == -1 ? Font()->Color() : Own),
                    FTextFlags, Box);
    return;
  }
  uint32_t Dark = 0, Light = 0;
  ShadePair(static_cast<uint32_t>(ColorToRGB(Color())), Dark, Light, 60, 86);
  // The light copy lies two thirds of a pixel to the right and one pixel down. It is drawn first
  // so that the dark text stays on top where they overlap.
  TFloatBox Shadow{Box.X1 + 2.0 / 3, Box.Y1 + 1, Box.X2 + 2.0 / 3, Box.Y2 + 1};
  Bitmap.DrawText(FCaptionFont.get(), FCaption, TextOpacity, ColorToOpaquePixel(Light), FTextFlags, Shadow);
  Bitmap.DrawText(FCaptionFont.get(), FCaption, TextOpacity, ColorToOpaquePixel(Dark), FTextFlags, Box);
}

// AdjustSize does nothing while csLoading is set, so the fitting skipped during loading is made up
// for here, after the inherited step.
void TQuickLabel::Loaded() {
  TQuickGraphicControl::Loaded();
  AdjustSize();
}

void TQuickLabel::Dispatch(TMessage& Message) {
  if (AnswerHitTest(*this, Message)) return;
  TQuickGraphicControl::Dispatch(Message);
  // The inherited handling comes first, so measuring sees the state it leaves behind.
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    Invalidate();
    AdjustSize();
  }
}

void TQuickLabel::Resize() {
  TQuickGraphicControl::Resize();
  if (!FScaling) UpdatePaintRect();
}

// With FScaling set, AdjustSize and the label's part of Resize do nothing, so half-scaled bounds
// are not fitted to a half-scaled font. The flag must be down again before AdjustSize, which would
// otherwise return at once.
void TQuickLabel::ChangeScale(int M, int D) {
  FScaling = true;
  TQuickGraphicControl::ChangeScale(M, D);
  FScaling = false;
  AdjustSize();
}

// The caption font is separate from the control's Font and needs its own scaling, unless the font
// comes from the parent. Size 10 scaled by 144 / 96 becomes 15; results are held within 1 to 1000.
void TQuickLabel::ScaleFont(int M, int D) {
  TQuickGraphicControl::ScaleFont(M, D);
  if (ParentFont()) return;
  const double Size = std::clamp(std::fabs(FCaptionFont->Size() * M / D), 1.0, 1000.0);
  if (Size != FCaptionFont->Size()) FCaptionFont->SetSize(Size);
}

// Sends the label the message for a change of font, so Dispatch has one path for both fonts.
void TQuickLabel::FontChanged(TObject*) { Perform(CM_FONTCHANGED, 0, 0); }

// --- 3 the bevel --------------------------------------------------------------------------------------------

TVectorBevel::TVectorBevel(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
  // Starts see-through and not solid, so hit tests answer 0 and clicks do not stop at the bevel.
  SetQuickFlags((FQuickFlags | qfTransparent | qfNoFlicker) & ~qfSolid);
}

void TVectorBevel::SetStyle(TVectorBevelStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // VB_Plain is the one style that fills its whole rectangle evenly; the others leave gaps,
  // corners or soft edges through which the parent must still be painted.
  SetCovering(*this, WithFlag(FQuickFlags, qfTransparent, Value != VB_Plain));
  Invalidate();
}

void TVectorBevel::Paint() {
  TDIB* Bitmap = QuickCanvas()->DIB;
  if (!Bitmap) return;
  const TRect R = OwnRect(*this);
  const uint32_t Pixel = PixelOf(Color());
  const auto U = [this](float N) { return Units(*this, N); };
  switch (FStyle) {
    // This style draws nothing.
    case VB_Single: return;
    case VB_OpaqueSingle: return Bitmap->FrameRect(R, Pixel, U(1), 256);
    case VB_Plain: return Bitmap->FillRect(R, Pixel, 256);
    case VB_ShadowSplit_Up:
    case VB_ShadowSplit_Down: return PaintShadowSplit(*Bitmap, Pixel);
    case VB_PlainRounded: return Bitmap->FillRoundRect(R, U(4), Pixel, 256, true, true, true, true);
    case VB_OpaqueDouble: return Bitmap->FrameRect(R, Pixel, U(2), 256);
    case VB_OpaqueDoubleRounded: return Bitmap->FrameRoundRect(R, U(5), U(3), Pixel, 256, true, true, true, true);
    case VB_OpaqueSingleRounded: return Bitmap->FrameRoundRect(R, U(3), U(1), Pixel, 256, true, true, true, true);
    case VB_PlainRoundedTop: return Bitmap->FillRoundRect(R, U(4), Pixel, 256, true, true, false, false);
    case VB_PlainRoundedBottom: return Bitmap->FillRoundRect(R, U(4), Pixel, 256, false, false, true, true);
    case VB_PlainRoundedGradient:
      return Bitmap->FillRoundRectGradient(R, U(4), Brighten(Pixel, -16), Pixel, 256, true, true, true, true);
  }
}

// The split line is the glow's brightest row, fading towards its ends; below (or above) it the same glow,
// softer and at a third of the strength, is the shadow spreading into the bevel.
void TVectorBevel::PaintShadowSplit(TDIB& Bitmap, uint32_t Pixel) {
  const TRect R = OwnRect(*this);
  if (sys::IsRectEmpty(&R)) return;
  const bool Up = FStyle == VB_ShadowSplit_Up;
  const int LineRow = Up ? R.bottom - 1 : R.top;
  // At least 1, because a bevel one pixel wide would give 0 and the next line divides by it. A
  // bevel of 100 by 20 has radius 50 and aspect 0.4, so the glow reaches 50 * 0.4 = 20 pixels, the
  // full height.
  const double Radius = std::max<int>((R.right - R.left) / 2, 1);
  const double Aspect = (R.bottom - R.top) / Radius;
  // The middle in pixel positions: columns 0 to 99 have their centre at 49.5.
  const double CX = (R.left + R.right - 1) / 2.0;
  const TRect Line = Rect(R.left, LineRow, R.right, LineRow + 1);
  const TRect Rest = Up ? Rect(R.left, R.top, R.right, LineRow) : Rect(R.left, LineRow + 1, R.right, R.bottom);
  const TRect Saved = Bitmap.GetClipRect();
  // Both passes draw the same ellipse centred on the line's row, each clipped to its own part. The
  // parts do not overlap, so the shadow adds nothing to the line itself.
  for (const auto& [Part, Hardness, Strength] : {std::tuple{Line, 1.0, 1.0}, std::tuple{Rest, 5.0, 1.0 / 3}}) {
    if (Bitmap.IntersectClip(Part, 1)) Bitmap.FillSoftEllipse(Pixel, CX, LineRow, Radius, Aspect, Strength, Hardness);
    // Restored after each pass, even a skipped one; otherwise the second part would be intersected
    // with the first and nothing would remain.
    Bitmap.SetClipRect(Saved, 1);
  }
}

void TVectorBevel::Dispatch(TMessage& Message) {
  if (!AnswerHitTest(*this, Message)) TQuickGraphicControl::Dispatch(Message);
}

// --- 4 the paint box ----------------------------------------------------------------------------------------

int BorderWidthUnits(TQuickBorderStyle Style) {
  using enum TQuickBorderStyle;
  // The test below relies on the order of the enumeration: styles from bsDouble onwards are two
  // units wide, the remaining ones before it one. A new style has to be placed accordingly.
  if (Style == bsNone || Style == bsUnknown || Style == bsRaised) return 0;
  return Style >= bsDouble ? 2 : 1;
}

TQuickPaintBox::TQuickPaintBox(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
  SetQuickFlags((FQuickFlags | qfNoFlicker) & ~qfTransparent);
  SetBounds(0, 0, 64, 64);
}

void TQuickPaintBox::SetBorderStyle(TQuickBorderStyle Value) {
  FBorderStyle = Value;
  UpdateBorderExtent();
}

void TQuickPaintBox::UpdateBorderExtent() {
  // Kept in pixels, so it must be worked out again after a change of style or of scale. Going from
  // one style to another of the same width changes nothing here.
  const int Extent = Units(*this, float(BorderWidthUnits(FBorderStyle)));
  if (Extent != FBorderExtent) ChangeOutside(*this, [&] { FBorderExtent = Extent; });
}

void TQuickPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

void TQuickPaintBox::GetRect_Outside(TRect& R) const {
  // The border lies outside the bounds: a box of 64 by 64 with an extent of 2 reaches from -2 to
  // 66 both ways.
  R = Rect(-FBorderExtent, -FBorderExtent, Width() + FBorderExtent, Height() + FBorderExtent);
}

void TQuickPaintBox::GetRect_Opacity(TRect& R) const {
  // The size test matters because the outside rectangle includes the border: a box of width 0 with
  // an extent of 2 would otherwise claim four covered columns.
  const bool Covers = ControlStyle.Contains(csOpaque) && PaintAlpha >= 256 && Width() > 0 && Height() > 0;
  if (Covers) GetRect_Outside(R);
  else TQuickGraphicControl::GetRect_Opacity(R);
}

void TQuickPaintBox::Dispatch(TMessage& Message) {
  if (!AnswerHitTest(*this, Message)) TQuickGraphicControl::Dispatch(Message);
}

void TQuickPaintBox::ChangeScale(int M, int D) {
  TQuickGraphicControl::ChangeScale(M, D);
  UpdateBorderExtent();
}

// --- 5 registration -----------------------------------------------------------------------------------------

namespace {

template <typename C>
std::vector<TPropInfo> MouseEvents() {
  return {FieldEvent<C, &TControl::OnClick>(u"OnClick"), FieldEvent<C, &TControl::OnDblClick>(u"OnDblClick"),
          FieldEvent<C, &TControl::OnMouseDown>(u"OnMouseDown"),
          FieldEvent<C, &TControl::OnMouseMove>(u"OnMouseMove"), FieldEvent<C, &TControl::OnMouseUp>(u"OnMouseUp")};
}

// Made on first use, as a form registered from a static initialiser may need it first.
const std::vector<std::u16string>& LabelOptionNames() {
  // The position in this list is the option's number: OptionBits and SetOptionBits cast the index
  // to TQuickLabelOption, so the order must match the enumeration.
  static const std::vector<std::u16string> Names = {
      u"loAutoSize",  u"loAutoWidth",   u"loKeepInside",   u"loVCenter",  u"loVCenterUpper",
      u"loWordWrap",  u"loEndEllipsis", u"loPathEllipsis", u"loTransparent", u"loNoFlicker",
      u"loNoClicks",  u"loShowDisabled", u"loNoMoveUp",    u"loHCenter"};
  return Names;
}

// Packs the set into one bit per option number: options 0 and 5 give 1 + 32 = 33. SetOptionBits is
// the reverse.
uint32_t OptionBits(const TQuickLabel& L) {
  uint32_t Bits = 0;
  for (uint32_t I = 0; I < LabelOptionNames().size(); ++I)
    if (L.Options().Contains(static_cast<TQuickLabelOption>(I))) Bits |= 1u << I;
  return Bits;
}

void SetOptionBits(TQuickLabel& L, uint32_t Bits) {
  // Starts empty, so an option whose bit is missing is dropped, and bits beyond the list are
  // ignored. The whole set is handed over at once, so the label is fitted once and not per option.
  TQuickLabelOptions Options;
  for (uint32_t I = 0; I < LabelOptionNames().size(); ++I)
    if (Bits & (1u << I)) Options.Include(static_cast<TQuickLabelOption>(I));
  L.SetOptions(Options);
}

TPersistent* QuickFontOf(const TQuickLabel& L) { return L.QuickFont(); }

void RegisterLabel() {
  using L = TQuickLabel;
  // The value given for Options, loAutoSize alone, is the set the constructor starts with; the two
  // have to be changed together.
  std::vector<TPropInfo> Properties = {
      StringProperty(u"Caption", &L::Caption, &L::SetCaption),
      ClassProperty<L>(u"QuickFont", QuickFontOf),
      EnumProperty(u"Style", &L::Style, &L::SetStyle,
                   {u"QL_Square", u"QL_Rounded", u"QL_RoundedTop", u"QL_RoundedBottom", u"QL_RoundedSubtle"},
                   QL_Square),
      EnumProperty(u"Alignment", &L::Alignment, &L::SetAlignment, {u"taLeftJustify", u"taRightJustify", u"taCenter"},
                   taLeftJustify),
      EnumProperty(u"Layout", &L::Layout, &L::SetLayout, {u"tlTop", u"tlCenter", u"tlBottom"}, tlTop),
      SetProperty<L>(u"Options", OptionBits, SetOptionBits, LabelOptionNames(), 1u << loAutoSize),
      ComponentProperty<L>(u"PopupMenu", [](const L& C) { return C.PopupMenu(); },
                           [](L& C, TPopupMenu* Menu) { C.SetPopupMenu(Menu); })};
  for (TPropInfo& Event : MouseEvents<L>()) Properties.push_back(std::move(Event));
  RegisterClass<L, TQuickGraphicControl>(u"TQuickLabel", std::move(Properties));
}

void RegisterBevel() {
  using B = TVectorBevel;
  RegisterClass<B, TQuickGraphicControl>(
      u"TVectorBevel",
      {EnumProperty(u"Style", &B::Style, &B::SetStyle,
                    {u"VB_Single", u"VB_OpaqueSingle", u"VB_Plain", u"VB_ShadowSplit_Up", u"VB_ShadowSplit_Down",
                     u"VB_PlainRounded", u"VB_OpaqueDouble", u"VB_OpaqueDoubleRounded", u"VB_OpaqueSingleRounded",
                     u"VB_PlainRoundedTop", u"VB_PlainRoundedBottom", u"VB_PlainRoundedGradient"},
                    VB_OpaqueSingle)});
}

void RegisterPaintBox() {
  using P = TQuickPaintBox;
  std::vector<TPropInfo> Properties = {
      FieldEvent<P, &P::OnPaint>(u"OnPaint"),
      EnumProperty(u"BorderStyle", &P::BorderStyle, &P::SetBorderStyle,
                   {u"bsNone", u"bsUnknown", u"bsRaised", u"bsRounded", u"bsBlack", u"bsSingle", u"bsFlatSingle",
                    u"bsOpaqueSingle", u"bsMiterSingle", u"bsOpaqueMiterSingle", u"bsColorSingle",
                    u"bsColorMiterSingle", u"bsRoomSingle", u"bsDouble", u"bsFlatDouble", u"bsOpaqueDouble",
                    u"bsMiterDouble", u"bsColorDouble", u"bsOutlineDouble", u"bsOpaqueDoubleAlt"},
                   TQuickBorderStyle::bsNone),
      BooleanProperty<P>(u"NoFlicker", &P::NoFlicker, &P::SetNoFlicker, true),
      BooleanProperty<P>(u"Transparent", &P::Transparent, &P::SetTransparent, false),
      BooleanProperty<P>(u"Solid", &P::Solid, &P::SetSolid, true),
      FieldEvent<P, &TControl::OnMouseWheel>(u"OnMouseWheel"),
      FieldEvent<P, &TControl::OnResize>(u"OnResize")};
  for (TPropInfo& Event : MouseEvents<P>()) Properties.push_back(std::move(Event));
  RegisterClass<P, TQuickGraphicControl>(u"TQuickPaintBox", std::move(Properties));
}

}  // namespace

void RegisterCommonQuickControlClasses() {
  RegisterQuickControlClasses();
  RegisterQuickFontClass();
  // The static's initialiser runs once, so repeated calls do not register these three classes
  // again. The two calls above run on each call, ahead of the classes that name
  // TQuickGraphicControl as their base.
  static const bool Registered = (RegisterLabel(), RegisterBevel(), RegisterPaintBox(), true);
  (void)Registered;
}
