/*
 * Ties controls to system windows and carries messages, painting, layout and focus between the
 * two. A window is made on demand by CreateHandle, and ControlWindowProc binds it to its control
 * through a shared map while the creation call is still running. Later messages reach WndProc,
 * which handles them, hands them to a windowless child or passes them to TControl. Windowless
 * children are painted and given input by walking FControls, kept from bottom to top with the
 * windowless before the windowed. Realign lays the children out, but waits while aligning is
 * disabled or the control is loading.
 */
#include "WinControls.h"

#include <algorithm>
#include <unordered_map>

#include "Align.h"
#include "Input.h"
#include "Messages.h"
#include "Painting.h"
#include "Regions.h"
#include "SysUtils.h"

namespace {

// Maps a live window to its control without owning either. The static sits inside the function so
// that it is constructed at first use, whatever the order in which other globals are initialised.
std::unordered_map<sys::HWND, TWinControl*>& WindowControls() {
  static std::unordered_map<sys::HWND, TWinControl*> Map;
  return Map;
}

// The control last told that the mouse entered it, shared by the windows of all controls. It
// doesn't own the control, so RemoveControl clears it through ForgetControlUnderMouse; otherwise
// TrackMouseControl would later send CM_MOUSELEAVE through a stale pointer.
TControl* ControlUnderMouse = nullptr;

bool IsWindowed(const TControl* Control) { return dynamic_cast<const TWinControl*>(Control) != nullptr; }

void RegisterControlClass(const TCreateParams& Params) {
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  // A name already registered is left as it is, so the class style of the first control with that
  // name holds for later ones too.
  if (sys::GetClassInfoEx(HInstance(), Params.WinClassName.c_str(), &Class)) return;
  Class.hInstance = HInstance();
  Class.style = Params.WindowClassStyle;
  Class.lpfnWndProc = ControlWindowProc;
  Class.lpszClassName = Params.WinClassName.c_str();
  if (!sys::RegisterClassEx(&Class)) throw EInvalidOperation(u"Cannot register window class " + Params.WinClassName);
}

// Wanted or blocked for each gesture of the manager, panning with its chosen options.
std::vector<sys::GESTURECONFIG> GestureConfigs(const TTouchManager& Touch) {
  const TInteractiveGestures Gestures = Touch.InteractiveGestures();
  const TInteractiveGestureOptions Options = Touch.InteractiveGestureOptions();
  constexpr std::pair<TInteractiveGestureOption, sys::DWORD> PanOptions[] = {
      {igoPanSingleFingerHorizontal, sys::GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY},
      {igoPanSingleFingerVertical, sys::GC_PAN_WITH_SINGLE_FINGER_VERTICALLY},
      {igoPanInertia, sys::GC_PAN_WITH_INERTIA},
      {igoPanGutter, sys::GC_PAN_WITH_GUTTER}};
  sys::DWORD Pan = sys::GC_PAN, PanBlocked = 0;
  // Each option bit lands in exactly one of the two masks. With igoPanInertia alone chosen, Pan
  // becomes GC_PAN | GC_PAN_WITH_INERTIA and the other three bits go to PanBlocked.
  for (const auto& [Option, Bit] : PanOptions) (Options.Contains(Option) ? Pan : PanBlocked) |= Bit;
  constexpr std::pair<TInteractiveGesture, sys::DWORD> Ids[] = {
      {igZoom, sys::GID_ZOOM}, {igPan, sys::GID_PAN}, {igRotate, sys::GID_ROTATE},
      {igTwoFingerTap, sys::GID_TWOFINGERTAP}, {igPressAndTap, sys::GID_PRESSANDTAP}};
  std::vector<sys::GESTURECONFIG> Configs;
  for (const auto& [Gesture, Id] : Ids) {
    const bool Panning = Id == sys::GID_PAN;
    const sys::DWORD Want = Panning ? Pan : sys::GC_ALLGESTURES;
    // Full is what gets blocked when the gesture is not in the set. When it is, Full & ~Want
    // leaves PanBlocked for panning and 0 for the others, so no bit is both wanted and blocked.
    const sys::DWORD Full = Panning ? Pan | PanBlocked : sys::GC_ALLGESTURES;
    if (Gestures.Contains(Gesture)) Configs.push_back({Id, Want, Full & ~Want});
    else Configs.push_back({Id, 0, Full});
  }
  return Configs;
}

TInteractiveGestureFlags GestureFlags(sys::DWORD Flags) {
  TInteractiveGestureFlags Result;
  if (Flags & sys::GF_BEGIN) Result.Include(gfBegin);
  if (Flags & sys::GF_INERTIA) Result.Include(gfInertia);
  if (Flags & sys::GF_END) Result.Include(gfEnd);
  return Result;
}

}  // namespace

