// Sections: captions and shortcuts; creating and placing; layout; hit testing and the hot item; painting;
// animation.
#include "QuickPopupWindow.h"

#include <algorithm>
#include <cmath>

#include "AllTools.h"
#include "Application.h"
#include "Display.h"
#include "Input.h"
#include "Painting.h"
#include "QuickPopup.h"
#include "Regions.h"
#include "Unicode.h"

namespace {

// A window enters this list in StartFadeOut and leaves it in its destructor; EndChosenItemFades
// depends on that removal to finish.
std::vector<TQuickPopupMenuWindow*> ChosenFades;  // the fading copies still alive

int32_t Round(double X) { return static_cast<int32_t>(std::lrint(X)); }
uint32_t Pixel(TColor C) { return ColorToOpaquePixel(static_cast<uint32_t>(C)); }
TColor Blended(TColor A, TColor B, int T) {
  return static_cast<TColor>(BlendColors(static_cast<uint32_t>(A), static_cast<uint32_t>(B), T) & 0xFFFFFF);
}

// Glyph kinds of the large glyph font, drawn as the characters "a" onwards.
constexpr int gkArrow = 0, gkCheck = 1, gkUnchecked = 2, gkDragHandle = 3, gkRadio = 9, gkRadioDot = 11;
char16_t GlyphOf(int Kind) { return static_cast<char16_t>(u'a' + Kind); }

// Low 16 bits: the small glyph's code or the built-in kind; high 16 bits: the large glyph's code.
uint32_t LowImage(const TMenuItem* Item) { return static_cast<uint32_t>(Item->ImageIndex) & 0xFFFF; }
// A high word of 0 (a plain small glyph index) or 0xFFFF (an ImageIndex of -1) means there is no
// large glyph.
char16_t LargeGlyph(const TMenuItem* Item) {
  const uint32_t High = static_cast<uint32_t>(Item->ImageIndex) >> 16;
  return High == 0 || High == 0xFFFF ? 0 : static_cast<char16_t>(High);
}

// The width is rounded up, so 41.2 gives 42 and a fraction of a pixel is not cut off the last
// letter.
int32_t TextWidth(TQuickFont* Font, const std::u16string& Text) {
  if (Text.empty()) return 0;
  double W = 0, H = 0;
  Font->MeasureText(Text, W, H, 0, 0);
  return static_cast<int32_t>(std::ceil(W));
}

// The nearest monitor is used, so a point outside the screens still gets a work area. The fixed
// rectangle stands in when the monitor query fails.
TRect WorkAreaAt(TPoint Point) {
  sys::MONITORINFO Info = {};
  Info.cbSize = sizeof Info;
  if (!sys::GetMonitorInfo(sys::MonitorFromPoint(Point, sys::MONITOR_DEFAULTTONEAREST), &Info)) return {0, 0, 640, 480};
  return Info.rcWork;
}

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap.
bool Overlaps(const TRect& A, const TRect& B) {
  return A.left < B.right && B.left < A.right && A.top < B.bottom && B.top < A.bottom;
}

}  // namespace

// --- captions and shortcuts ------------------------------------------------------------------------------

TCaptionParts SplitCaption(const std::u16string& Caption, bool NormalCaption) {
  TCaptionParts Parts;
  // With the flag set, a leading "-" and every "&" stay in the text as they are.
  if (NormalCaption) {
    Parts.Text = Caption;
    return Parts;
  }
  // "-" alone gives a plain line with empty text, and "-Recent" gives a titled separator with the
  // text "Recent". Ampersands in a title are kept, because SplitAccelerator is not reached.
  if (!Caption.empty() && Caption[0] == u'-') {
    Parts.SeparatorKind = Caption.size() == 1 ? skPlain : skTitled;
    Parts.Text = Caption.substr(1);
    return Parts;
  }
  return SplitAccelerator(Caption);
}

// Accelerator is an index into the cleaned text, not into Caption: "Save &As" becomes "Save As"
// with accelerator 5, and "A && B" becomes "A & B" with none. The first marked letter wins; later
// markers are dropped from the text. A "&" at the very end is kept as a character.
TCaptionParts SplitAccelerator(const std::u16string& Caption) {
  TCaptionParts Parts;
  for (size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] != u'&' || I + 1 == Caption.size()) {
      Parts.Text += Caption[I];
      continue;
    }
    ++I;
    if (Caption[I] != u'&' && Parts.Accelerator < 0) Parts.Accelerator = static_cast<int32_t>(Parts.Text.size());
    Parts.Text += Caption[I];
  }
  return Parts;
}

// The low byte is the key and the high bits are the modifiers, so 0x6053 gives "Ctrl+Shift+S".
// Keys other than digits, letters and F1 to F12 give an empty string, for which MeasureItem
// reserves no room and PaintCaption draws nothing.
std::u16string ShortCutText(uint16_t ShortCut) {
  const uint16_t Key = ShortCut & 0xFF;
  std::u16string Name;
  if ((Key >= u'0' && Key <= u'9') || (Key >= u'A' && Key <= u'Z')) Name = std::u16string(1, char16_t(Key));
  else if (Key >= sys::VK_F1 && Key <= sys::VK_F12)
    Name = u"F" + sys::Utf8ToUtf16(std::to_string(Key - sys::VK_F1 + 1));
  else return {};
  std::u16string Text;
  if (ShortCut & 0x4000) Text += u"Ctrl+";
  if (ShortCut & 0x2000) Text += u"Shift+";
  if (ShortCut & 0x8000) Text += u"Alt+";
  return Text + Name;
}

// --- creating and placing -----------------------------------------------------------------------------------

