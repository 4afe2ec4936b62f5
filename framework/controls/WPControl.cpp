/*
 * Gives panels and forms a tiled wallpaper or plain face, a window frame of their own, and
 * keyboard and wheel routing suited to a window embedded in a host. Border changes feed a tiling
 * record, which TileWallpaper reads both for client painting and for the frame, so the picture
 * runs on unbroken from one to the other. The forms keep size limits and frame thicknesses, from
 * which hit testing, client size and snapping are worked out. Wheel turns go down to the control
 * under the pointer and come back if unused, while unused keys are offered to the form's handlers
 * or the parent window. The constructors trigger class registration, which runs once.
 */
#include "WPControl.h"

#include <algorithm>

#include "AllTools.h"
#include "DIBmpFiles.h"
#include "Input.h"
#include "Menus.h"
#include "Painting.h"
#include "TypeInfo.h"

// Sections: 1 helpers; 2 wallpaper tiling; 3 TWPControl; 4 TWPControlForm; 5 TCustomWPForm;
// 6 TPluginSupportForm; 7 the re-parenting protocol; 8 registration.

// --- 1 helpers ----------------------------------------------------------------------------------------------

namespace {

// The result holds four thicknesses, not a rectangle: right and bottom are widths taken from the
// far edges, not coordinates.
TRect SidesOf(const TPadding& Sides) { return Rect(Sides.Left(), Sides.Top(), Sides.Right(), Sides.Bottom()); }

bool AnySide(const TRect& Sides) { return Sides.left || Sides.top || Sides.right || Sides.bottom; }

// The control's colour as an opaque pixel.
uint32_t FacePixel(const TControl& Control) { return ColorToOpaquePixel(ColorToRGB(Control.Color())); }

// Makes the system ask for the frame anew (WM_NCCALCSIZE) and repaint it.
void RefreshWindowFrame(sys::HWND Window, sys::UINT ExtraFlags) {
  // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; SWP_FRAMECHANGED
  // is what forces the new calculation even though the size stays the same.
  sys::SetWindowPos(Window, nullptr, 0, 0, 0, 0,
                    sys::SWP_NOSIZE | sys::SWP_NOMOVE | sys::SWP_NOZORDER | sys::SWP_NOACTIVATE |
                        sys::SWP_FRAMECHANGED | ExtraFlags);
}

// The product is formed in 64 bits, so a large Value times M cannot overflow before the division.
// The quotient is cut towards zero: 13 scaled by 3/2 gives 19. D must not be zero.
int ScaledBy(int Value, int M, int D) { return static_cast<int>(int64_t{Value} * M / D); }

TRect ScaledBy(const TRect& R, int M, int D) {
  return Rect(ScaledBy(R.left, M, D), ScaledBy(R.top, M, D), ScaledBy(R.right, M, D), ScaledBy(R.bottom, M, D));
}

// Shrinks the proposed client rectangle of WM_NCCALCSIZE by Sides.
void ShrinkClient(const TMessage& Message, const TRect& Sides) {
  // With a nonzero WParam the message carries a structure whose first rectangle is the proposed
  // window; otherwise LParam points to that rectangle alone. Either way it is changed in place.
  sys::RECT& R = Message.WParam ? reinterpret_cast<sys::NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                : *reinterpret_cast<sys::RECT*>(Message.LParam);
  R.left += Sides.left;
  R.top += Sides.top;
  // The right edge never passes the left one. A window 10 wide with sides of 8 and 8 gets left 8
  // and right max(8, 2) = 8, an empty client rather than an inverted one.
  R.right = std::max(R.left, R.right - Sides.right);
  R.bottom = std::max(R.top, R.bottom - Sides.bottom);
}

// The windowed control of From's subtree under the screen point, or the windowless one there; From itself
// when no child lies there.
TControl* ControlAtScreen(TWinControl& From, TPoint Screen) {
  TControl* Found = &From;
  // Goes down one level per turn, converting the screen point anew for each parent. It ends where
  // no child lies under the point, or at a windowless control, for which the cast yields null.
  for (TWinControl* Parent = &From; Parent;) {
    TControl* Child = Parent->ControlAtPos(Parent->ScreenToClient(Screen), false, true);
    if (!Child) break;
    Found = Child;
    Parent = dynamic_cast<TWinControl*>(Child);
  }
  return Found;
}

// CM_MOUSEWHEEL of the panel and the editor form: the turn goes to the control under the pointer, else to
// Owner's own wheel handling; while any window holds the mouse, it is dropped. Always marked handled.
void RouteMouseWheel(TWinControl& Owner, TMessage& Message) {
  // csPanning marks a turn already being handed down. If the target passes the message back up to
  // Owner, this test returns it unhandled instead of sending it down again in an endless loop.
  if (Message.Result || Owner.ControlState.Contains(csPanning)) return;
  const TMessage Turn = Message;
  Message.Result = 1;
  // The result is already set at this point, so a turn dropped because of capture still counts as
  // handled and does not travel further.
  if (sys::GetCapture()) return;
  const TPoint Screen = Point(sys::GET_X_LPARAM(Turn.LParam), sys::GET_Y_LPARAM(Turn.LParam));
  sys::LRESULT Handled = 0;
  TControl* Target = ControlAtScreen(Owner, Screen);
  if (Target != &Owner) {
    Owner.ControlState.Include(csPanning);
    Handled = Target->Perform(CM_MOUSEWHEEL, Turn.WParam, Turn.LParam);
    Owner.ControlState.Exclude(csPanning);
  }
  // Also reached when the pointer is over Owner itself, as Handled is then still 0. The cast to a
  // signed 16-bit value keeps the direction: a high word of 0xFF88 becomes -120.
  if (!Handled)
    Owner.DoMouseWheel(KeysToShiftState(sys::LOWORD(Turn.WParam)), static_cast<int16_t>(sys::HIWORD(Turn.WParam)),
                       Screen);
}

// CN_KEYDOWN and CN_KEYUP still unhandled after the platform are offered to KeyHandler (Key, Shift, Down);
// the message is handled when it uses the key up.
template <typename F>
void OfferReflectedKey(TMessage& Message, F KeyHandler) {
  if (Message.Result || (Message.Msg != CN_KEYDOWN && Message.Msg != CN_KEYUP)) return;
  // KeyHandler takes Key by reference and reports that it used the key by setting it to 0, so the
  // local copy is what gets tested afterwards.
  auto Key = static_cast<sys::WORD>(Message.WParam);
  KeyHandler(Key, KeyDataToShiftState(Message.LParam), Message.Msg == CN_KEYDOWN);
  if (Key == 0) Message.Result = 1;
}

bool IsKeyMessage(sys::UINT Msg) {
  return Msg == sys::WM_KEYDOWN || Msg == sys::WM_KEYUP || Msg == sys::WM_SYSKEYDOWN || Msg == sys::WM_SYSKEYUP;
}

}  // namespace