// Clears the pointer without sending CM_MOUSELEAVE. A control that isn't the one under the mouse
// changes nothing.
void ForgetControlUnderMouse(const TControl* Control) {
  if (ControlUnderMouse == Control) ControlUnderMouse = nullptr;
}

// Binds the window to its control at WM_NCCREATE, passes every message to the control's WndProc and
// unbinds after WM_NCDESTROY. A control being destroyed gets none: its window is handled by the system.
sys::LRESULT STDCALL ControlWindowProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  // lpCreateParams is the control that CreateWindowHandle passed as the last argument. Setting
  // FHandle here, before CreateWindowEx returns, lets handlers of the messages sent during
  // creation use the window already. Messages that arrive before this one find no control and go
  // to DefWindowProc.
  if (Msg == sys::WM_NCCREATE) {
    auto* Control = static_cast<TWinControl*>(reinterpret_cast<sys::CREATESTRUCT*>(LParam)->lpCreateParams);
    WindowControls()[Window] = Control;
    Control->FHandle = Window;
  }
  TWinControl* Control = TWinControl::FindControl(Window);
  if (!Control) return sys::DefWindowProc(Window, Msg, WParam, LParam);
  TMessage Message{Msg, WParam, LParam, 0};
  if (Control->ComponentState().Contains(csDestroying))
    Message.Result = sys::DefWindowProc(Window, Msg, WParam, LParam);
  else
    Control->WndProc(Message);
  if (Msg == sys::WM_NCDESTROY) {
    WindowControls().erase(Window);
    Control->FHandle = nullptr;
  }
  return Message.Result;
}

// --- Life and children ------------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  // Changes to the touch settings reach the window at once if there is one; otherwise CreateHandle
  // applies them once the window exists.
  Touch().OnChange = TNotifyEvent::Bind<&TWinControl::ApplyTouch>(this);
}

TWinControl::~TWinControl() {
  // Comes before the children go, because RemoveControl tests csDestroying to skip a layout for
  // each child that leaves. The loop after it doesn't shrink FControls itself: it ends because a
  // deleted child takes itself out of the list.
  Destroying();
  while (!FControls.empty()) delete FControls.back();
  // Virtual calls made from a destructor stop at this class, so the DestroyWindowHandle that runs
  // here is TWinControl's, not a descendant's override.
  DestroyHandle();
}

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError(u"Control index out of bounds");
  return FControls[static_cast<size_t>(Index)];
}

// A control has one parent at a time, so it leaves the old one first. CM_CONTROLLISTCHANGE goes
// out before the list changes and CM_CONTROLCHANGE after it; RemoveControl sends them in the
// reverse order. Inserting a control that is already a child keeps its place in the z-order.
void TWinControl::InsertControl(TControl* AControl) {
  if (AControl->FParent == this) return;
  if (AControl->FParent) AControl->FParent->RemoveControl(AControl);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<sys::WPARAM>(AControl), 1);
  const auto FirstWindowed = std::find_if(FControls.begin(), FControls.end(), IsWindowed);
  // Keeps the windowless ahead of the windowed. With one windowless L and one windowed W in the
  // list as L, W, a new windowless control gives L, new, W and a new windowed one gives L, W, new.
  FControls.insert(IsWindowed(AControl) ? FControls.end() : FirstWindowed, AControl);
  AControl->FParent = this;
  Perform(CM_CONTROLCHANGE, reinterpret_cast<sys::WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl->FParent != this) return;
  Perform(CM_CONTROLCHANGE, reinterpret_cast<sys::WPARAM>(AControl), 0);
  // Capture and mouse tracking are dropped while the control is still a child, so that no further
  // mouse message is routed to it after it has left.
  if (GetCaptureControl() == AControl) SetCaptureControl(nullptr);
  ForgetControlUnderMouse(AControl);
  // Must come before FParent is cleared: a windowless control has no window of its own and needs
  // its parent's to get its area repainted.
  AControl->Invalidate();
  // Relies on the rule that a control whose FParent is this stands in FControls; erase must not be
  // given the end iterator. Code that sets FParent has to change the list along with it.
  FControls.erase(std::find(FControls.begin(), FControls.end(), AControl));
  AControl->FParent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<sys::WPARAM>(AControl), 0);
  if (!ComponentState().Contains(csDestroying)) Realign();
}