TQuickPopupMenuWindow::TQuickPopupMenuWindow(TQuickPopupMenu* AMenu, TMenuItem* AItem, int32_t ALevel,
                                             const TQuickMenuProp& Look)
    : TCustomWPForm(nullptr), Menu(AMenu), Item(AItem), Level(ALevel) {
  Prop.Assign(Look);
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  Scaled = false;
  SetBordered(false);
  ControlStyle.Exclude(csCaptureMouse);
  QuickCanvas()->SetMetrics(PopupMetrics ? PopupMetrics : DefaultMetrics);
  // 1 is the start of the opening slide and 0 its end; StepAnimation brings the value down. At
  // lower animation levels the captions are in place from the first paint.
  OpenFade = AnimationLevel > 2 ? 1 : 0;
  // The lower bound of 1 matters: an interval of 0 would make the decay factors 1, and the
  // animations would never settle.
  const double Interval = std::max(1, AnimTickInterval);
  // Each factor is what remains of a value after one tick, chosen so that 1% is left after the
  // named number of milliseconds. With a 10 ms interval Decay750 is about 0.94, and 75 ticks
  // multiply up to 0.01.
  Decay750 = std::pow(0.01, Interval / 750);
  Decay300 = std::pow(0.01, Interval / 300);
  Decay200 = std::pow(0.01, Interval / 200);
  ScrollBar.OnChange = TNotifyEvent::Bind<&TQuickPopupMenuWindow::ScrollBarChange>(this);
  ScrollBar.OnSetKnobWidth = TKnobWidthEvent::Bind<&TQuickPopupMenuWindow::ScrollBarSetKnobWidth>(this);
  OnGesture = TGestureEvent::Bind<&TQuickPopupMenuWindow::FormGesture>(this);
}

// The animation step is bound to this object, so it has to be removed before the object goes.
// Erasing from ChosenFades does nothing for a window that never became a fading copy.
TQuickPopupMenuWindow::~TQuickPopupMenuWindow() {
  RemoveAnimObject(this);
  std::erase(ChosenFades, this);
}

void TQuickPopupMenuWindow::CreateParams(TCreateParams& Params) {
  TCustomWPForm::CreateParams(Params);
  // Both styles are assigned after the inherited call, not merged, so they replace whatever the
  // base class chose.
  Params.Style = sys::WS_POPUP;
  Params.ExStyle = sys::WS_EX_TOOLWINDOW | sys::WS_EX_TOPMOST | sys::WS_EX_WINDOWEDGE | sys::WS_EX_NOACTIVATE;
}

void TQuickPopupMenuWindow::WndProc(TMessage& Message) {
  // The click is still delivered as a mouse message; just the activation is refused, so the host
  // window stays active while its menu is used.
  if (Message.Msg == sys::WM_MOUSEACTIVATE) {
    Message.Result = sys::MA_NOACTIVATE;
    return;
  }
  if (Message.Msg == sys::WM_NCHITTEST && Fading()) {
    Message.Result = sys::HTTRANSPARENT;  // the fading copy lets clicks through to what lies below
    return;
  }
  TCustomWPForm::WndProc(Message);
}

// The order matters: LayOut sets the size that Place needs to align and clamp the window, and both
// are finished before Show, so the window does not appear at a wrong place first.
void TQuickPopupMenuWindow::Open(TPoint At, const TRect* ParentItem) {
  // The monitor is picked by a point just inside the frame, so a frame lying on a monitor's edge
  // does not decide it.
  const TRect WorkArea = WorkAreaAt({At.x + Prop.FrameWidth, At.y + Prop.FrameWidth});
  LayOut(WorkArea);
  Place(At, ParentItem, WorkArea);
  SetColor(Prop.BackColor);
  ScrollBar.Color = static_cast<uint32_t>(Blended(Prop.LineColor, Prop.BackColor, 128));
  ScrollBar.FontColor = static_cast<uint32_t>(Prop.HotBackColor);
  // Current and target alpha start out equal, so the window opens at its final alpha;
  // StepAnimation moves it after SetTargetAlpha has changed the target.
  CurrentAlpha = TargetAlpha = static_cast<float>(Prop.Alpha);
  // StartFadeOut checks this result, because without a registered step nothing would advance the
  // fading copy and release it.
  AnimRegistered = AddAnimStep(AnimStepOf<&TQuickPopupMenuWindow::StepAnimation>(this));
  Show();  // WS_EX_NOACTIVATE keeps the activation where it is
  InvalidatePaintList(this);
  sys::SetWindowPos(Handle(), sys::HWND_TOPMOST, 0, 0, 0, 0, sys::SWP_NOACTIVATE | sys::SWP_NOMOVE | sys::SWP_NOSIZE);
}

void TQuickPopupMenuWindow::Place(TPoint At, const TRect* ParentItem, const TRect& WorkArea) {
  const int W = Width(), H = Height();
  if (ParentItem) {
    // OpenLeft is read and written through a pointer, so a change of side made below is seen by
    // everything that shares the flag.
    const bool ToTheLeft = *Prop.OpenLeft;
    // Beyond the item lies the margin and then the parent's frame, so adding just the margin puts
    // the submenu's frame on top of the parent's frame.
    const int ToRight = ParentItem->right + Prop.Margins.right, ToLeft = ParentItem->left - Prop.Margins.left - W;
    // This lines up the submenu's first item with the parent item: for an item top of 100, a frame
    // of 1 and a margin of 3 the window starts at 96, and its first item is at 96 + 1 + 3 = 100.
    At = {ToTheLeft ? ToLeft : ToRight, ParentItem->top - Prop.FrameWidth - Prop.Margins.top};
  } else {
    if (Menu->PopupAlign == Popup_Left) At.x -= W;
    if (Menu->PopupAlign == Popup_Top) At.y -= H;
    // The point becomes the last pixel column of the window: with X 500 and a width of 200 the
    // left edge is 301 and the columns run from 301 to 500.
    if (Menu->Alignment == paRight) At.x -= W - 1;
    if (Menu->Alignment == paCenter) At.x -= W / 2;
  }
  const TRect& M = MenuWorkAreaMargins;
  const int MinX = WorkArea.left + M.left, MinY = WorkArea.top + M.top;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A window larger than the area is therefore put at its left or top edge.
  const auto Clamp = [&](TPoint P) {
    return TPoint{std::clamp(P.x, MinX, std::max(MinX, WorkArea.right - M.right - W)),
                  std::clamp(P.y, MinY, std::max(MinY, WorkArea.bottom - M.bottom - H))};
  };
  At = Clamp(At);
  if (ParentItem) {
    const int F = Prop.FrameWidth;
    // Clamping may have pushed the submenu over the item it belongs to. The test leaves out the
    // submenu's own frame, since frames are meant to share pixels. On an overlap the side is
    // switched and the position clamped once more; there is no second test, so the side cannot
    // flip back and forth.
    if (Overlaps({At.x + F, At.y + F, At.x + W - F, At.y + H - F}, *ParentItem)) {
      *Prop.OpenLeft = !*Prop.OpenLeft;
      At.x = *Prop.OpenLeft ? ParentItem->left - Prop.Margins.left - W : ParentItem->right + Prop.Margins.right;
      At = Clamp(At);
    }
  }
  SetBounds(At.x, At.y, W, H);
}