// --- 2 wallpaper tiling ---------------------------------------------------------------------------------------

namespace {

// The bands of one axis: the first from -Origin, the middle ones repeated from Lead while the trailing
// strip still fits, then the trailing strip. Draw(position, source, size); nothing starts at or past Stop.
template <typename F>
void ForEachBand(int Extent, int BitmapSize, int Lead, int Trail, int Origin, int Stop, F Draw) {
  // Extent 100, BitmapSize 40, Lead and Trail 10, Origin 0: the first band draws source 0 to 30 at
  // 0, the middle 20 pixels are repeated at 30, 50 and 70, and the trailing 10 pixels land at 90,
  // ending exactly at 100.
  int Position = 0;
  // Origin is zero or negative here, so adding it shortens the first band by the part that is
  // skipped. With a 40 pixel bitmap, Trail 10 and Origin -5 the band is 25 long and starts at
  // source 5.
  const int First = std::min(Extent, BitmapSize + Origin) - Trail;
  if (First > 0) {
    Draw(Position, -Origin, First);
    Position += First;
  }
  // Zero or less when the two fixed strips use up the bitmap. The loop must then be skipped, since
  // Position would not advance.
  const int Middle = BitmapSize - Trail - Lead;
  while (Middle > 0 && Position < Extent - Trail && Position < Stop) {
    // The last repeat is cut short so that the trailing strip still fits into Extent.
    const int Size = std::min(Extent - Trail - Position, Middle);
    Draw(Position, Lead, Size);
    Position += Size;
  }
  if (Trail > 0 && Position < Stop) Draw(Position, BitmapSize - Trail, Trail);
}

// The wallpaper tiled over Width x Height of a fresh bitmap, for drawing into a device context.
std::unique_ptr<TDIB> TiledCopy(const TWallpaperTiling& Tiling, int Width, int Height) {
  auto Copy = std::make_unique<TDIB>(Width, Height, 32, false);
  TileWallpaper(Tiling, *Copy, Width, Height);
  return Copy;
}

}  // namespace

