#pragma once
// TControl: a rectangle on a parent windowed control, with visibility, enabled state, colour, font and hint
// inherited from the parent on request, mouse events, gestures, alignment, anchors and scaling.
//
// Sections: basic types and sets; margins; touch; TControl (bounds, parent, state, messages, mouse, layout).
//
// Every change a parent or the control itself must hear of travels as a CM_ message through Perform,
// which calls the virtual WndProc; WndProc turns mouse messages into the mouse virtuals and hands the
// rest to Dispatch, whose unhandled messages end in DefaultHandler.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "Colors.h"
#include "Components.h"
#include "ControlMessages.h"
#include "Events.h"
#include "Geometry.h"
#include "Graphics.h"
#include "Regions.h"

class TCanvas;
class TWinControl;
class TPopupMenu;

using TRect = sys::RECT;
using TPoint = sys::POINT;
using TCursor = int16_t;

constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// A set of up to 32 elements of an enumeration.
template <typename E>
class TFlagSet {
 public:
  constexpr TFlagSet() = default;
  constexpr TFlagSet(std::initializer_list<E> Flags) {
    for (E Flag : Flags) Include(Flag);
  }
  constexpr bool Contains(E Flag) const { return (Bits & Bit(Flag)) != 0; }
  constexpr void Include(E Flag) { Bits |= Bit(Flag); }
  constexpr void Exclude(E Flag) { Bits &= ~Bit(Flag); }
  constexpr bool Empty() const { return Bits == 0; }
  bool operator==(const TFlagSet&) const = default;

 private:
  static constexpr uint32_t Bit(E Flag) { return 1u << static_cast<unsigned>(Flag); }
  uint32_t Bits = 0;
};

enum TControlStyleFlag {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption, csOpaque,
  csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents,
  csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint, csParentBackground,
  csPannable, csAlignWithMargins, csGestures, csPaintBlackOpaqueOnGlass, csOverrideStylePaint,
  csTouch, csQuickTransparent
};
using TControlStyle = TFlagSet<TControlStyleFlag>;

enum TControlStateFlag {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating, csPaintCopy,
  csCustomPaint, csDestroyingHandle, csDocking, csDesignerHide, csPanning, csRecreating, csAligning,
  csGlassPaint, csPrintClient
};
using TControlState = TFlagSet<TControlStateFlag>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TFlagSet<TAnchorKind>;

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssTouch, ssPen, ssCommand };
using TShiftState = TFlagSet<TShiftStateFlag>;
enum TMouseButton { mbLeft, mbRight, mbMiddle, mbX1, mbX2 };

using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = TEvent<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos,
                                     bool& Handled)>;
// MousePos: client coordinates, or -1, -1 when the keyboard asked; Handled set keeps the popup menu shut.
using TContextPopupEvent = TEvent<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

constexpr TRect Rect(int Left, int Top, int Right, int Bottom) { return {Left, Top, Right, Bottom}; }
constexpr TPoint Point(int X, int Y) { return {X, Y}; }
using sys::MulDiv;
// The shift state of the key-state word of a mouse message.
TShiftState KeysToShiftState(sys::WPARAM Keys);

// The control holding the mouse: its window (or its parent's, for a windowless one) has the system capture.
class TControl;
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

// A hint holds a short and a long part separated by "|"; without a "|" the long part is the whole text.
std::u16string GetLongHint(std::u16string_view Hint);

// --- Margins ---------------------------------------------------------------------------------------------

// Four distances around a control (Margins, used when AlignWithMargins) or inside a parent (Padding).
// OnChange fires once per real change.
class TMargins : public TPersistent {
 public:
  explicit TMargins(int Default = 3) : FLeft(Default), FTop(Default), FRight(Default), FBottom(Default) {}
  void Assign(const TPersistent* Source) override;
  const char16_t* ClassName() const override { return u"TMargins"; }

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FRight, FBottom); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FRight, FBottom); }
  void SetRight(int Value) { SetBounds(FLeft, FTop, Value, FBottom); }
  void SetBottom(int Value) { SetBounds(FLeft, FTop, FRight, Value); }
  void SetBounds(int ALeft, int ATop, int ARight, int ABottom);
  void ChangeScale(int M, int D);

  TNotifyEvent OnChange;

 private:
  int FLeft, FTop, FRight, FBottom;
};