// --- layout ----------------------------------------------------------------------------------------------------

TMenuItem* TQuickPopupMenuWindow::ChildAt(int32_t Index) const {
  // The index has to fit both the item's present children and the number laid out, so a child
  // removed while the window is open gives null instead of a read past the end.
  return Index >= 0 && Index < Item->Count() && Index < ItemCount() ? Item->Items(Index) : nullptr;
}

// Widths returned here leave out the gutter, the arrow column and GlyphExtra, which LayOut adds
// per column. ShowGutter and ShowArrows must already be settled, because titled separators are
// measured with them.
void TQuickPopupMenuWindow::MeasureItem(int32_t Index, int32_t& Width, int32_t& Height) {
  const TMenuItem* Child = Item->Items(Index);
  const TMenuInfo& Info = Infos[static_cast<size_t>(Index)];
  const TCaptionParts Parts = SplitCaption(Child->Caption, Info.Flags & qmfNormalCaption);
  // A width of 0 keeps a line from widening its column. The height has the spacing above and
  // below: a thickness of 1 and a spacing of 4 give 9.
  if (Info.SeparatorKind == skPlain) {
    Width = 0;
    Height = Prop.LineThickness + 2 * Prop.LineSpacing;
    return;
  }
  if (Info.SeparatorKind == skTitled) {
    Height = Prop.TitleHeight;
    const int Gutter = ShowGutter ? Prop.GutterWidth : Prop.NoGutterWidth;
    // The gutter is taken off because LayOut adds it to the column again: with TitleIndent 8 and a
    // gutter of 30 this is -14, and adding 30 leaves 16, the indent on both sides.
    const int Indent = Prop.TitleIndent > 0 ? 2 * Prop.TitleIndent - Gutter : Prop.TextIndent;
    // A title that may be shortened asks for no width, so it takes what the other items give it
    // and is cut when drawn.
    Width = (Info.Flags & (qmfStartEllipsis | qmfEndEllipsis))
                ? 0
                : TextWidth(Prop.Fonts[mfTitle], Parts.Text) + 2 * Prop.TextIndent + 1 -
                      (ShowArrows ? Prop.ArrowWidth : Prop.NoArrowWidth) + Indent;
    return;
  }
  Height = Prop.ItemHeight;
  const std::u16string Shortcut = ShortCutText(Child->ShortCut);
  Width = TextWidth(Prop.Fonts[Child->Default ? mfDefault : mfItem], Parts.Text) + 2 * Prop.TextIndent + 1;
  if (!Shortcut.empty()) Width += TextWidth(Prop.Fonts[mfShortcut], Shortcut) + Prop.ShortcutGap;
  // GlyphExtra grows to the widest large glyph met so far, so it is final only after the last item
  // has been measured.
  if (const char16_t Glyph = LargeGlyph(Child))
    Prop.GlyphExtra = std::max(Prop.GlyphExtra, Prop.GlyphOffset + TextWidth(Prop.Fonts[mfLargeGlyphs], {Glyph}));
}