void TileWallpaper(const TWallpaperTiling& Tiling, TDIB& Target, int Width, int Height) {
  const TDIBmp* Bitmap = Tiling.Bitmap;
  if (!Bitmap || Bitmap->Empty()) return;
  const TRect& B = Tiling.Border;
  const TRect Clip = Target.GetClipRect();
  // Rows outside and columns inside cut the bitmap into nine parts: corners are drawn at their own
  // size, edges repeat along one axis and the centre along both. The clip's right and bottom only
  // end the loops early; bands to the left of or above the clip are still passed to DrawArea.
  ForEachBand(Height, Bitmap->Height(), B.top, B.bottom, Tiling.Origin.y, Clip.bottom, [&](int Y, int SY, int SH) {
    ForEachBand(Width, Bitmap->Width(), B.left, B.right, Tiling.Origin.x, Clip.right, [&](int X, int SX, int SW) {
      Bitmap->DrawArea(&Target, X, Y, Rect(SX, SY, SX + SW, SY + SH));
    });
  });
}

// --- 3 TWPControl ---------------------------------------------------------------------------------------------

TWPControl::TWPControl(TComponent* AOwner)
    : TExtraQuickCustomControl(AOwner), FWallPaper(std::make_unique<TDIBmp>()) {
  RegisterWPControlClasses();
  ControlStyle.Include(csAcceptsControls);
  ControlStyle.Include(csOpaque);
  FWallPaper->OnChange = TNotifyEvent::Bind<&TWPControl::WallPaperChanged>(this);
  // The tiling record borrows this pointer. SetWallPaper changes the bitmap's content and keeps
  // the object, so the pointer stays valid; code that replaced the object would have to set it
  // again.
  FTiling.Bitmap = FWallPaper.get();
  FTiling.Owner = this;
  FBorderSides.OnChange = TNotifyEvent::Bind<&TWPControl::BorderChanged>(this);
  FWindowBorderSides.OnChange = TNotifyEvent::Bind<&TWPControl::WindowBorderChanged>(this);
  // These two values equal the defaults given for ParentShowHint and ShowHint in RegisterPanels,
  // so change them together.
  SetParentShowHint(false);
  SetShowHint(true);
}

// The bitmap is a member and is destroyed after this body. Unhooking it first keeps a late change
// notice from calling Invalidate on a control already being torn down.
TWPControl::~TWPControl() { FWallPaper->OnChange = TNotifyEvent(); }

TRect TWPControl::WindowBorder() const { return SidesOf(FWindowBorderSides); }

void TWPControl::SetWindowBorder(const TRect& Value) {
  // The tiling origin and the window frame are brought up to date in WindowBorderChanged, the
  // change handler of these sides, not here.
  FWindowBorderSides.SetBounds(Value.left, Value.top, Value.right, Value.bottom);
}

void TWPControl::SetBorder(const TRect& Value) {
  FBorderSides.SetBounds(Value.left, Value.top, Value.right, Value.bottom);
}

void TWPControl::SetWallPaper(const TDIB* Value) {
  if (Value) FWallPaper->Assign(Value);
  else FWallPaper->MakeEmpty();
  Invalidate();
}

void TWPControl::WallPaperChanged(TObject*) { Invalidate(); }

void TWPControl::BorderChanged(TObject*) {
  // TileWallpaper reads this copy and not FBorderSides, so it has to be renewed whenever the sides
  // change.
  FTiling.Border = SidesOf(FBorderSides);
  FTiling.EmptyBorder = sys::IsRectEmpty(&FTiling.Border);
  Invalidate();
}

// The wallpaper starts at the window's corner, frame included; the frame is calculated anew.
void TWPControl::WindowBorderChanged(TObject*) {
  const TRect Sides = WindowBorder();
  // Sides of 4 at the left and 20 at the top give the origin (-4, -20): the client starts at
  // bitmap pixel (4, 20), just where the frame, drawn from pixel (0, 0), leaves off.
  FTiling.Origin = Point(-Sides.left, -Sides.top);
  if (HandleAllocated()) RefreshWindowFrame(FHandle, 0);
  Invalidate();
}

void TWPControl::Paint() {
  // A handler replaces the whole painting, wallpaper and face colour included.
  if (OnPaint) return OnPaint(this);
  TQuickControlCanvasEx& Canvas = *QuickCanvas();
  const bool Tiled = !FWallPaper->Empty();
  // With a bitmap behind the canvas the drawing goes straight into it, and FillAlpha applies only
  // when there is no wallpaper; at 0 or below, whatever is already in the bitmap shows through.
  // The device context route further down ignores FillAlpha and fills with the solid colour.
  if (TDIB* DIB = Canvas.DIB) {
    if (Tiled) TileWallpaper(FTiling, *DIB, Width(), Height());
    else if (FillAlpha > 0) DIB->FillRect(DIB->GetClipRect(), FacePixel(*this), FillAlpha);
    return;
  }
  if (!Canvas.HandleAllocated()) return;
  if (Tiled) {
    TiledCopy(FTiling, Width(), Height())->DrawToDC(Canvas.Handle(), 0, 0, Rect(0, 0, Width(), Height()));
    return;
  }
  Canvas.Brush()->SetColor(Color());
  Canvas.FillRect(Canvas.ClipRect());
}