bool TWinControl::ContainsControl(const TControl* AControl) const {
  // The walk starts at the parent, so a control doesn't contain itself, and null gives false.
  for (const TWinControl* P = AControl ? AControl->Parent() : nullptr; P; P = P->Parent()) {
    if (P == this) return true;
  }
  return false;
}

void TWinControl::SetChildZOrder(TControl* Child, bool Topmost) {
  const auto At = std::find(FControls.begin(), FControls.end(), Child);
  if (At == FControls.end()) return;
  FControls.erase(At);
  const bool Windowed = IsWindowed(Child);
  // Searched after the erase, which invalidates earlier iterators. Group is the border between the
  // two kinds. With windowless A, B and windowed C, D, moving A to the top gives B, A, C, D, and
  // moving D to the bottom gives A, B, D, C.
  const auto Group = std::find_if(FControls.begin(), FControls.end(), IsWindowed);
  FControls.insert(Topmost ? (Windowed ? FControls.end() : Group) : (Windowed ? Group : FControls.begin()), Child);
  auto* WinChild = dynamic_cast<TWinControl*>(Child);
  if (WinChild && WinChild->FHandle) {
    // The system keeps its own z-order for windows, so a windowed child has to be moved there as
    // well as in FControls.
    sys::SetWindowPos(WinChild->FHandle, Topmost ? sys::HWND_TOP : sys::HWND_BOTTOM, 0, 0, 0, 0,
                      sys::SWP_NOMOVE | sys::SWP_NOSIZE | sys::SWP_NOACTIVATE);
  }
  Child->Invalidate();
}

TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls) const {
  // Runs backwards because the topmost child is last in the list.
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
    TControl* Child = *It;
    if (!AllowWinControls && IsWindowed(Child)) continue;
    if (!Child->Visible() || !(Child->Enabled() || AllowDisabled)) continue;
    const TRect Bounds = Child->BoundsRect();
    if (!sys::PtInRect(&Bounds, P)) continue;
    // The point is given in the child's coordinates: P (15, 25) over a child at (10, 20) is sent
    // as (5, 5). A child that answers 0 is transparent at that point, and the search goes on to
    // those below it.
    if (Child->Perform(CM_HITTEST, 0, sys::MAKELPARAM(P.x - Child->Left(), P.y - Child->Top()))) return Child;
  }
  return nullptr;
}

void TWinControl::NotifyControls(sys::UINT Msg) {
  // Loops over a copy, so a handler that inserts or removes a child doesn't invalidate the
  // iterators. A child added meanwhile isn't told.
  for (TControl* Child : std::vector<TControl*>(FControls)) Child->Perform(Msg, 0, 0);
}

// --- The window --------------------------------------------------------------------------------------------

TWinControl* TWinControl::FindControl(sys::HWND Window) {
  const auto Found = WindowControls().find(Window);
  return Found == WindowControls().end() ? nullptr : Found->second;
}

// Creates the window if there is none. Code that must not cause a creation reads FHandle or
// HandleAllocated instead.
sys::HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (!FHandle) CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Style = sys::WS_CHILD | sys::WS_CLIPSIBLINGS;
  if (ControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= sys::WS_CLIPCHILDREN;
    Params.ExStyle |= sys::WS_EX_CONTROLPARENT;
  }
  if (Visible()) Params.Style |= sys::WS_VISIBLE;
  if (!Enabled()) Params.Style |= sys::WS_DISABLED;
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  // Asking the parent for its Handle may create the parent's window, and the parent's CreateHandle
  // then creates those of its windowed children. This control may therefore have its window by the
  // time CreateParams returns, which CreateHandle checks for.
  Params.WndParent = Parent() ? Parent()->Handle() : FParentWindow;
  Params.WindowClassStyle = sys::CS_VREDRAW | sys::CS_HREDRAW | sys::CS_DBLCLKS;
  Params.WinClassName = ClassName();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // The result isn't needed, since ControlWindowProc has set FHandle during the call; CreateHandle
  // judges success by FHandle. The last argument must stay this, as WM_NCCREATE reads the control
  // from it.
  sys::CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                      Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, HInstance(), this);
}