// Works in passes that depend on one another: decide on gutter and arrows, measure the items and
// split them into columns, widen the columns and give them their x positions, then size the window
// and the scroll bar. Item rectangles are in unscrolled window coordinates; ContentRect applies
// the scrolling.
void TQuickPopupMenuWindow::LayOut(const TRect& WorkArea) {
  const TQuickPopupOptions Options = Menu->Options;
  ShowGutter = !Options.Contains(poHideGutter);
  ShowArrows = !Options.Contains(poHideSubArrows);
  const int Count = Item->Count();
  for (int I = 0; I < Count; ++I) {
    const TMenuItem* Child = Item->Items(I);
    // One item with a check mark, a radio state or an image turns the gutter on for the whole
    // window, even against poHideGutter. The arrow column works the same way.
    ShowGutter |= Child->Checked() || Child->RadioItem() || Child->AutoCheck || LowImage(Child) != 0xFFFF;
    ShowArrows |= Child->Count() > 0;
  }
  const int AvailWidth = WorkArea.right - WorkArea.left - 2;
  const int AvailHeight = WorkArea.bottom - WorkArea.top - 1 - 12 - 2 * Prop.FrameWidth;
  const int BarHeight = std::max(1, Round(17 * Prop.MenuScale));
  Infos.assign(static_cast<size_t>(Count), TMenuInfo{});
  Columns.assign(1, TColumnInfo{0, 0, 0});
  std::vector<int> Heights(1, 0);
  bool AllRadio = true;
  int Checked = -1;
  const int Top = Prop.FrameWidth + Prop.Margins.top;
  int Y = Top;
  for (int I = 0; I < Count; ++I) {
    TMenuItem* Child = Item->Items(I);
    TMenuInfo& Info = Infos[static_cast<size_t>(I)];
    Info.Flags = FlagsOf(Child);
    // This changes the menu item itself and is set anew in each layout, so one item can show on
    // the first level of one popup and be hidden as a child in another. It has to come before
    // Visible is read below.
    if (Info.Flags & qmfHideIfChild) Child->Visible = Level == 0;
    Info.SeparatorKind = SplitCaption(Child->Caption, Info.Flags & qmfNormalCaption).SeparatorKind;
    Info.Selectable = Child->Visible && Child->Enabled && Info.SeparatorKind == skNone;
    // A hidden item keeps its all-zero rectangle, by which painting and hit testing skip it, while
    // Infos stays index for index in step with the children.
    if (!Child->Visible) continue;
    if (Child->Default && Info.Selectable) HotItem = I;
    AllRadio &= Child->RadioItem();
    if (Child->RadioItem() && Child->Checked()) Checked = I;
    int W = 0, H = 0;
    MeasureItem(I, W, H);
    const int ColumnHeight = Y - Top + Prop.Margins.top + Prop.Margins.bottom;
    // Room for a scroll bar is always held back, since its need is known only after the columns
    // are made. With 600 available and a bar of 17 the limit is 584, so an item of 20 after 570
    // starts a new column. Requiring Y > Top gives an item taller than the screen a column instead
    // of an empty one before it.
    const bool Full = Y > Top && ColumnHeight + H > AvailHeight - BarHeight + 1;
    if (Y > Top && (Full || Child->Break != mbNone)) {
      // The gap belongs to the column that is ending, so it is set before the new one is added.
      // Paint subtracts the two margins again to get the width of the dividing bar.
      Columns.back().Gap = Prop.Margins.right + (Child->Break == mbBreak ? Prop.FrameWidth : Prop.WrapGap) +
                           Prop.Margins.left;
      Columns.push_back({I, 0, 0});
      Heights.push_back(0);
      Y = Top;
    }
    Info.Column = static_cast<int32_t>(Columns.size()) - 1;
    Info.Rect = {0, Y, W, Y + H};
    Columns.back().Width = std::max(Columns.back().Width, W);
    Heights.back() += H;
    Y += H;
  }
  // When all visible items are radio items, the checked one takes precedence over a default item
  // as the initial hot item.
  if (AllRadio && Checked >= 0) HotItem = Checked;
  // Columns widen by the gutter, the arrows and the large glyphs; items span their column.
  int X = Prop.FrameWidth + Prop.Margins.left, Widest = 0;
  std::vector<int> Lefts;
  for (TColumnInfo& Column : Columns) {
    Column.Width += (ShowGutter ? Prop.GutterWidth : Prop.NoGutterWidth) +
                    (ShowArrows ? Prop.ArrowWidth : Prop.NoArrowWidth) + Prop.GlyphExtra;
    Lefts.push_back(X);
    X += Column.Width + Column.Gap;
    Widest = std::max(Widest, Column.Width);
  }
  TotalWidth = X + Prop.Margins.right + Prop.FrameWidth;
  // The shortfall goes to the last column, so the left edges already computed stay valid: a
  // minimum of 120 against 100 makes that column 20 wider.
  if (TotalWidth < Prop.MinWidth) {
    Columns.back().Width += Prop.MinWidth - TotalWidth;
    TotalWidth = Prop.MinWidth;
  }
  for (TMenuInfo& Info : Infos) {
    if (Info.Rect.bottom == 0) continue;
    const TColumnInfo& Column = Columns[static_cast<size_t>(Info.Column)];
    Info.Rect.left = Lefts[static_cast<size_t>(Info.Column)];
    Info.Rect.right = Info.Rect.left + Column.Width;
  }
  const int Height = 2 * Prop.FrameWidth + Prop.Margins.top + Prop.Margins.bottom +
                     *std::max_element(Heights.begin(), Heights.end());
  const bool Single = Options.Contains(poSingleColumn);
  const int Width = Single ? Widest + 2 * Prop.FrameWidth + Prop.Margins.left + Prop.Margins.right
                           : std::min(TotalWidth, AvailWidth);
  // A bar needs at least two columns; a single column that is too wide is limited to the available
  // width without one.
  ScrollBarHeight = Columns.size() > 1 && (Width < TotalWidth || Single) ? BarHeight : 0;
  // Top is qualified because the local constant of that name hides the method. The position is
  // kept here and set later by Place.
  SetBounds(Left(), TControl::Top(), Width, Height + (ScrollBarHeight ? ScrollBarHeight - 1 : 0));
  SetUpScrollBar(BarHeight);
}

// Along the bottom inside the frame; while it shows, a horizontal pan scrolls it.
void TQuickPopupMenuWindow::SetUpScrollBar(int32_t BarHeight) {
  ScrollBar.Visible = ScrollBarHeight > 0;
  const int F = Prop.FrameWidth;
  // Uses the window's present size, so LayOut must have called SetBounds first.
  ScrollBar.Bounds = {F, Height() - F - BarHeight, Width() - F, Height() - F};
  ScrollBar.ArrowsWidth = std::max(1, Round(23 * Prop.MenuScale));
  ScrollBar.LineSize = 50;
  ScrollBar.PageSize = 4 * ScrollBar.LineSize;
  // The range is the part that does not fit: a content width of 900 in a window of 600 scrolls
  // from 0 to 300.
  ScrollBar.SetRange(0, ScrollBar.Visible ? TotalWidth - Width() : 0);
  Touch().SetInteractiveGestureOptions({igoPanSingleFingerHorizontal, igoPanInertia});
  Touch().SetInteractiveGestures(ScrollBar.Visible ? TInteractiveGestures{igPan} : TInteractiveGestures{});
}

// ScrollOffset follows the scroll bar here, whatever moved the bar. Deeper windows are closed
// because they were placed beside an item that now moves away. A change of 0 returns early so that
// it does not close them.
void TQuickPopupMenuWindow::ScrollBarChange(TObject*) {
  const int32_t DX = ScrollBar.Position() - ScrollOffset;
  if (DX == 0) return;
  if (Menu) Menu->CloseDeeper(this);
  ScrollOffset += DX;
  Invalidate();
}

void TQuickPopupMenuWindow::ScrollBarSetKnobWidth(TObject*, int32_t Length, int32_t& Width) {
  Width = KnobWidthFor(Length);
}

// A pan's first event remembers where it began; the later ones follow the pointer, gliding once the
// gesture runs on by its inertia.
void TQuickPopupMenuWindow::FormGesture(TObject*, const TGestureEventInfo& EventInfo, bool& Handled) {
  if (EventInfo.GestureID != igiPan || !Scrolls()) return;
  Handled = true;
  if (EventInfo.Flags.Contains(gfBegin)) {
    // Storing position plus pointer x makes the content stick to the finger: begun at position 100
    // and x 300 this is 400, and at x 250 the bar goes to 150.
    PanStart = ScrollBar.Position() + EventInfo.Location.x;
    return;
  }
  ScrollBar.MoveTo(PanStart - EventInfo.Location.x, EventInfo.Flags.Contains(gfInertia));
}