// Without the redraw styles a resize repaints only what it uncovers.
void TWPControl::CreateParams(TCreateParams& Params) {
  TExtraQuickCustomControl::CreateParams(Params);
  Params.WindowClassStyle &= ~(sys::CS_HREDRAW | sys::CS_VREDRAW);
}

void TWPControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case sys::WM_NCCALCSIZE:
      // The message is not passed on, so the system takes no share for a frame of its own: the
      // client is the window less WindowBorder.
      ShrinkClient(Message, WindowBorder());
      Message.Result = 0;
      return;
    case sys::WM_NCPAINT:
      // Without a border of its own the control leaves the message to the inherited handling.
      if (!AnySide(WindowBorder())) break;
      // A WParam of 1 means the whole frame and is no region handle, so only larger values are
      // used as one.
      PaintFrame(Message.WParam > 1 ? reinterpret_cast<sys::HRGN>(Message.WParam) : nullptr);
      Message.Result = 0;
      return;
    // Reports the background as erased without drawing it, which avoids a flash of the class brush
    // before Paint covers the area.
    case sys::WM_ERASEBKGND: Message.Result = 1; return;
    case sys::WM_MOVE:
      TExtraQuickCustomControl::WndProc(Message);
      if (OnMove) OnMove(this);
      return;
    default: break;
  }
  TExtraQuickCustomControl::WndProc(Message);
}

// The frame, clipped to Update (screen coordinates) less the client area: the wallpaper laid from the
// window's corner, or a black line, a bevel in shades of Color and Color inside it.
void TWPControl::PaintFrame(sys::HRGN Update) {
  TRect Window;
  sys::GetWindowRect(FHandle, &Window);
  const int W = Window.right - Window.left, H = Window.bottom - Window.top;
  const TRect Sides = WindowBorder();
  // From here on the coordinates are those of the window, with (0, 0) at its outer corner, as the
  // device context of the whole window uses them.
  const TRect Client = Rect(Sides.left, Sides.top, W - Sides.right, H - Sides.bottom);
  const sys::HDC DC = sys::GetWindowDC(FHandle);
  if (!DC) return;
  const sys::HRGN Frame = sys::CreateRectRgn(0, 0, W, H);
  if (Update) {
    // Update is copied because the region belongs to the sender of the message; the shift from
    // screen to window coordinates changes only the copy.
    sys::CombineRgn(Frame, Update, nullptr, sys::RGN_COPY);
    sys::OffsetRgn(Frame, -Window.left, -Window.top);
  }
  const sys::HRGN Inside = sys::CreateRectRgnIndirect(&Client);
  // Cutting out the client keeps the full-size picture from overwriting what Paint has drawn
  // there. If nothing of the frame remains, the picture is not built at all.
  const bool Visible = sys::CombineRgn(Frame, Frame, Inside, sys::RGN_DIFF) != sys::NULLREGION;
  sys::DeleteObject(Inside);
  if (Visible) {
    sys::SelectClipRgn(DC, Frame);
    std::unique_ptr<TDIB> Picture;
    if (!FWallPaper->Empty()) {
      // FTiling's origin is offset for the client. The frame picture covers the whole window, so a
      // copy with origin (0, 0) is used and the original is left as it is.
      TWallpaperTiling Whole = FTiling;
      Whole.Origin = Point(0, 0);
      Picture = TiledCopy(Whole, W, H);
    } else {
      Picture = std::make_unique<TDIB>(W, H, 32, false);
      const uint32_t Face = FacePixel(*this);
      TShade Shade;
      MakeShades(Shade, Face, 0.5f);
      // The layers nest by one pixel: the black line at 0, the bevel at 1 and the face from 2
      // inwards, so a border side of 1 shows only the black line.
      Picture->FrameRect(Rect(0, 0, W, H), 0xFF000000, 1, 256);
      Picture->BevelFrame(Rect(1, 1, W - 1, H - 1), Shade.Light, 256, Shade.Dark);
      Picture->FillRect(Rect(2, 2, W - 2, H - 2), Face, 256);
    }
    Picture->DrawToDC(DC, 0, 0, Rect(0, 0, W, H));
  }
  // Selecting a clip region makes the device context keep a copy, so the region can be deleted
  // here whether or not it was selected.
  sys::DeleteObject(Frame);
  sys::ReleaseDC(FHandle, DC);
}

// Border and the tiling origin follow the wallpaper to the new size.
void TWPControl::ChangeScale(int M, int D) {
  if (M != D && !FWallPaper->Empty()) {
    FBorderSides.ChangeScale(M, D);
    FTiling.Origin = Point(ScaledBy(FTiling.Origin.x, M, D), ScaledBy(FTiling.Origin.y, M, D));
  }
  TExtraQuickCustomControl::ChangeScale(M, D);
}

