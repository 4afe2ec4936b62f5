#pragma once
// The base classes of every framework control, and the quick canvas they paint through.
//
// Sections: the flag word; the quick canvas; the quick font link; TQuickGraphicControl (windowless);
// TQuickWinControl (windowed, no painting of its own); TQuickCustomControl (windowed, painted through a
// quick canvas); TExtraQuickCustomControl (dropped files); functions over any control (input origin,
// capture, context popups, wheel, flags, paint roots, registration, display metrics).
//
// A quick control carries its flag word and a copy of it in its quick canvas; the painting code reads the
// copy, so a control without a quick canvas (a plain TQuickWinControl) is never composed. How controls are
// composed by their paint root and how invalidation is clipped to what is visible is QuickPainting.
// [ui-thread] throughout.
#include <cstdint>

#include "DIBmp.h"
#include "GraphicControls.h"
#include "StringLists.h"
#include "QuickDispMetrics.h"
#include "QuickFont.h"
#include "QuickPainting.h"

// --- the flag word ---------------------------------------------------------------------------------------

constexpr int32_t qfNoFlicker = 0x0001;        // paint through a scratch bitmap and blit
constexpr int32_t qfClipRects = 0x0002;        // Paint once per rectangle of the clip region
constexpr int32_t qfNoCanvasHandle = 0x0004;   // the canvas is not bound to a context; draw through DIB only
constexpr int32_t qfTransparent = 0x0008;      // windowless: the parent's background first
constexpr int32_t qfPaintRoot = 0x0010;        // windowed: composes its whole quick subtree into its window
constexpr int32_t qfNotComposed = 0x0020;      // windowless: not in the paint list; root: no background pass
constexpr int32_t qfOverlayPass = 0x0040;      // root: Paint once more after all children, OverlayMark set
constexpr int32_t qfEraseBackground = 0x0080;  // windowed: WM_ERASEBKGND reaches the platform
constexpr int32_t qfDesignHitLower = 0x0100;   // design time: only the lower three quarters are hit
constexpr int32_t qfSolid = 0x0200;            // the mouse hits the control
constexpr int32_t qfTouchTarget = 0x0400;      // takes part in touch hit testing (with qfSolid)
constexpr int32_t qfPreciseHitTest = 0x0800;   // evaluated by derived classes
constexpr int32_t qfNoScroll = 0x1000;         // not moved when the parent scrolls its children
constexpr int32_t qfHotMargins = 0x2000;       // the client area extends over the Margins

// --- the quick canvas -------------------------------------------------------------------------------------

// A control canvas that also carries the bitmap being painted, the paint list, the flag word of its
// control and the display metrics the control is drawn with.
class TQuickControlCanvasEx : public TControlCanvas {
 public:
  ~TQuickControlCanvasEx() override;
  const char16_t* ClassName() const override { return u"TQuickControlCanvasEx"; }

  // Binds the canvas to AControl and copies AControl's flag word.
  void Bind(TControl* AControl, int32_t Flags);
  // The bitmap painting currently goes to; set only while painting.
  TDIB* DIB = nullptr;
  // Created on first use, owned.
  TQuickPaintList* PaintList();
  bool HasPaintList() const { return FPaintList != nullptr; }
  int32_t QuickFlags = 0;
  // Never null: a new canvas draws at the unscaled default metrics.
  TDispMetrics* Metrics() const;
  void SetMetrics(TDispMetrics* Value) { FMetrics = Value; }
  uint8_t OverlayMark = 0;  // bit 0 set during the overlay pass

 private:
  TQuickPaintList* FPaintList = nullptr;
  TDispMetrics* FMetrics = DefaultMetrics;
};

// The quick canvas of Control, or null.
TQuickControlCanvasEx* QuickCanvasOf(const TControl* Control);

// --- the quick font link ----------------------------------------------------------------------------------

// The quick font of a control: made on first use, owned. A change of it (unless the control is being read)
// turns ParentFont off and sends the control CM_FONTCHANGED; with ParentFont the control copies the quick
// font of a quick windowed parent.
class TQuickFontLink {
 public:
  explicit TQuickFontLink(TControl& AOwner) : Owner(AOwner) {}
  TQuickFont* Font();
  TQuickFont* Existing() const { return FFont.get(); }
  // CM_PARENTFONTCHANGED: copies the parent's quick font, keeping ParentFont.
  void ParentFontChanged();
  // After reading: follow the parent, or take the platform font over.
  void Loaded();
  // Unless ParentFont: the size times M / D, kept within 1..1000.
  void ChangeScale(int M, int D);