// --- hit testing and the hot item -----------------------------------------------------------------------------

TRect TQuickPopupMenuWindow::ContentRect(int32_t Index) const {
  TRect R = Infos[static_cast<size_t>(Index)].Rect;
  sys::OffsetRect(&R, -ScrollOffset, 0);
  return R;
}

// Separators and disabled items are returned too, so a caller that wants a choosable item has to
// check Selectable. The strip with the scroll bar and the bottom frame belongs to no item.
int32_t TQuickPopupMenuWindow::ItemAt(TPoint Client) const {
  if (Client.y >= Height() - Prop.FrameWidth - ScrollBarHeight) return -1;
  for (int32_t I = 0; I < ItemCount(); ++I) {
    const TRect R = ContentRect(I);
    if (R.bottom > R.top && sys::PtInRect(&R, Client)) return I;
  }
  return -1;
}

TRect TQuickPopupMenuWindow::ItemScreenRect(int32_t Index) const {
  TRect R = ContentRect(Index);
  sys::OffsetRect(&R, Left(), Top());
  return R;
}

// Walks round the items with wrap-around; Step is meant to be 1 or -1. With 5 items, going back
// from 0 gives (-1 % 5 + 5) % 5 = 4. The last index tried is From itself, so a lone selectable
// item is found again. An empty menu gives -1 without a division by zero.
int32_t TQuickPopupMenuWindow::NextSelectable(int32_t From, int32_t Step) const {
  const int32_t Count = ItemCount();
  // Starting just outside the range makes the first index tried 0 when going forward and Count - 1
  // when going back.
  if (From < 0) From = Step > 0 ? -1 : Count;
  for (int32_t N = 1; N <= Count; ++N) {
    const int32_t I = ((From + N * Step) % Count + Count) % Count;
    if (Infos[static_cast<size_t>(I)].Selectable) return I;
  }
  return -1;
}

// Finds the selectable item in the neighbouring column, with wrap-around, whose top is closest to
// that of From: from a top of 60, an item at 65 beats one at 40. On a tie the earlier item wins.
// The result is -1 with fewer than two columns or nothing selectable there.
int32_t TQuickPopupMenuWindow::ColumnStep(int32_t From, int32_t Direction) const {
  const int32_t Count = static_cast<int32_t>(Columns.size());
  if (Count < 2) return -1;
  const int32_t Column = From >= 0 ? Infos[static_cast<size_t>(From)].Column : 0;
  const int32_t Y = From >= 0 ? Infos[static_cast<size_t>(From)].Rect.top : 0;
  const int32_t Target = ((Column + Direction) % Count + Count) % Count;
  int32_t Best = -1, BestDistance = 0;
  for (int32_t I = 0; I < ItemCount(); ++I) {
    const TMenuInfo& Info = Infos[static_cast<size_t>(I)];
    if (Info.Column != Target || !Info.Selectable) continue;
    const int32_t Distance = std::abs(Info.Rect.top - Y);
    if (Best < 0 || Distance < BestDistance) Best = I, BestDistance = Distance;
  }
  return Best;
}

void TQuickPopupMenuWindow::ScrollBy(int32_t DX) { ScrollBar.MoveTo(ScrollOffset + DX, false); }

void TQuickPopupMenuWindow::InvalidateItem(int32_t Index) {
  // Accepting -1 and indexes out of range lets SelectItem pass the old and new item without
  // checking them.
  if (Index < 0 || Index >= ItemCount() || !HandleAllocated()) return;
  const TRect R = ContentRect(Index);
  sys::InvalidateRect(Handle(), &R, false);
}

// An index past the end counts as -1, which clears the selection. The item that loses the
// highlight is also queued with Animate, so that StepItem can let its hover value run out.
void TQuickPopupMenuWindow::SelectItem(int32_t Index, bool Scroll, bool Activate) {
  if (Index >= ItemCount()) Index = -1;
  const bool Changed = Index != HotItem;
  InvalidateItem(HotItem);
  InvalidateItem(Index);
  if (Changed) Animate(HotItem, false);
  HotItem = Index;
  if (Scroll && Index >= 0) {
    const TRect R = Infos[static_cast<size_t>(Index)].Rect;
    const int Inner = Width() - Prop.FrameWidth - Prop.Margins.right;
    // Scrolls just far enough to show the item. The left edge is tested first, so a column wider
    // than the window is shown from its beginning.
    if (R.left - ScrollOffset < Prop.FrameWidth + Prop.Margins.left)
      ScrollBy(R.left - Prop.FrameWidth - Prop.Margins.left - ScrollOffset);
    else if (R.right - ScrollOffset > Inner)
      ScrollBy(R.right - Inner - ScrollOffset);
  }
  if (Activate) Menu->ActiveWindow = this;
  // Draws the invalidated items at once, before ItemSelected and the hint code run.
  if (HandleAllocated()) sys::UpdateWindow(Handle());
  Menu->ItemSelected(this, Index);
  if (Index >= 0) Animate(Index, false);
  const TMenuItem* Hot = ChildAt(Index);
  const std::u16string LongHint = Hot ? GetLongHint(Hot->Hint) : std::u16string();
  if (Changed && Visible() && Application && LongHint != Hint()) Application->SetHint(LongHint);
  SetHint(LongHint);
}

// --- painting ------------------------------------------------------------------------------------------------------