// --- 4 TWPControlForm -----------------------------------------------------------------------------------------

TWPControlForm::TWPControlForm(TComponent* AOwner) : TWPControl(AOwner) { SetPaintRoot(this, true); }

void TWPControlForm::WndProc(TMessage& Message) {
  if (IsKeyMessage(Message.Msg)) {
    // The control sees the key first. If WParam is still nonzero afterwards, the key goes on to
    // the parent window, whose answer replaces the result; this lets a host react to keys that the
    // editor did not use up.
    TWPControl::WndProc(Message);
    const sys::HWND Parent = HandleAllocated() ? sys::GetParent(FHandle) : nullptr;
    if (Message.WParam && Parent)
      Message.Result = sys::SendMessage(Parent, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  switch (Message.Msg) {
    case CM_MOUSEWHEEL: RouteMouseWheel(*this, Message); return;
    case CN_KEYDOWN:
    case CN_KEYUP:
      // The inherited handling comes first, since OfferReflectedKey acts only while the result is
      // still 0.
      TWPControl::WndProc(Message);
      OfferReflectedKey(Message, [this](sys::WORD& Key, TShiftState Shift, bool Down) {
        return Down ? KeyDown(Key, Shift) : KeyUp(Key, Shift);
      });
      return;
    default: TWPControl::WndProc(Message);
  }
}

// --- 5 TCustomWPForm ------------------------------------------------------------------------------------------

TCustomWPForm::TCustomWPForm(TComponent* AOwner) : TForm(AOwner) {
  RegisterWPControlClasses();
  SnapBuffer = 8;
  Touch().SetInteractiveGestures({igPressAndTap});
  Touch().SetInteractiveGestureOptions({igoParentPassthrough});
  // The canvas is bound to the form before ownership passes to SetCanvas. QuickCanvas() needs it,
  // so derived constructors can use it but nothing above this point can.
  auto QuickCanvas = std::make_unique<TQuickControlCanvasEx>();
  QuickCanvas->Bind(this, qfSolid | qfPaintRoot | qfNoFlicker);
  SetCanvas(std::move(QuickCanvas));
}

void TCustomWPForm::SetMinMax(const TRect& Value) {
  // Only the maxima are capped; the minima, held in left and top, pass unchanged. DirectMinMax
  // stores values without this cap.
  const int Limit = QuickCanvas()->Metrics()->ScaleInt(8192);
  DirectMinMax(Rect(Value.left, Value.top, std::min<int>(Value.right, Limit), std::min<int>(Value.bottom, Limit)));
}

void TCustomWPForm::DirectMinMax(const TRect& Value) {
  FMinMax = Value;
  // The minimum size also serves as the caption size, so a call here overwrites any earlier value
  // of it.
  FCaptionSize = Point(Value.left, Value.top);
}

TPoint TCustomWPForm::SnapClientSize(TPoint Size) const {
  const auto Snap = [](int Value, int Min, int Max, int Step) {
    // Steps are counted from the minimum, not from zero: with Min 200 and Step 50, a Value of 337
    // becomes 200 + 137 / 50 * 50 = 300. A step of zero or less turns snapping off.
    if (Step > 0) Value = Min + (Value - Min) / Step * Step;
    // std::clamp needs ordered bounds, so a maximum below the minimum counts as the minimum. The
    // clamp comes last, so the limits win over the step.
    return std::clamp(Value, Min, std::max(Min, Max));
  };
  return Point(Snap(Size.x, FMinMax.left, FMinMax.right, SizingSnap.x),
               Snap(Size.y, FMinMax.top, FMinMax.bottom, SizingSnap.y));
}

void TCustomWPForm::RefreshFrame() {
  if (HandleAllocated()) RefreshWindowFrame(FHandle, sys::SWP_NOSENDCHANGING);
}

void TCustomWPForm::SetBordered(bool Value) {
  if (FBordered == Value) return;
  FBordered = Value;
  RefreshFrame();
}

void TCustomWPForm::SetWindowBorder(const TRect& Value) {
  FWindowBorder = Value;
  RefreshFrame();
}

TRect TCustomWPForm::GetFrameClientRect() const {
  const TRect B = NCBorder();
  return Rect(B.left, B.top, Width() - B.right, Height() - B.bottom);
}

void TCustomWPForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// A paint root draws over its composed child windows, so it does not clip them out.
void TCustomWPForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  if (QuickFlags() & qfPaintRoot) Params.Style &= ~sys::WS_CLIPCHILDREN;
}

// Zones of the frame in force, in window coordinates; a fixed height or width has no such edges.
sys::LRESULT TCustomWPForm::HitTest(TPoint P) const {
  // An unbordered or aligned form cannot be sized by the mouse, so the whole window counts as
  // client.
  if (!FBordered || Align() != alNone) return sys::HTCLIENT;
  const TRect B = NCBorder();
  const int W = Width(), H = Height();
  sys::LRESULT Zone = sys::HTCLIENT;
  if (FMinMax.top != FMinMax.bottom)
    Zone = P.y < B.top ? sys::HTTOP : P.y < H - B.bottom ? sys::HTCLIENT : sys::HTBOTTOM;
  if (FMinMax.left == FMinMax.right) return Zone;
  if (Zone == sys::HTCLIENT) {
    const bool Left = P.x < B.left;
    if (!Left && P.x < W - B.right) return sys::HTCLIENT;
    // A corner reaches along the side edge beyond the top or bottom border, by 13 pixels or a
    // third of the height if that is less. At height 300 and a top border of 6, the left edge
    // answers HTTOPLEFT down to y = 18 and HTLEFT from 19.
    const int Corner = std::min(H / 3, 13);
    if (P.y < B.top + Corner) return Left ? sys::HTTOPLEFT : sys::HTTOPRIGHT;
    if (P.y >= H - B.bottom - Corner) return Left ? sys::HTBOTTOMLEFT : sys::HTBOTTOMRIGHT;
    return Left ? sys::HTLEFT : sys::HTRIGHT;
  }
  const bool Top = Zone == sys::HTTOP;
  // Along the top and bottom edges the corner is measured from the window's outer corner, with the
  // same limit applied to the width.
  const int Corner = std::min(W / 3, 13);
  if (P.x < Corner) return Top ? sys::HTTOPLEFT : sys::HTBOTTOMLEFT;
  if (P.x >= W - Corner) return Top ? sys::HTTOPRIGHT : sys::HTBOTTOMRIGHT;
  return Zone;
}

void TCustomWPForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case sys::WM_PAINT: PaintWindowed(this, Message); return;
    case sys::WM_ERASEBKGND: Message.Result = 1; return;
    case sys::WM_NCCALCSIZE:
      // A form placed inside another control has no frame of its own, so the inherited calculation
      // applies to it.
      if (!FBordered || Parent()) break;
      ShrinkClient(Message, NCBorder());
      Message.Result = 0;
      return;
    case sys::WM_NCHITTEST: {
      TRect Window;
      sys::GetWindowRect(Handle(), &Window);
      // The message carries screen coordinates, while HitTest expects them relative to the
      // window's corner. The macros keep the sign, which matters on a monitor to the left of or
      // above the primary one.
      Message.Result = HitTest(Point(sys::GET_X_LPARAM(Message.LParam) - Window.left,
                                     sys::GET_Y_LPARAM(Message.LParam) - Window.top));
      return;
    }
    case CM_CONTROLCHANGE:
    case CM_CONTROLLISTCHANGE:
      // The inherited handling updates the form first; then the paint list is dropped, and only
      // after that is the control named in WParam redrawn.
      TForm::WndProc(Message);
      InvalidatePaintList(this);
      RedrawControl(reinterpret_cast<TControl*>(Message.WParam));
      return;
    default: break;
  }
  TForm::WndProc(Message);
}