void TWinControl::CreateHandle() {
  TCreateParams Params;
  CreateParams(Params);
  if (FHandle) return;  // making the parent's window made its children's, this one among them
  if ((Params.Style & sys::WS_CHILD) && !Params.WndParent)
    throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
  RegisterControlClass(Params);
  CreateWindowHandle(Params);
  if (!FHandle) throw EInvalidOperation(u"Error creating window of " + Params.WinClassName);
  sys::RegisterTouchWindow(FHandle, 0);
  // ConfigureGestures does nothing without a window, so settings made earlier take effect here.
  ApplyTouch(nullptr);
  // Windowed children get their windows along with their parent. This also brings them back after
  // RecreateWnd, because the system destroys child windows together with the parent's.
  for (TControl* Child : FControls) {
    if (auto* WinChild = dynamic_cast<TWinControl*>(Child)) WinChild->HandleNeeded();
  }
}

void TWinControl::DestroyWindowHandle() { sys::DestroyWindow(FHandle); }

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  ControlState.Include(csDestroyingHandle);
  DestroyWindowHandle();
  ControlState.Exclude(csDestroyingHandle);
  // Usually WM_NCDESTROY has already removed the entry and cleared FHandle, and erasing null finds
  // nothing. These two lines finish the job when an override of DestroyWindowHandle leaves the
  // binding in place.
  WindowControls().erase(FHandle);
  FHandle = nullptr;
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  // csRecreating stays set across both steps, so code running in between can tell a passing loss
  // of the window from a final one.
  ControlState.Include(csRecreating);
  DestroyHandle();
  HandleNeeded();
  ControlState.Exclude(csRecreating);
}

// From one foreign window to another the window moves and keeps its handle, as an editor panel does
// between its host's window and its own form.
void TWinControl::SetParentWindow(sys::HWND Value) {
  if (FParentWindow == Value) return;
  // Worked out before FParentWindow is overwritten, since it needs both the old and the new value.
  const bool Moves = !Parent() && FHandle && FParentWindow && Value;
  FParentWindow = Value;
  // With a parent control the value is only stored. It comes into play when that parent is taken
  // away, as the target in SetParent or in CreateParams.
  if (Parent()) return;
  if (!Moves) return DestroyHandle();
  sys::SetParent(FHandle, Value);
  sys::SetWindowPos(FHandle, nullptr, Left(), Top(), Width(), Height(), sys::SWP_NOZORDER | sys::SWP_NOACTIVATE);
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  TControl::SetParent(AParent);
  if (!FHandle) return;
  // Reads FHandle rather than Handle(), so moving a control doesn't force the new parent to make
  // its window. If the parent has none, this window is freed and made again on demand.
  const sys::HWND Target = AParent ? AParent->FHandle : FParentWindow;
  if (!Target) {
    DestroyHandle();
    return;
  }
  sys::SetParent(FHandle, Target);
  sys::SetWindowPos(FHandle, nullptr, Left(), Top(), Width(), Height(), sys::SWP_NOZORDER | sys::SWP_NOACTIVATE);
}

TPoint TWinControl::ClientOrigin() const {
  if (!FHandle) return TControl::ClientOrigin();
  TPoint Origin = Point(0, 0);
  sys::ClientToScreen(FHandle, &Origin);
  return Origin;
}

void TWinControl::Invalidate() {
  // The last argument asks for the background to be erased. An opaque control covers its whole
  // area itself, so skipping the erase avoids flicker.
  if (FHandle) sys::InvalidateRect(FHandle, nullptr, !ControlStyle.Contains(csOpaque));
}

void TWinControl::InvalidateArea(const TRect& Area) {
  if (FHandle) sys::InvalidateRect(FHandle, &Area, !ControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) sys::UpdateWindow(FHandle);
}

// --- Painting ---------------------------------------------------------------------------------------------

// WM_PAINT: with a context in WParam (a parent or a printer asks) paints into it, else into the window.
void TWinControl::PaintHandler(TMessage& Message) {
  sys::PAINTSTRUCT Paint;
  auto DC = reinterpret_cast<sys::HDC>(Message.WParam);
  // BeginPaint and EndPaint belong together and run only when no context was passed in; a caller's
  // context stays the caller's to release.
  if (!DC) DC = sys::BeginPaint(FHandle, &Paint);
  PaintWindow(DC);
  PaintControls(DC);
  if (!Message.WParam) sys::EndPaint(FHandle, &Paint);
  Message.Result = 0;
}

void TWinControl::PaintWindow(sys::HDC) {}