void TQuickPopupMenuWindow::Paint() {
  TDIB* Bitmap = QuickCanvas()->DIB;
  if (!Bitmap) return;
  // This has to come first: a fading copy no longer has an Item, Infos or Columns for the code
  // below to use.
  if (Fading()) return FadeBitmap->DrawTo(Bitmap, FadeRect.left, FadeRect.top, FadeBitmap->BoundsRect());
  const int W = Width(), H = Height(), F = Prop.FrameWidth;
  Bitmap->FrameRoundRect({0, 0, W, H}, 0, F, Pixel(Prop.FrameColor), 256, false, false, false, false);
  Bitmap->FillRect({F, F, W - F, H - F - ScrollBarHeight}, Pixel(Prop.BackColor), 256);
  for (size_t C = 0; C + 1 < Columns.size(); ++C) {
    const TColumnInfo& Column = Columns[C];
    const TRect First = ContentRect(Columns[C + 1].FirstItem);
    // Gives back the frame width or WrapGap that LayOut put in the gap: a gap of 9 with margins of
    // 4 and 4 leaves a bar of 1.
    const int Bar = Column.Gap - Prop.Margins.left - Prop.Margins.right;
    Bitmap->FillRect({First.left - Prop.Margins.left - Bar, F, First.left - Prop.Margins.left, H - F - ScrollBarHeight},
                     Pixel(Prop.FrameColor), 256);
  }
  const TRect Clip = Bitmap->GetClipRect();
  // Scrolled columns may reach past the inner area; the clip keeps them off the frame and the
  // scroll bar. The old clip is restored before the scroll bar is painted.
  Bitmap->IntersectClip({F, F, W - F, H - F - ScrollBarHeight}, 0);
  for (int32_t I = 0; I < ItemCount(); ++I) {
    const TRect R = ContentRect(I);
    if (R.bottom > R.top && Bitmap->ClipIntersects(R)) PaintItem(*Bitmap, I);
  }
  Bitmap->SetClipRect(Clip, 0);
  ScrollBar.Paint(*Bitmap);
  if (CurrentAlpha < 255) Bitmap->ScaleColors({0, 0, W, H}, CurrentAlpha / 255.0);
}

// Draws in window coordinates into whichever bitmap it is given, as both Paint and RenderItem use
// it.
void TQuickPopupMenuWindow::PaintItem(TDIB& Bitmap, int32_t Index) {
  const TMenuItem* Child = Item->Items(Index);
  const TMenuInfo& Info = Infos[static_cast<size_t>(Index)];
  const TRect R = ContentRect(Index);
  TColor Text = Prop.TextColor, Back = Prop.BackColor;
  if (Index == HotItem && Info.Selectable) {
    Text = Prop.HotTextColor;
    Back = Prop.HotBackColor;
    // HoverValue runs from 0 to 1.75 * MenuScale, which takes the blend weight from 176 to 256;
    // halfway it is 216.
    if (AnimationLevel > 2)
      Back = Blended(Prop.HotBackColor, Prop.BackColor,
                     std::min(256, 176 + Round(Info.HoverValue * 80 / (Prop.MenuScale * 1.75))));
  } else if (!Child->Enabled) {
    Text = Prop.DisabledTextColor;
  }
  if (Info.SeparatorKind == skTitled) Text = Prop.TitleTextColor, Back = Prop.LineColor;
  if (Back != Prop.BackColor) Bitmap.FillRect(R, Pixel(Back), 256);
  if (Info.SeparatorKind == skPlain) {
    const int Y = R.top + Prop.LineSpacing;
    Bitmap.FillRect({R.left, Y, R.right, Y + Prop.LineThickness}, Pixel(Prop.LineColor), 256);
    return;
  }
  if (Info.SeparatorKind == skTitled) {
    const uint32_t Flags = qtfSingleLineVCenter | ((Info.Flags & qmfEndEllipsis) ? uint32_t(qtfEndEllipsis) : 0u) |
                           ((Info.Flags & qmfStartEllipsis) ? uint32_t(qtfPathEllipsis) : 0u);
    TFloatBox Box{double(R.left + Prop.TitleIndent), double(R.top), double(R.right - Prop.TitleIndent),
                  double(R.bottom)};
    Bitmap.DrawText(Prop.Fonts[mfTitle], SplitCaption(Child->Caption, false).Text, 256, Pixel(Text), Flags,
                    Box);
    return;
  }
  // The opening slide: items further down arrive later.
  double G = OpenFade * 0.4 * std::pow(4.0 * (Info.Rect.bottom) / std::max<double>(Height(), 256 * Prop.MenuScale), 2);
  // G is 0 for a caption in place and 1 for one not visible yet. In a window 400 high at scale 1
  // with OpenFade 1, an item ending at 100 has G 0.4 and opacity 98, while one ending at 200 is
  // limited to 1 and opacity 0.
  G = std::clamp(G, 0.0, 1.0);
  const int Opacity = Round((1 - G) * (1 - G) * 272);
  TRect Slid = R;
  // The caption alone slides, by about 3 pixels at G 0.4 and scale 1; the highlight, gutter and
  // arrow stay at R.
  sys::OffsetRect(&Slid, -Round(std::sqrt(G) * 5 * Prop.MenuScale), 0);
  PaintCaption(Bitmap, Index, Slid, Pixel(Text), std::min(Opacity, 272));
  if (ShowGutter) PaintGutter(Bitmap, Index, R, Pixel(Text));
  if (ShowArrows && Child->Count() > 0) {
    // The arrow rests 3 scaled pixels from the edge. As FlashValue falls from 1 to 0 the shift
    // goes 3, 0, 3, so the arrow moves to the edge and back once.
    const int Shift = Round(std::fabs(Info.FlashValue * 6 - 3) * Prop.MenuScale);
    const TRect Arrow = {R.right - Prop.ArrowWidth - Shift, R.top, R.right - Shift, R.bottom};
    PaintGlyph(Bitmap, mfLargeGlyphs, GlyphOf(gkArrow), Arrow, Pixel(Text), 256);
  }
}