void TCustomWPForm::ChangeScale(int M, int D) {
  // Realignment is held back until the inherited scaling and SetBounds are done. EnableAlign must
  // follow on the same path, as the two calls form a pair.
  DisableAlign();
  ControlState.Include(csPaintCopy);
  TForm::ChangeScale(M, D);
  SetBounds(Left(), Top(), Width(), Height());
  ControlState.Exclude(csPaintCopy);
  EnableAlign();
  // Limits and borders are scaled after the bounds, so SetBounds still runs with the old ones.
  // Each scaling cuts off fractions: a side of 5 scaled by 3/2 gives 7, and back by 2/3 gives 4.
  FMinMax = ScaledBy(FMinMax, M, D);
  FWindowBorder = ScaledBy(FWindowBorder, M, D);
  FUnborderedBorder = ScaledBy(FUnborderedBorder, M, D);
  FCaptionSize = Point(ScaledBy(FCaptionSize.x, M, D), ScaledBy(FCaptionSize.y, M, D));
  SnapBuffer = ScaledBy(SnapBuffer, M, D);
}

// --- 6 TPluginSupportForm -------------------------------------------------------------------------------------

TPluginSupportForm::TPluginSupportForm(TComponent* AOwner) : TCustomWPForm(AOwner) {
  // The base constructor has already installed the canvas whose metrics are read here. Most equals
  // the cap in SetMinMax, so the limits set next pass through unchanged.
  const int Most = QuickCanvas()->Metrics()->ScaleInt(8192);
  SetMinMax(Rect(0, 0, Most, Most));
  SetBorderStyle(bsNone);
  OldCreateOrder = false;
  Scaled = false;
  ScreenSnap = false;
  PixelsPerInch = 96;
}