void TWinControl::PaintControls(sys::HDC DC) {
  // GetClipRgn fills an existing region, hence the empty one made first. It returns 1 when the
  // context has a clip; otherwise Clipped is false and the loop restores "no clip" by selecting
  // null.
  const sys::HRGN Saved = sys::CreateRectRgn(0, 0, 0, 0);
  const bool Clipped = sys::GetClipRgn(DC, Saved) == 1;
  for (TControl* Child : std::vector<TControl*>(FControls)) {
    if (IsWindowed(Child) || !Child->Visible()) continue;
    sys::POINT Old;
    // Moves the origin so that the child draws from (0, 0): for a child at (10, 20), its point (3,
    // 4) lands on (13, 24) of this control. Origin and clip are both put back before the next
    // child, or the shifts would add up.
    sys::OffsetViewportOrgEx(DC, Child->Left(), Child->Top(), &Old);
    sys::IntersectClipRect(DC, 0, 0, Child->Width(), Child->Height());
    sys::RECT Box;
    // An empty clip box means nothing of the child would show, so it isn't asked to paint.
    if (sys::GetClipBox(DC, &Box) != sys::NULLREGION)
      Child->Perform(sys::WM_PAINT, reinterpret_cast<sys::WPARAM>(DC), 0);
    sys::SetViewportOrgEx(DC, Old.x, Old.y, nullptr);
    sys::SelectClipRgn(DC, Clipped ? Saved : nullptr);
  }
  sys::DeleteObject(Saved);
}

// --- Bounds and layout --------------------------------------------------------------------------------------

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool Resized = AWidth != Width() || AHeight != Height();
  // The new bounds are stored before the window moves. SetWindowPos sends WM_WINDOWPOSCHANGED
  // during the call, and ReadWindowBounds then finds the bounds equal and stops instead of
  // handling the move as one from outside.
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FHandle) {
    sys::SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, sys::SWP_NOZORDER | sys::SWP_NOACTIVATE);
  }
  if (Resized) Realign();
}

// Takes the bounds the system gave the window (a move from outside) as the control's own.
void TWinControl::ReadWindowBounds() {
  sys::RECT R;
  sys::GetWindowRect(FHandle, &R);
  // GetWindowRect gives screen coordinates, while a child's bounds are relative to its parent's
  // client area. The rectangle is mapped as its two corner points. A window without WS_CHILD keeps
  // screen coordinates.
  if (sys::GetWindowLongPtr(FHandle, sys::GWL_STYLE) & sys::WS_CHILD) {
    sys::MapWindowPoints(nullptr, sys::GetParent(FHandle), reinterpret_cast<sys::POINT*>(&R), 2);
  }
  if (R == BoundsRect()) return;
  const bool Resized = R.right - R.left != Width() || R.bottom - R.top != Height();
  // The fields are written directly because the window is already in place; SetBounds would move
  // it again.
  FLeft = R.left;
  FTop = R.top;
  FWidth = R.right - R.left;
  FHeight = R.bottom - R.top;
  if (!FKeepAnchors) UpdateAnchorRules();
  if (Resized) {
    Resize();
    Realign();
  }
  RequestAlign();
}

void TWinControl::Realign() {
  // A call made while AlignControls is running returns without marking anything. A call made while
  // disabled or loading sets FAlignPending, and EnableAlign or Loaded makes up for it.
  if (ControlState.Contains(csAligning)) return;
  if (FAlignLevel > 0 || ComponentState().Contains(csLoading)) {
    FAlignPending = true;
    return;
  }
  ControlState.Include(csAligning);
  AlignControls();
  ControlState.Exclude(csAligning);
}

void TWinControl::Loaded() {
  // Has to run first: as long as csLoading is set, Realign would only mark the layout as pending
  // again. If aligning is still disabled, the mark stays for EnableAlign.
  TControl::Loaded();
  if (!FAlignPending || FAlignLevel > 0) return;
  FAlignPending = false;
  Realign();
}

void TWinControl::AlignControls() { TAlignLayout::Arrange(*this); }

void TWinControl::EnableAlign() {
  // Calls nest. After two DisableAlign calls the first EnableAlign lowers the level to 1 and
  // returns; the second reaches 0 and lays out once, if a layout was asked for meanwhile.
  if (--FAlignLevel > 0 || !FAlignPending) return;
  FAlignPending = false;
  Realign();
}

void TWinControl::CustomAlignPosition(TControl* Control, int& NewLeft, int& NewTop, int& NewWidth, int& NewHeight,
                                      TRect& AlignRect) {
  if (OnAlignPosition) OnAlignPosition(this, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect);
}