// The indents and fonts used here have to match those in MeasureItem, or captions and shortcuts
// would no longer fit the measured width.
void TQuickPopupMenuWindow::PaintCaption(TDIB& Bitmap, int32_t Index, const TRect& R, uint32_t Color, int Opacity) {
  const TMenuItem* Child = Item->Items(Index);
  const uint16_t Flags = Infos[static_cast<size_t>(Index)].Flags;
  const int Gutter = ShowGutter ? Prop.GutterWidth : Prop.NoGutterWidth;
  const int Arrow = ShowArrows ? Prop.ArrowWidth : Prop.NoArrowWidth;
  int X = R.left + Gutter + Prop.TextIndent;
  if (const char16_t Glyph = LargeGlyph(Child)) {
    PaintGlyph(Bitmap, mfLargeGlyphs, Glyph, {X, R.top, X + Prop.GlyphExtra - Prop.GlyphOffset, R.bottom}, Color,
               Opacity);
  }
  // Added for items without a glyph as well, so that all captions begin at the same x.
  X += Prop.GlyphExtra;
  TQuickFont* Font = Prop.Fonts[Child->Default ? mfDefault : mfItem];
  const TCaptionParts Parts = SplitCaption(Child->Caption, Flags & qmfNormalCaption);
  TFloatBox Box{double(X), double(R.top), double(R.right - Arrow - Prop.TextIndent), double(R.bottom)};
  Bitmap.DrawText(Font, Parts.Text, Opacity, Color, qtfSingleLineVCenter, Box);
  if (Parts.Accelerator >= 0) {
    // The underline runs from the width of the text before the letter to the width including it:
    // for "Save As" with accelerator 5, from the end of "Save " to the end of "Save A".
    const int From = X + TextWidth(Font, Parts.Text.substr(0, static_cast<size_t>(Parts.Accelerator)));
    const int To = X + TextWidth(Font, Parts.Text.substr(0, static_cast<size_t>(Parts.Accelerator) + 1));
    const int Y = (R.top + R.bottom + Round(Font->TextHeightF())) / 2 + 1;
    Bitmap.FillRect({From, Y, To, Y + std::max(1, Round(Prop.MenuScale))}, Color, Opacity * 3 / 4);
  }
  const std::u16string Shortcut = ShortCutText(Child->ShortCut);
  if (Shortcut.empty()) return;
  TFloatBox Right{double(X), double(R.top), double(R.right - Arrow - Prop.TextIndent), double(R.bottom)};
  Bitmap.DrawText(Prop.Fonts[mfShortcut], Shortcut, Opacity * 188 / 256, Color, qtfSingleLineVCenter | 1, Right);
}

// The first match wins: drag handle, small glyph, radio mark, check mark, the unchecked box of an
// AutoCheck item, and last a built-in kind.
void TQuickPopupMenuWindow::PaintGutter(TDIB& Bitmap, int32_t Index, const TRect& R, uint32_t Color) {
  const TMenuItem* Child = Item->Items(Index);
  const TRect Box = {R.left, R.top, R.left + Prop.GutterWidth, R.bottom};
  const auto Large = [&](int Kind, int Opacity) {
    PaintGlyph(Bitmap, mfLargeGlyphs, GlyphOf(Kind), Box, Color, Opacity);
  };
  if (Infos[static_cast<size_t>(Index)].Flags & qmfDraggable) return Large(gkDragHandle, 256);
  if (Child->ImageIndex >= 0) {
    const int Opacity = Child->AutoCheck && !Child->Checked() ? 112 : 256;
    return PaintGlyph(Bitmap, mfSmallGlyphs, static_cast<char16_t>(LowImage(Child)), Box, Color, Opacity);
  }
  if (Child->RadioItem()) {
    if (Child->Enabled || Child->Checked()) Large(gkRadio, 72);
    if (Child->Checked()) Large(gkRadioDot, 256);
    return;
  }
  if (Child->Checked()) return Large(gkCheck, 256);
  if (Child->AutoCheck) {
    if (Child->Enabled) Large(gkUnchecked, 72);
    return;
  }
  // Reached with a negative ImageIndex, whose low word may still name a built-in kind: 0xFFFF0003
  // draws kind 3, while -1 has the low word 0xFFFF and draws nothing.
  if (LowImage(Child) <= 12) Large(static_cast<int>(LowImage(Child)), 256);
}

void TQuickPopupMenuWindow::PaintGlyph(TDIB& Bitmap, int Font, char16_t Glyph, const TRect& Box, uint32_t Color,
                                       int Opacity) {
  TFloatBox F{double(Box.left), double(Box.top), double(Box.right), double(Box.bottom)};
  Bitmap.DrawText(Prop.Fonts[Font], std::u16string(1, Glyph), Opacity, Color, qtfSingleLineVCenter | 2, F);
}

// --- animation -----------------------------------------------------------------------------------------------------

void TQuickPopupMenuWindow::Animate(int32_t Index, bool Flash) {
  if (Index < 0 || Index >= ItemCount() || AnimationLevel <= 1) return;
  if (Flash) Infos[static_cast<size_t>(Index)].FlashValue = 1;
  // An index is listed once; a duplicate would be stepped twice per tick and run at double speed.
  if (std::find(Animated.begin(), Animated.end(), Index) == Animated.end()) Animated.push_back(Index);
}

void TQuickPopupMenuWindow::SetTargetAlpha(int32_t Alpha) {
  TargetAlpha = static_cast<float>(Alpha);
  // With PopupTranslucency at 2 just the target changes here, and StepAnimation moves CurrentAlpha
  // towards it; otherwise the alpha jumps.
  if (PopupTranslucency == 2 || CurrentAlpha == TargetAlpha) return;
  CurrentAlpha = TargetAlpha;
  Invalidate();
}

// True while the item still moves.
bool TQuickPopupMenuWindow::StepItem(int32_t Index) {
  TMenuInfo& Info = Infos[static_cast<size_t>(Index)];
  const TMenuItem* Child = ChildAt(Index);
  if (!Child) return false;
  // Late frames are made up for by raising the decay to the number of ticks due, so the animation
  // keeps its duration when the timer lags.
  const int Ticks = std::max(1, CurrentSharedAnimTimer() ? CurrentSharedAnimTimer()->FramesDue() : 1);
  Info.FlashValue *= static_cast<float>(std::pow(Decay750, Ticks));
  // An exponential decay never reaches 0 by itself; without this cut-off the item would stay in
  // Animated.
  if (Info.FlashValue < 1.0f / 1024) Info.FlashValue = 0;
  const float Target = Index == HotItem && Child->Enabled ? 1.75f * Prop.MenuScale : 0;
  const double Decay = Target > 0 ? Decay750 : Decay300;
  // The distance to the target shrinks, not the value: going from 0 to 1.75, 1% of the way is left
  // after 750 ms, which is about 1.73. Leaving an item uses the faster Decay300.
  Info.HoverValue = Target + (Info.HoverValue - Target) * static_cast<float>(std::pow(Decay, Ticks));
  if (std::fabs(Info.HoverValue - Target) < 1.0f / 1024) Info.HoverValue = Target;
  InvalidateItem(Index);
  return Info.FlashValue != 0 || Info.HoverValue != Target;
}