void TPluginSupportForm::Paint() {
  // Draws only when the canvas has a bitmap, and at full opacity (256). Unlike the inherited
  // Paint, it does not raise OnPaint.
  if (TDIB* DIB = QuickCanvas()->DIB) DIB->FillRect(Rect(0, 0, Width(), Height()), FacePixel(*this), 256);
}

// Reflected keys go first to the focused framework control, when it is not the form.
void TPluginSupportForm::WndProc(TMessage& Message) {
  // The range covers ten messages, so reflected characters and system keys also go to the focused
  // control, while OfferReflectedKey later acts only on CN_KEYDOWN and CN_KEYUP.
  if (Message.Msg >= CN_KEYDOWN && Message.Msg <= CN_KEYDOWN + 9) {
    TWinControl* Focused = FindControl(sys::GetFocus());
    // Without the test against this, the form would perform the message on itself and come back
    // here without end.
    if (Focused && Focused != this && dynamic_cast<TQuickWinControl*>(Focused)) {
      Message.Result = Focused->Perform(Message.Msg, Message.WParam, Message.LParam);
      if (Message.Result) return;
    }
    TCustomWPForm::WndProc(Message);
    OfferReflectedKey(Message, [this](sys::WORD& Key, TShiftState Shift, bool Down) {
      return Down ? KeyDown(Key, Shift) : KeyUp(Key, Shift);
    });
    return;
  }
  if (Message.Msg == CM_MOUSEWHEEL) return RouteMouseWheel(*this, Message);
  TCustomWPForm::WndProc(Message);
}

// --- 7 the re-parenting protocol ------------------------------------------------------------------------------

void ShowInHostWindow(TWinControl* Control, sys::HWND Window) {
  // A null Window parks the control: it is hidden before it loses its parent and is not shown
  // again. Otherwise Show comes last, when the control already sits in its new window.
  if (!Window) Control->Hide();
  Control->SetParent(nullptr);
  Control->SetParentWindow(Window);
  if (Window) Control->Show();
}

void ReturnToForm(TWinControl* Control, sys::HWND Window, TCustomForm* Form) {
  Control->SetParent(nullptr);
  // Form takes precedence, and Window is used only when Form is null. Visibility is left as it
  // was, so a control parked by ShowInHostWindow stays hidden.
  Control->SetParentWindow(Form ? Form->Handle() : Window);
}

// --- 8 registration ---------------------------------------------------------------------------------------------

