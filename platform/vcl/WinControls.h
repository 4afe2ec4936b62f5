#pragma once
// TWinControl: a control with a window of its own that holds other controls, windowed or not.
//
// The window is made on demand (Handle, HandleNeeded) in three steps a descendant may change:
//   1. CreateParams fills a TCreateParams (caption, styles, position, parent window, class name);
//   2. the class is registered once per name with the shared procedure, which passes every message
//      of the window to the control's WndProc;
//   3. CreateWindowHandle calls sys::CreateWindowEx.
// A control without a parent control may live in a foreign window (ParentWindow).
//
// Mouse input of the window goes to the windowless child under the pointer (or the one holding the
// capture) in that child's coordinates; entering and leaving a control sends it CM_MOUSEENTER and
// CM_MOUSELEAVE.
#include <string>
#include <vector>

#include "Controls.h"
#include "Touch.h"
#include "Windows.h"

struct TCreateParams {
  std::u16string Caption;
  sys::DWORD Style = 0;
  sys::DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  sys::HWND WndParent = nullptr;
  sys::UINT WindowClassStyle = 0;
  std::u16string WinClassName;
};

using TKeyEvent = TEvent<void(TObject* Sender, sys::WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char16_t& Key)>;
// Points: the contacts of one touch message, in screen coordinates.
using TTouchEvent = TEvent<void(TObject* Sender, const std::vector<sys::TOUCHINPUT>& Points)>;

// The shift state of the keyboard now, with Alt from the key data of a key message.
TShiftState KeyDataToShiftState(sys::LPARAM KeyData);

// Placement of an alCustom control, as the parent's OnAlignPosition may change it.
using TAlignPositionEvent = TEvent<void(TWinControl* Sender, TControl* Control, int& NewLeft, int& NewTop,
                                        int& NewWidth, int& NewHeight, TRect& AlignRect)>;

// The window procedure of every control's window class.
sys::LRESULT STDCALL ControlWindowProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam);

// Drops Control as the one under the pointer, as it goes away.
void ForgetControlUnderMouse(const TControl* Control);

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  // Frees the window and lets the children leave while this control is still whole.
  ~TWinControl() override;
  const char16_t* ClassName() const override { return u"TWinControl"; }

  // --- Children, in z-order from the bottom: the windowless first, then the windowed ---
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  // Raises EListError outside 0..ControlCount-1.
  TControl* Controls(int Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(const TControl* AControl) const;
  // The topmost visible child under P (client coordinates) that claims it through CM_HITTEST; disabled
  // children count only with AllowDisabled, windowed ones only with AllowWinControls.
  TControl* ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls = false) const;

  // --- The window ---
  sys::HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void DestroyHandle();
  // Makes the window anew (after a style change), if there is one.
  void RecreateWnd();
  sys::HWND ParentWindow() const { return FParentWindow; }
  // Without a parent control: moves the window from one foreign window to another keeping its handle;
  // to or from none the window is freed (made again on demand).
  void SetParentWindow(sys::HWND Value);
  // The control whose window Window is, or null.
  static TWinControl* FindControl(sys::HWND Window);

  // --- Focus: WM_SETFOCUS and WM_KILLFOCUS of the window become CM_ENTER and CM_EXIT ---
  // Visible and enabled up the parent chain, whose top has or can make a window.
  bool CanFocus();
  // Raises EInvalidOperation when the control cannot focus; makes the window if needed.
  void SetFocus();
  bool Focused() const;
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // --- Layout ---
  TPadding& Padding() { return FPadding; }
  // Places the aligned and anchored children; nested calls, calls while disabled and calls while the control is
  // being read from a form are deferred (a form's layout must not depend on the order of its properties).
  void Realign();
  void DisableAlign() { ++FAlignLevel; }
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void EnableAlign();
  void Loaded() override;
  TAlignPositionEvent OnAlignPosition;

  // --- Touch: the window takes the gestures of Touch() and every touch contact ---
  TTouchEvent OnTouch;
  // Runs OnTouch with the contacts of one WM_TOUCH.
  virtual void DoTouch(const std::vector<sys::TOUCHINPUT>& Points);

  // --- Keys: a handler that sets Key to 0 uses the key up ---
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  TPoint ClientOrigin() const override;
  void ChangeScale(int M, int D) override;
  void Invalidate() override;
  void Update() override;
  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  // Sends Msg to every child, as colour and hint changes reach them.
  void NotifyControls(sys::UINT Msg);
  // Moves Child to the top (or the bottom) of its kind: windowless controls always lie below windowed ones.
  void SetChildZOrder(TControl* Child, bool Topmost);
  // Repaints Rect (client coordinates) of the window, if there is one.
  void InvalidateArea(const TRect& Area);
  // Paints the window's own face into DC before its windowless children are painted on top.
  virtual void PaintWindow(sys::HDC DC);

 protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void CreateHandle();
  virtual void DestroyWindowHandle();
  // Sends each visible windowless child that meets the clip WM_PAINT with DC, shifted and clipped to it.
  void PaintControls(sys::HDC DC);
  // Places the aligned and anchored children once; Realign calls it outside nested and disabled aligning.
  virtual void AlignControls();
  // Positions an alCustom child; the default asks OnAlignPosition.
  virtual void CustomAlignPosition(TControl* Control, int& NewLeft, int& NewTop, int& NewWidth, int& NewHeight,
                                   TRect& AlignRect);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(sys::WORD& Key, TShiftState Shift);
  virtual void KeyUp(sys::WORD& Key, TShiftState Shift);
  virtual void KeyPress(char16_t& Key);
  // The reflected key messages (CN_KEYDOWN, CN_CHAR...) come first; a nonzero result eats the key. The
  // default lets every key through to the window's own key message.
  virtual void KeyReflected(TMessage& Message);
  void Dispatch(TMessage& Message) override;
  sys::HWND FHandle = nullptr;

 private:
  friend sys::LRESULT STDCALL ControlWindowProc(sys::HWND, sys::UINT, sys::WPARAM, sys::LPARAM);
  friend class TAlignLayout;
  void PaintHandler(TMessage& Message);
  bool RouteMouse(TMessage& Message);
  void HandleWindowMouse(TMessage& Message);
  // Runs the key handlers for a key message; true when they used the key up.
  bool HandleKey(TMessage& Message);
  void TrackMouseControl(TControl* Control);
  void ReadWindowBounds();
  bool CanMakeHandle();
  void ApplyTouch(TObject* Sender);
  void ConfigureGestures(const TTouchManager& Manager);
  TControl* GestureTarget(TPoint Screen);
  void GestureNotify(TMessage& Message);
  void GestureMessage(TMessage& Message);
  bool ChildContextMenu(TMessage& Message);
  void TouchMessage(TMessage& Message);

  std::vector<TControl*> FControls;
  sys::HWND FParentWindow = nullptr;
  TPadding FPadding;
  int FAlignLevel = 0;
  bool FAlignPending = false;
  bool FTabStop = false;
};