void TWinControl::ChangeScale(int M, int D) {
  // Holds back the layouts that scaling the children would trigger. FAlignPending is then set by
  // hand, so EnableAlign lays out once even if nobody asked, or leaves it to an outer EnableAlign.
  DisableAlign();
  TControl::ChangeScale(M, D);
  FPadding.ChangeScale(M, D);
  for (TControl* Child : std::vector<TControl*>(FControls)) Child->ChangeScale(M, D);
  FAlignPending = true;
  EnableAlign();
}

// --- Focus ----------------------------------------------------------------------------------------------

// A top control without a window can make one if it need not be a child, or has a foreign parent.
bool TWinControl::CanMakeHandle() {
  if (FHandle) return true;
  TCreateParams Params;
  // CanFocus calls this on the top of the parent chain, where CreateParams takes FParentWindow as
  // the parent. On a control with a parent it would create the parent's window as a side effect.
  CreateParams(Params);
  return !(Params.Style & sys::WS_CHILD) || Params.WndParent;
}

bool TWinControl::CanFocus() {
  TWinControl* Control = this;
  for (; Control->Parent(); Control = Control->Parent()) {
    if (!Control->Visible() || !Control->Enabled()) return false;
  }
  // The loop stops at the control without a parent before testing it, so the top is checked here,
  // together with whether it can have a window.
  return Control->Visible() && Control->Enabled() && Control->CanMakeHandle();
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  sys::SetFocus(Handle());
}

bool TWinControl::Focused() const { return FHandle && sys::GetFocus() == FHandle; }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// --- Messages ---------------------------------------------------------------------------------------------

void TWinControl::WndProc(TMessage& Message) {
  // A case that breaks goes on to TControl::WndProc; one that returns has finished with the
  // message.
  switch (Message.Msg) {
    case sys::WM_MOUSELEAVE:
      // Acts only if the tracked control belongs to this window. The pointer may already have
      // entered another window whose first move set a new one, and that one must not be cleared.
      if (ControlUnderMouse == this || (ControlUnderMouse && ControlUnderMouse->Parent() == this))
        TrackMouseControl(nullptr);
      break;
    case sys::WM_CAPTURECHANGED:
      // LParam is the window gaining the capture. When it isn't this one, the control recorded as
      // holding the capture has lost it.
      if (GetCaptureControl() && reinterpret_cast<sys::HWND>(Message.LParam) != FHandle) SetCaptureControl(nullptr);
      break;
    case sys::WM_MOUSEWHEEL:
      if (Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam)) return;
      break;
    case sys::WM_WINDOWPOSCHANGED:
      ReadWindowBounds();
      break;
    case sys::WM_CONTEXTMENU:
      if (ChildContextMenu(Message)) return;
      break;
    case sys::WM_SETFOCUS:
      Perform(CM_ENTER, 0, 0);
      break;
    case sys::WM_KILLFOCUS:
      Perform(CM_EXIT, 0, 0);
      break;
    case sys::WM_PAINT:
      PaintHandler(Message);
      return;
    case sys::WM_GESTURENOTIFY:
      // Goes on to the inherited handling afterwards, as Windows expects WM_GESTURENOTIFY to be
      // passed to the default procedure.
      GestureNotify(Message);
      break;
    case sys::WM_GESTURE:
      GestureMessage(Message);
      return;
    case sys::WM_TOUCH:
      TouchMessage(Message);
      return;
    case sys::WM_KEYDOWN:
    case sys::WM_SYSKEYDOWN:
    case sys::WM_KEYUP:
    case sys::WM_SYSKEYUP:
    case sys::WM_CHAR:
      if (HandleKey(Message)) return;
      break;
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
    case CN_SYSKEYDOWN:
    case CN_SYSCHAR:
      KeyReflected(Message);
      return;
    default:
      if (IsMouseMessage(Message.Msg)) {
        HandleWindowMouse(Message);
        return;
      }
  }
  TControl::WndProc(Message);
}

// A mouse message goes to the windowless child under the pointer or to this control; what they leave at 0
// goes on to the window's default procedure, which turns a right release into a context menu request.
void TWinControl::HandleWindowMouse(TMessage& Message) {
  if (!RouteMouse(Message)) TControl::WndProc(Message);
  if (Message.Result == 0 && FHandle) DefaultHandler(Message);
}