 private:
  void Changed(TObject* Sender);
  TControl& Owner;
  std::unique_ptr<TQuickFont> FFont;
  bool FCopying = false;
};

// --- TQuickGraphicControl -------------------------------------------------------------------------------

class TQuickGraphicControl : public TControl {
 public:
  explicit TQuickGraphicControl(TComponent* AOwner);
  // Leaves the animation timer and every record of the mouse that names the control.
  ~TQuickGraphicControl() override;
  const char16_t* ClassName() const override { return u"TQuickGraphicControl"; }
  TQuickControlCanvasEx* QuickCanvas() const { return static_cast<TQuickControlCanvasEx*>(Canvas()); }

  int32_t QuickFlags() const { return FQuickFlags; }
  // Stores the word, takes csQuickTransparent or csOpaque from qfTransparent and copies it to the canvas.
  void SetQuickFlags(int32_t Value);
  bool NoFlicker() const { return FQuickFlags & qfNoFlicker; }
  void SetNoFlicker(bool Value) { SetFlag(qfNoFlicker, Value); }
  bool Transparent() const { return FQuickFlags & qfTransparent; }
  void SetTransparent(bool Value) { SetFlag(qfTransparent, Value); }
  bool NoScroll() const { return FQuickFlags & qfNoScroll; }
  void SetNoScroll(bool Value) { SetFlag(qfNoScroll, Value); }
  bool Solid() const { return FQuickFlags & qfSolid; }
  void SetSolid(bool Value) { SetFlag(qfSolid, Value); }
  bool HotMargins() const { return FQuickFlags & qfHotMargins; }
  void SetHotMargins(bool Value) { SetFlag(qfHotMargins, Value); }
  // The disabled look, faded in and out on the shared animation timer through PaintAlpha.
  bool ShowDisabled() const { return DisabledFade > 0; }
  void SetShowDisabled(bool Value);
  virtual void StepDisabledFade();
  TQuickFont* QuickFont() { return FQuickFont.Font(); }
  virtual void SetQuickFont(TQuickFont* Value) { QuickFont()->Assign(Value); }
  void Loaded() override;

  // The client area: the bounds, or with qfHotMargins the bounds grown by the Margins.
  TRect ClientRect() const override { return ClientArea; }
  virtual void UpdateClientArea();

  void Invalidate() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetZOrder(bool Topmost) override;

 protected:
  void RequestAlign() override;
  void ChangeScale(int M, int D) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void SetFlag(int32_t Flag, bool On) { SetQuickFlags(On ? FQuickFlags | Flag : FQuickFlags & ~Flag); }

  int32_t FQuickFlags = qfSolid | qfTouchTarget;
  float DisabledFade = 0;
  TRect ClientArea = {};
  TQuickFontLink FQuickFont{*this};

 private:
  void PaintMessage(TMessage& Message);
  bool FMoving = false;  // SetBounds redraws the old and the new place itself
};

// --- TQuickWinControl -----------------------------------------------------------------------------------

class TQuickWinControl : public TWinControl {
 public:
  explicit TQuickWinControl(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TQuickWinControl"; }

  int32_t QuickFlags() const { return FQuickFlags; }
  // Stores the word as the windowless setter does, then ApplyWindowStyle.
  virtual void SetQuickFlags(int32_t Value);
  // Paint roots let their own window draw over their child windows: WS_CLIPCHILDREN only without qfPaintRoot.
  virtual void ApplyWindowStyle();
  bool NoScroll() const { return FQuickFlags & qfNoScroll; }
  void SetNoScroll(bool Value) { SetFlag(qfNoScroll, Value); }
  TQuickFont* QuickFont() { return FQuickFont.Font(); }
  // Null until the control's quick font is first used.
  TQuickFont* ExistingQuickFont() const { return FQuickFont.Existing(); }
  virtual void SetQuickFont(TQuickFont* Value) { QuickFont()->Assign(Value); }
  void Loaded() override;

  void Invalidate() override;
  void Update() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetZOrder(bool Topmost) override;

 protected:
  void CreateWindowHandle(const TCreateParams& Params) override;
  // Runs with the paint list locked: the children's moves redraw whole rectangles meanwhile.
  void AlignControls() override;
  void ChangeScale(int M, int D) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void SetFlag(int32_t Flag, bool On) { SetQuickFlags(On ? FQuickFlags | Flag : FQuickFlags & ~Flag); }

  int32_t FQuickFlags = qfSolid;
  TQuickFontLink FQuickFont{*this};

 private:
  bool FMoving = false;
};

// --- TQuickCustomControl --------------------------------------------------------------------------------

class TQuickCustomControl : public TQuickWinControl {
 public:
  explicit TQuickCustomControl(TComponent* AOwner);
  // Leaves the animation timer before the canvas goes.
  ~TQuickCustomControl() override;
  const char16_t* ClassName() const override { return u"TQuickCustomControl"; }
  TQuickControlCanvasEx* QuickCanvas() const { return static_cast<TQuickControlCanvasEx*>(Canvas()); }