void TQuickPopupMenuWindow::StepAnimation() {
  // StepFade may release this window, so nothing may run after it here.
  if (Fading()) return StepFade();
  // The predicate does the work as well: it is applied once to each listed item, moves it by one
  // step and drops it when it has settled.
  std::erase_if(Animated, [this](int32_t Index) { return !StepItem(Index); });
  const int Ticks = std::max(1, CurrentSharedAnimTimer() ? CurrentSharedAnimTimer()->FramesDue() : 1);
  if (OpenFade > 0) {
    OpenFade *= static_cast<float>(std::pow(Decay200, Ticks));
    if (OpenFade < 1.0f / 65536) OpenFade = 0;
    Invalidate();
  }
  if (CurrentAlpha == TargetAlpha) return;
  const double T = TargetAlpha > CurrentAlpha ? AlphaFadeInMs : AlphaFadeOutMs;
  const double Rate = 1 - std::pow(0.01, std::max(1, AnimTickInterval) / T);
  // The min prevents overshooting: with a 10 ms interval and a duration of 200 ms the rate is
  // about 0.21, so 5 ticks at once would give 1.03.
  CurrentAlpha += static_cast<float>((TargetAlpha - CurrentAlpha) * std::min(1.0, Ticks * Rate));
  if (std::fabs(CurrentAlpha - TargetAlpha) < 0.5f) CurrentAlpha = TargetAlpha;
  Invalidate();
}

// --- the fading copy of a chosen item -------------------------------------------------------------------

std::unique_ptr<TDIB> TQuickPopupMenuWindow::RenderItem(int32_t Index) {
  const TRect R = ContentRect(Index);
  auto Bitmap = std::make_unique<TDIB>(R.right - R.left, R.bottom - R.top, 32, true);
  Bitmap->FillRect(Bitmap->BoundsRect(), Pixel(Prop.BackColor), 256);
  // Shifting the origin makes the item's window coordinates land at the bitmap's top left corner.
  // It is shifted back at the end, because the finished bitmap is later drawn from its own bounds.
  Bitmap->MoveOrigin(-R.left, -R.top, 1);
  Bitmap->SetClipRect(R, 1);
  PaintItem(*Bitmap, Index);
  Bitmap->MoveOrigin(R.left, R.top, 1);
  return Bitmap;
}

// Turns this window into the fading copy. On false nothing has been changed and the caller still
// has an ordinary window; on true the window lives on by itself until StepFade releases it or
// EndChosenItemFades deletes it.
bool TQuickPopupMenuWindow::StartFadeOut(int32_t Index) {
  sys::BOOL Composed = false;
  if (AnimationLevel <= 0 || !AnimRegistered || !HandleAllocated() || Index < 0 || Index >= ItemCount() ||
      (Infos[static_cast<size_t>(Index)].Flags & qmfNoAnim) || sys::DwmIsCompositionEnabled(&Composed) != 0 ||
      !Composed)
    return false;
  FadeRect = ContentRect(Index);
  if (sys::IsRectEmpty(&FadeRect)) return false;
  FadeBitmap = RenderItem(Index);
  // The menu and its items may go before the fade ends: the copy keeps nothing of them.
  Menu = nullptr;
  Item = nullptr;
  Infos.clear();
  Animated.clear();
  Columns.clear();
  HotItem = -1;
  FadeTicks = 0;
  ChosenFades.push_back(this);
  const sys::HWND H = Handle();
  // The transparent style on a layered window lets the mouse through to windows of other threads
  // too, which HTTRANSPARENT alone does not.
  sys::SetWindowLongPtr(H, sys::GWL_EXSTYLE, sys::GetWindowLongPtr(H, sys::GWL_EXSTYLE) | sys::WS_EX_LAYERED |
                                                 sys::WS_EX_TRANSPARENT);
  sys::SetLayeredWindowAttributes(H, 0, 255, sys::LWA_ALPHA);
  // The window keeps its size and place and is cut down to the item, so the copy stays exactly
  // where the item was. The system owns the region after a successful call, so it is not deleted
  // here.
  sys::SetWindowRgn(H, sys::CreateRectRgnIndirect(&FadeRect), true);
  return true;
}

// From 255 to 0 over ChosenFadeMs; the alpha changes on every second tick at most.
void TQuickPopupMenuWindow::StepFade() {
  FadeTicks += std::max(1, CurrentSharedAnimTimer() ? CurrentSharedAnimTimer()->FramesDue() : 1);
  const double T = double(FadeTicks) * std::max(1, AnimTickInterval);
  // The curve drops steeply at first: at the start it gives (5001 - 1) * 255 / 5000 = 255, halfway
  // about 4, and at ChosenFadeMs 0. Past the end it is negative, which the next test also catches.
  const int32_t Alpha = Round((std::pow(5001.0, 1 - T / ChosenFadeMs) - 1) * 255 / 5000);
  if (Alpha <= 0) {
    // The step is removed before the release, and the function returns at once because the object
    // may be gone afterwards.
    RemoveAnimObject(this);
    return Release();
  }
  if (FadeTicks % 2 == 0 && HandleAllocated())
    sys::SetLayeredWindowAttributes(Handle(), 0, static_cast<sys::BYTE>(Alpha), sys::LWA_ALPHA);
}

// Each delete runs the destructor, which takes the window out of ChosenFades, so the list shrinks
// until the loop ends. An iterator over the list would be invalidated by that.
void EndChosenItemFades() {
  while (!ChosenFades.empty()) delete ChosenFades.back();
}