// A context request at a point goes to the windowless child there first; what it leaves is ours.
bool TWinControl::ChildContextMenu(TMessage& Message) {
  const TPoint Screen = Point(sys::GET_X_LPARAM(Message.LParam), sys::GET_Y_LPARAM(Message.LParam));
  // Both coordinates are -1 when the request comes from the keyboard. There is no point to look up
  // then, so the request stays with this control.
  if (Screen.x == -1 && Screen.y == -1) return false;
  TControl* Child = ControlAtPos(ScreenToClient(Screen), false);
  if (!Child) return false;
  Message.Result = Child->Perform(sys::WM_CONTEXTMENU, Message.WParam, Message.LParam);
  return Message.Result != 0;
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_COLORCHANGED:
      // This control takes the change first, so children that read the parent's colour in answer
      // to CM_PARENTCOLORCHANGED see the new one. The font case keeps the same order.
      TControl::Dispatch(Message);
      NotifyControls(CM_PARENTCOLORCHANGED);
      return;
    case CM_FONTCHANGED:
      TControl::Dispatch(Message);
      NotifyControls(CM_PARENTFONTCHANGED);
      return;
    case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); return;
    case CM_VISIBLECHANGED:
      // SW_SHOWNA shows the window without activating it. Without a window nothing is lost, as
      // CreateParams takes the visible and enabled state when one is made.
      if (FHandle) sys::ShowWindow(FHandle, Message.WParam ? sys::SW_SHOWNA : sys::SW_HIDE);
      return;
    case CM_ENABLEDCHANGED:
      if (FHandle) sys::EnableWindow(FHandle, Enabled());
      return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    default: TControl::Dispatch(Message);
  }
}

// --- Touch ------------------------------------------------------------------------------------------------

void TWinControl::ApplyTouch(TObject*) { ConfigureGestures(Touch()); }

void TWinControl::ConfigureGestures(const TTouchManager& Manager) {
  if (!FHandle) return;
  const auto Configs = GestureConfigs(Manager);
  sys::SetGestureConfig(FHandle, 0, static_cast<sys::UINT>(Configs.size()), Configs.data(), sizeof(sys::GESTURECONFIG));
}

// The control a gesture at a screen point is for: the windowless child there, else this one.
TControl* TWinControl::GestureTarget(TPoint Screen) {
  TControl* Child = ControlAtPos(ScreenToClient(Screen), false);
  return Child ? Child : this;
}

// A contact begins: the window takes the gestures of the control under it, which may be a windowless one.
void TWinControl::GestureNotify(TMessage& Message) {
  const auto* Notify = reinterpret_cast<const sys::GESTURENOTIFYSTRUCT*>(Message.LParam);
  if (Notify) ConfigureGestures(GestureTarget(Point(Notify->ptsLocation.x, Notify->ptsLocation.y))->Touch());
}

// Offers the gesture to the control under it, then, while unhandled and the holder lets it pass, to its
// parents.
void TWinControl::GestureMessage(TMessage& Message) {
  const auto Gesture = reinterpret_cast<sys::HGESTUREINFO>(Message.LParam);
  sys::GESTUREINFO Info = {};
  Info.cbSize = sizeof Info;
  // On failure the message and its handle go to the default procedure. On success the handle is
  // closed here, because the message isn't passed on.
  if (!sys::GetGestureInfo(Gesture, &Info)) return DefaultHandler(Message);
  sys::CloseGestureInfoHandle(Gesture);
  const TPoint Screen = Point(Info.ptsLocation.x, Info.ptsLocation.y);
  TGestureEventInfo EventInfo{static_cast<int>(Info.dwID), {}, GestureFlags(Info.dwFlags),
                              static_cast<int>(Info.ullArguments)};
  bool Handled = false;
  for (TControl* Target = GestureTarget(Screen); Target && !Handled; Target = Target->Parent()) {
    // Worked out anew for each target, since each has its own client origin. A target without
    // igoParentPassthrough ends the walk even if it left the gesture unhandled.
    EventInfo.Location = Target->ScreenToClient(Screen);
    Target->DoGesture(EventInfo, Handled);
    if (!Target->Touch().InteractiveGestureOptions().Contains(igoParentPassthrough)) break;
  }
  Message.Result = 0;
}