class TPadding : public TMargins {
 public:
  TPadding() : TMargins(0) {}
  const char16_t* ClassName() const override { return u"TPadding"; }
};

// --- Touch ---------------------------------------------------------------------------------------------------

enum TInteractiveGesture { igZoom, igPan, igRotate, igTwoFingerTap, igPressAndTap };
using TInteractiveGestures = TFlagSet<TInteractiveGesture>;
enum TInteractiveGestureOption {
  igoPanSingleFingerHorizontal, igoPanSingleFingerVertical, igoPanInertia, igoPanGutter, igoParentPassthrough
};
using TInteractiveGestureOptions = TFlagSet<TInteractiveGestureOption>;
enum TInteractiveGestureFlag { gfBegin, gfInertia, gfEnd };
using TInteractiveGestureFlags = TFlagSet<TInteractiveGestureFlag>;

// The ids of the system's gesture messages.
constexpr int igiBegin = 1, igiEnd = 2, igiZoom = 3, igiPan = 4, igiRotate = 5, igiTwoFingerTap = 6,
              igiPressAndTap = 7;

// One gesture message: Location in the client coordinates of the control it is offered to; Distance is
// the gesture's argument (zoom and pan: the distance between the fingers).
struct TGestureEventInfo {
  int GestureID = 0;
  TPoint Location = {};
  TInteractiveGestureFlags Flags;
  int Distance = 0;
};
using TGestureEvent = TEvent<void(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled)>;

// Which gestures a control's window takes. OnChange fires once per real change.
class TTouchManager : public TPersistent {
 public:
  const char16_t* ClassName() const override { return u"TTouchManager"; }
  void Assign(const TPersistent* Source) override;
  TInteractiveGestures InteractiveGestures() const { return FGestures; }
  void SetInteractiveGestures(TInteractiveGestures Value);
  TInteractiveGestureOptions InteractiveGestureOptions() const { return FOptions; }
  void SetInteractiveGestureOptions(TInteractiveGestureOptions Value);
  TNotifyEvent OnChange;

 private:
  void Changed();
  TInteractiveGestures FGestures = {igPan, igPressAndTap};
  TInteractiveGestureOptions FOptions = {igoPanSingleFingerHorizontal, igoPanSingleFingerVertical, igoPanInertia,
                                         igoPanGutter, igoParentPassthrough};
};