  void SetQuickFlags(int32_t Value) override;
  bool NoFlicker() const { return FQuickFlags & qfNoFlicker; }
  void SetNoFlicker(bool Value) { SetFlag(qfNoFlicker, Value); }
  // Unless qfNotComposed: Paint with the canvas bound to DC.
  void PaintWindow(sys::HDC DC) override;
  bool ShowDisabled() const { return DisabledFade > 0; }
  void SetShowDisabled(bool Value);
  virtual void StepDisabledFade();

 protected:
  void WndProc(TMessage& Message) override;

  float DisabledFade = 0;
};

// --- TExtraQuickCustomControl ---------------------------------------------------------------------------

// FileList: the dropped files, freed after the call; DropPoint: client coordinates.
using TOnDropFilesEvent = TEvent<void(TStringList* FileList, TPoint DropPoint)>;

class TExtraQuickCustomControl : public TQuickCustomControl {
 public:
  explicit TExtraQuickCustomControl(TComponent* AOwner) : TQuickCustomControl(AOwner) {}
  const char16_t* ClassName() const override { return u"TExtraQuickCustomControl"; }
  bool Transparent() const { return FQuickFlags & qfTransparent; }
  void SetTransparent(bool Value) { SetFlag(qfTransparent, Value); }
  // The window accepts dropped files exactly while a handler is assigned.
  TOnDropFilesEvent OnDropFiles() const { return FOnDropFiles; }
  void SetOnDropFiles(TOnDropFilesEvent Value);

  int32_t FillAlpha = 256;

 protected:
  void CreateWindowHandle(const TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 private:
  void DropFiles(TMessage& Message);
  TOnDropFilesEvent FOnDropFiles;
};

// --- functions over any control ---------------------------------------------------------------------------

// The flag word of a quick control (0 for others) and its setter, for windowless and windowed ones alike.
int32_t QuickFlagsOf(const TControl* Control);
void SetQuickFlagsOf(TControl* Control, int32_t Flags);
// On: the word gains qfPaintRoot and qfNoFlicker; off: it loses qfPaintRoot. The paint lists of the old
// and the new root are marked stale.
void SetPaintRoot(TControl* Control, bool On);

// --- input origin, capture and context popups ---

// The marks of a mouse message's extra info: the touch signature (top 25 bits 0xFF515780) gives ssTouch,
// the pen signature (0xFF515700) ssPen, with ssCommand when bit 0 is set.
TShiftState InputOriginMarks(sys::LPARAM ExtraInfo);
// The marks of the message being handled.
TShiftState MessageOriginMarks();
// A mouse event made from a touch that also reaches a touch-enabled control through DoTouch.
bool RejectTouchMouse(const TControl* Control, TShiftState Shift);
// The control holding the mouse on purpose; a windowed quick control that loses the capture otherwise
// gets a left-button release at (-1, -1) first.
void BeginTrackedCapture(TControl* Control);
void EndTrackedCapture(TControl* Control);
TControl* TrackedCaptureControl();
// The last windowless quick control pressed with the right button: the only one whose context menu shows.
TControl* LastRightPressedControl();
// Passes a wheel message to the control under the cursor when that is not Sender; true when it did.
bool ForwardWheelMessage(TControl* Sender, TMessage& Message);
// While the parent's aligning is disabled, moves Control keeping its anchor distances and without aligning
// it; otherwise a plain SetBounds.
void SetBoundsUnaligned(TControl* Control, int Left, int Top, int Width, int Height);

// Registers the four classes and their published properties for form resources (the class library's
// controls first); again does nothing.
void RegisterQuickControlClasses();

// Stores Metrics in the quick canvas of Control and of every descendant.
void ApplyDispMetrics(TControl* Control, TDispMetrics* Metrics);
// Applies the main (popup) metrics to the subtree unless its canvas holds them already, then scales the
// subtree by PPI / 96 with its paint list locked.
void ScaleToMainMetrics(TControl* Control);
void ScaleToPopupMetrics(TControl* Control);