void TWinControl::TouchMessage(TMessage& Message) {
  const auto Input = reinterpret_cast<sys::HTOUCHINPUT>(Message.LParam);
  // The low word of WParam is the number of contacts, so the buffer has exactly the room
  // GetTouchInputInfo fills.
  std::vector<sys::TOUCHINPUT> Points(sys::LOWORD(Message.WParam));
  if (!sys::GetTouchInputInfo(Input, static_cast<sys::UINT>(Points.size()), Points.data(), sizeof(sys::TOUCHINPUT)))
    return DefaultHandler(Message);
  sys::CloseTouchInputHandle(Input);
  DoTouch(Points);
  Message.Result = 0;
}

void TWinControl::DoTouch(const std::vector<sys::TOUCHINPUT>& Points) {
  if (OnTouch) OnTouch(this, Points);
}

void TWinControl::DefaultHandler(TMessage& Message) {
  Message.Result = FHandle ? sys::DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam) : 0;
}

// Hands a mouse message of this window to the windowless child holding the capture or lying under the
// pointer, in the child's coordinates; false when it is this control's own.
bool TWinControl::RouteMouse(TMessage& Message) {
  const TPoint At = Point(sys::GET_X_LPARAM(Message.LParam), sys::GET_Y_LPARAM(Message.LParam));
  TControl* Capture = GetCaptureControl();
  TControl* Target = nullptr;
  // A windowless child with the capture gets the message wherever the pointer is. If nobody or
  // this control holds it, the child under the pointer does. If another control holds it, Target
  // stays null and the message counts as this control's own.
  if (Capture && Capture->Parent() == this && !IsWindowed(Capture)) Target = Capture;
  else if (!Capture || Capture == this) Target = ControlAtPos(At, false);
  // Done before the message is delivered, so a control gets CM_MOUSEENTER ahead of its first move.
  if (Message.Msg == sys::WM_MOUSEMOVE) TrackMouseControl(Target ? Target : this);
  if (!Target) return false;
  // A captured child may be given negative positions: with the pointer at x 10 and the child at
  // left 30 it gets -20, which fits in the 16 bits and reads back signed through GET_X_LPARAM.
  Message.Result = Target->Perform(Message.Msg, Message.WParam,
                                   sys::MAKELPARAM(At.x - Target->Left(), At.y - Target->Top()));
  return true;
}

void TWinControl::TrackMouseControl(TControl* Control) {
  if (Control == ControlUnderMouse) return;
  TControl* Old = ControlUnderMouse;
  // Set before CM_MOUSELEAVE goes out, so code run by that message already sees the new state.
  ControlUnderMouse = Control;
  if (Old) Old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<sys::LPARAM>(Old));
  if (!Control || !FHandle) return;
  // A leave request is used up once WM_MOUSELEAVE has come, so it is made again at each change of
  // control. Without it, leaving the window would go unnoticed.
  sys::TRACKMOUSEEVENT Track = {sizeof Track, sys::TME_LEAVE, FHandle, 0};
  sys::TrackMouseEvent(&Track);
  Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<sys::LPARAM>(Control));
}

// --- Keys ---------------------------------------------------------------------------------------------------

TShiftState KeyDataToShiftState(sys::LPARAM KeyData) {
  TShiftState Shift;
  // GetKeyState returns a negative value while the key is down, as the state is in the high bit.
  if (sys::GetKeyState(sys::VK_SHIFT) < 0) Shift.Include(ssShift);
  if (sys::GetKeyState(sys::VK_CONTROL) < 0) Shift.Include(ssCtrl);
  if (KeyData & 0x20000000) Shift.Include(ssAlt);
  return Shift;
}

bool TWinControl::HandleKey(TMessage& Message) {
  if (Message.Msg == sys::WM_CHAR) {
    char16_t Key = static_cast<char16_t>(Message.WParam);
    KeyPress(Key);
    // Handlers change Key by reference and the result is written back. An OnKeyPress that turns
    // 'a' into 'A' lets 'A' go on to the inherited handling, while one that sets 0 makes WndProc
    // stop there.
    Message.WParam = Key;
    return Key == 0;
  }
  auto Key = static_cast<sys::WORD>(Message.WParam);
  const TShiftState Shift = KeyDataToShiftState(Message.LParam);
  if (Message.Msg == sys::WM_KEYDOWN || Message.Msg == sys::WM_SYSKEYDOWN) KeyDown(Key, Shift);
  else KeyUp(Key, Shift);
  Message.WParam = Key;
  return Key == 0;
}

void TWinControl::KeyDown(sys::WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(sys::WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char16_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::KeyReflected(TMessage& Message) { Message.Result = 0; }