namespace {

const std::vector<std::u16string>& OptionNames() {
  // The first and last names match the limits of the loops in OptionBits and OptionsOf. An option
  // added past the end needs this list and both loops changed.
  static const std::vector<std::u16string> Names = {
      u"wpPlainBackground", u"wpNoFlickerSizing", u"wpWheelOnCapture", u"wpSnapChildren", u"wpNoBorderAnimOnShow",
      u"wpNoFocusAnim",     u"wpNoGlass",         u"wpNoBlur",         u"wpNoMaximizedBorder", u"wpSnapHResize",
      u"wpSnapVResize",     u"wpMovable",         u"wpNoMoveFromClient"};
  return Names;
}

uint32_t OptionBits(TWPControlOptions Options) {
  uint32_t Bits = 0;
  for (int I = wpPlainBackground; I <= wpNoMoveFromClient; ++I)
    if (Options.Contains(static_cast<TWPControlOption>(I))) Bits |= 1u << I;
  return Bits;
}

TWPControlOptions OptionsOf(uint32_t Bits) {
  TWPControlOptions Options;
  // Bits beyond the last option are ignored, so a mask with unknown bits set still converts.
  for (int I = wpPlainBackground; I <= wpNoMoveFromClient; ++I)
    if (Bits & (1u << I)) Options.Include(static_cast<TWPControlOption>(I));
  return Options;
}

template <typename C>
TPropInfo FlagProperty(const char16_t* Name, bool (C::*Get)() const, void (C::*Set)(bool)) {
  return BooleanProperty<C>(Name, Get, Set, false);
}

void RegisterPanels() {
  using P = TWPControl;
  // WallPaper, Border and WindowBorder have no setter: the property hands out the live object, and
  // edits to it reach the control through its OnChange. ShowHint is stored only when it is not
  // taken from the parent.
  RegisterClass<TWPControl, TWinControl>(u"TWPControl", {
      ClassProperty<P>(u"WallPaper", [](const P& C) -> TPersistent* { return C.WallPaper(); }),
      ClassProperty<P>(u"Border", [](const P& C) -> TPersistent* { return &const_cast<P&>(C).BorderSides(); }),
      ClassProperty<P>(u"WindowBorder",
                       [](const P& C) -> TPersistent* { return &const_cast<P&>(C).WindowBorderSides(); }),
      IntegerProperty<P>(u"FillAlpha", [](const P& C) { return C.FillAlpha; },
                         [](P& C, int64_t V) { C.FillAlpha = static_cast<int32_t>(V); }, 256),
      SetProperty<P>(u"Options", [](const P& C) { return OptionBits(C.Options()); },
                     [](P& C, uint32_t V) { C.SetOptions(OptionsOf(V)); }, OptionNames(), 0u),
      FlagProperty<P>(u"NoFlicker", &P::NoFlicker, &P::SetNoFlicker),
      FlagProperty<P>(u"Transparent", &P::Transparent, &P::SetTransparent),
      BooleanProperty<P>(u"ShowHint", &P::ShowHint, &P::SetShowHint, true)
          .Stored(std::function<bool(const TPersistent*)>(
              [](const TPersistent* C) { return !static_cast<const P*>(C)->ParentShowHint(); })),
      BooleanProperty<P>(u"ParentShowHint", &P::ParentShowHint, &P::SetParentShowHint, false),
      ComponentProperty<P>(u"PopupMenu", &P::PopupMenu, &P::SetPopupMenu),
      FieldEvent<P, &P::OnPaint>(u"OnPaint"),
      FieldEvent<P, &P::OnMove>(u"OnMove"),
      FieldEvent<P, &P::OnClick>(u"OnClick"),
      FieldEvent<P, &P::OnDblClick>(u"OnDblClick"),
      FieldEvent<P, &P::OnEnter>(u"OnEnter"),
      FieldEvent<P, &P::OnExit>(u"OnExit"),
      FieldEvent<P, &P::OnMouseDown>(u"OnMouseDown"),
      FieldEvent<P, &P::OnMouseMove>(u"OnMouseMove"),
      FieldEvent<P, &P::OnMouseUp>(u"OnMouseUp"),
      FieldEvent<P, &P::OnMouseEnter>(u"OnMouseEnter"),
      FieldEvent<P, &P::OnMouseLeave>(u"OnMouseLeave"),
      FieldEvent<P, &P::OnMouseWheel>(u"OnMouseWheel"),
      FieldEvent<P, &P::OnResize>(u"OnResize")});
}

// The key and context events that the panel and the editor form publish.
template <typename C>
std::vector<TPropInfo> KeyEvents() {
  // The events are named through C, so the field pointers belong to the class being registered,
  // and C must have all four events accessible.
  return {FieldEvent<C, &C::OnKeyDown>(u"OnKeyDown"), FieldEvent<C, &C::OnKeyPress>(u"OnKeyPress"),
          FieldEvent<C, &C::OnKeyUp>(u"OnKeyUp"), FieldEvent<C, &C::OnContextPopup>(u"OnContextPopup")};
}

void RegisterForms() {
  using F = TCustomWPForm;
  // The default set here is wpPlainBackground alone, while the panel registers an empty set for
  // its Options.
  RegisterClass<TCustomWPForm, TForm>(u"TCustomWPForm", {
      SetProperty<F>(u"Options", [](const F& C) { return OptionBits(C.Options); },
                     [](F& C, uint32_t V) { C.Options = OptionsOf(V); }, OptionNames(), 1u << wpPlainBackground),
      BooleanProperty<F>(u"Captionized", [](const F& C) { return C.Captionized; },
                         [](F& C, bool V) { C.Captionized = V; }, false),
      BooleanProperty<F>(u"Maximized", [](const F& C) { return C.Maximized; },
                         [](F& C, bool V) { C.Maximized = V; }, false),
      FieldEvent<F, &F::OnPaint>(u"OnPaint")});
  RegisterClass<TPluginSupportForm, TCustomWPForm>(u"TPluginSupportForm", KeyEvents<TPluginSupportForm>());
}

}  // namespace

void RegisterWPControlClasses() {
  // The static's initializer runs on the first call only, which makes the calls from the
  // constructors cheap. Nothing inside it may construct one of these controls, as that would enter
  // the same initialization again, which the language leaves undefined.
  static const bool Registered = [] {
    RegisterFormClasses();
    RegisterDIBmpFiles();
    // The panel is registered before TWPControlForm, which names it as its parent class.
    RegisterPanels();
    RegisterClass<TWPControlForm, TWPControl>(u"TWPControlForm", KeyEvents<TWPControlForm>());
    RegisterForms();
    return true;
  }();
  (void)Registered;
}