// --- TControl ---------------------------------------------------------------------------------------------

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  // Leaves the parent first, so the parent never holds a half-destroyed child.
  ~TControl() override;
  const char16_t* ClassName() const override { return u"TControl"; }

  // --- Bounds (in the parent's client coordinates) ---
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top); }
  // Moves and sizes the control, takes its anchor distances anew and asks the parent to re-align.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // For the layout: moves the control without taking its anchor distances anew.
  void SetBoundsKeepingAnchors(int ALeft, int ATop, int AWidth, int AHeight);
  virtual TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
  int ClientWidth() const { return ClientRect().right; }
  int ClientHeight() const { return ClientRect().bottom; }
  // Between this control's client coordinates and the screen.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  // --- Parent ---
  TWinControl* Parent() const { return FParent; }
  // Leaves the old parent and joins the new one (null: none), taking its colour, font and hint setting if asked.
  virtual void SetParent(TWinControl* AParent);
  TComponent* GetParentComponent() const override;
  // After reading: take the parent's colour, font and hint setting, skipped while the control was loading.
  void Loaded() override;
  bool HasParent() const override { return true; }

  // --- Visibility and state ---
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TControlStyle ControlStyle;
  TControlState ControlState;

  // --- Appearance ---
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  // The control's own font; changing it turns ParentFont off, as setting the colour does.
  TFont* Font() { return &FFont; }
  const TFont* Font() const { return &FFont; }
  void SetFont(const TFont* Value) { FFont.Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  const std::u16string& Hint() const { return FHint; }
  void SetHint(const std::u16string& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // --- Touch: gestures arrive through the window of a windowed control ---
  TTouchManager& Touch() { return FTouch; }
  TGestureEvent OnGesture;
  // Runs OnGesture; Handled set stops the gesture here.
  virtual void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled);

  // --- Messages ---
  sys::LRESULT Perform(sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam);
  virtual void WndProc(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // --- Painting hooks: a windowless control is drawn by its parent's window ---
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  // The canvas the control paints with; null for a control that paints nothing of its own.
  TCanvas* Canvas() const { return FCanvas.get(); }
  // Opacity with which the control is composed onto what lies below it: 256 or more opaque, 1..255
  // blended, 0 or less not drawn at all.
  int32_t PaintAlpha = 256;
  // Draws the control on Canvas. [ui-thread]
  virtual void Paint() {}
  // The part of the control that is fully opaque (control coordinates): the whole control when the style
  // has csOpaque and PaintAlpha is at least 256, else empty.
  virtual void GetRect_Opacity(TRect& R) const;
  // What painting may touch (control coordinates), which may extend beyond the bounds.
  virtual void GetRect_Outside(TRect& R) const;
  // A new region, owned by the caller: the clip outline of a control that paints its subtree.
  virtual sys::HRGN GetRgn_BaseClip() const;

  // --- Z-order among the parent's controls ---
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }
  virtual void SetZOrder(bool Topmost);

  // --- Layout ---
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  TMargins& Margins() { return FMargins; }
  // The anchor distances as last taken: the bounds and the parent's client size of that moment.
  TRect AnchorBounds() const { return FAnchorBounds; }
  TPoint AnchorParentSize() const { return FAnchorParentSize; }
  // Scales by M / D; ChangeScale scales the bounds, the margins and (ScaleFont) the font.
  void ScaleBy(int M, int D) { ChangeScale(M, D); }
  virtual void ChangeScale(int M, int D);

  // --- Mouse ---
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  // Runs the wheel event; false when nobody handled the turn.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);

  // --- Context menu: WM_CONTEXTMENU (LParam: the screen point) runs OnContextPopup, then shows PopupMenu ---
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  // Asks for free notification, so a freed menu clears itself here.
  void SetPopupMenu(TPopupMenu* Value);
  TContextPopupEvent OnContextPopup;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // Handles the CM_ notifications; the rest goes to DefaultHandler.
  virtual void Dispatch(TMessage& Message);
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void Resize();
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  // The font hook of ChangeScale: scales the height of a font of the control's own.
  virtual void ScaleFont(int M, int D);
  // Asks the parent to place its controls again.
  virtual void RequestAlign();
  // Replaces the canvas (the control owns it).
  void SetCanvas(std::unique_ptr<TCanvas> Value);
  // Only TWinControl keeps the list of its children.
  friend class TWinControl;

 private:
  void UpdateAnchorRules();
  void MarginsChanged(TObject* Sender);
  void HandleMouse(TMessage& Message);
  void ButtonDown(TMouseButton Button, TMessage& Message, bool Double);
  void ButtonUp(TMouseButton Button, TMessage& Message);
  void ContextMenu(TMessage& Message);
  void ParentColorChanged();
  void FontChanged(TObject* Sender);
  void ParentFontChanged();
  void ParentShowHintChanged();

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TFont FFont;
  bool FParentFont = true;
  std::u16string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TAlign FAlign = alNone;
  TAnchors FAnchors = {akLeft, akTop};
  bool FAlignWithMargins = false;
  TMargins FMargins;
  TRect FAnchorBounds = {};
  TPoint FAnchorParentSize = {};
  bool FKeepAnchors = false;
  TPopupMenu* FPopupMenu = nullptr;
  TTouchManager FTouch;
  std::unique_ptr<TCanvas> FCanvas;
};
