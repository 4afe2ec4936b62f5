#pragma once
// The plugin editor's panel and forms.
//
// Sections: options and the wallpaper record; TWPControl (a panel with a colour or wallpaper background
// and an optional non-client frame); TWPControlForm (the panel as paint root); TCustomWPForm (the
// framework's base form); TPluginSupportForm (the editor form); the re-parenting protocol; registration.
//
// The editor form is never shown. To show the editor in a window the host made:
//   1. ShowInHostWindow(Panel, HostWindow) moves the panel's window into the host's window;
//   2. the panel's Handle is the editor window the host is told of;
//   3. ReturnToForm(Panel, nullptr, Form) parks the window in the hidden form again.
// The panel's window keeps its handle through any number of such moves, and so do its controls.
// [ui-thread] throughout.
#include <cstdint>
#include <memory>

#include "DIBmp.h"
#include "Forms.h"
#include "QuickControls.h"

// --- options and the wallpaper record ---------------------------------------------------------------------

// Members of the set in this order; the plugin editor acts on none of the standalone-window ones.
enum TWPControlOption {
  wpPlainBackground, wpNoFlickerSizing, wpWheelOnCapture, wpSnapChildren, wpNoBorderAnimOnShow, wpNoFocusAnim,
  wpNoGlass, wpNoBlur, wpNoMaximizedBorder, wpSnapHResize, wpSnapVResize, wpMovable, wpNoMoveFromClient
};
using TWPControlOptions = TFlagSet<TWPControlOption>;

// What the wallpaper tiling needs, passed whole to whoever paints a frame with it.
struct TWallpaperTiling {
  TDIBmp* Bitmap = nullptr;
  bool EmptyBorder = true;  // Border is not a proper rectangle
  TRect Border = {};        // left, top, right and bottom margins inside the bitmap
  TPoint Origin = {};       // where the bitmap's top left lies relative to the target
  TControl* Owner = nullptr;
};

// Nine-patch tiling of the wallpaper over 0, 0, Width, Height of Target (its clip applies): corners and
// edges keep their size, the middle bands repeat. Nothing is drawn for an empty bitmap.
void TileWallpaper(const TWallpaperTiling& Tiling, TDIB& Target, int Width, int Height);

// --- TWPControl -------------------------------------------------------------------------------------------

class TWPControl : public TExtraQuickCustomControl {
 public:
  explicit TWPControl(TComponent* AOwner);
  ~TWPControl() override;
  const char16_t* ClassName() const override { return u"TWPControl"; }

  TWPControlOptions Options() const { return FOptions; }
  void SetOptions(TWPControlOptions Value) { FOptions = Value; }
  // Widths of the non-client frame (0 = none); the wallpaper is laid out over the whole window, frame included.
  TRect WindowBorder() const;
  void SetWindowBorder(const TRect& Value);
  // Owned; assigning copies the bitmap. A change of the bitmap repaints the control.
  TDIBmp* WallPaper() const { return FWallPaper.get(); }
  void SetWallPaper(const TDIB* Value);
  TRect Border() const { return FTiling.Border; }
  void SetBorder(const TRect& Value);
  const TWallpaperTiling& WallpaperTiling() const { return FTiling; }
  // The streamed forms of Border and WindowBorder.
  TPadding& BorderSides() { return FBorderSides; }
  TPadding& WindowBorderSides() { return FWindowBorderSides; }

  TNotifyEvent OnMove;
  TNotifyEvent OnPaint;

  // OnPaint alone when assigned; else the wallpaper, or Color at FillAlpha, over the whole control.
  void Paint() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void ChangeScale(int M, int D) override;

 private:
  void WallPaperChanged(TObject* Sender);
  void BorderChanged(TObject* Sender);
  void WindowBorderChanged(TObject* Sender);
  void PaintFrame(sys::HRGN Update);

  TWPControlOptions FOptions;
  std::unique_ptr<TDIBmp> FWallPaper;
  TWallpaperTiling FTiling;
  TPadding FBorderSides;
  TPadding FWindowBorderSides;
};

// --- TWPControlForm ---------------------------------------------------------------------------------------

// The editor's panel: a paint root. Keys no control uses go on to the parent window (the host's), and the
// wheel acts on the control under the pointer, never on the focused one.
class TWPControlForm : public TWPControl {
 public:
  explicit TWPControlForm(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TWPControlForm"; }

 protected:
  void WndProc(TMessage& Message) override;
};

// --- TCustomWPForm ----------------------------------------------------------------------------------------

class TCustomWPForm : public TForm {
 public:
  explicit TCustomWPForm(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TCustomWPForm"; }
  TQuickControlCanvasEx* QuickCanvas() const { return static_cast<TQuickControlCanvasEx*>(Canvas()); }

  // The frame widths: shown normally, and while the frame is not in force (maximized or minimized).
  TRect WindowBorder() const { return FWindowBorder; }
  TRect NCBorder() const { return FBordered ? FWindowBorder : FUnborderedBorder; }
  bool Bordered() const { return FBordered; }
  // Minimum width and height in Left/Top, maximum in Right/Bottom; the maximum is clamped to 8192 scaled
  // by the form's display metrics. DirectMinMax stores without clamping.
  TRect MinMax() const { return FMinMax; }
  void SetMinMax(const TRect& Value);
  void DirectMinMax(const TRect& Value);
  // A client size snapped to the minimum plus whole SizingSnap steps, then clamped to the minimum and maximum.
  TPoint SnapClientSize(TPoint Size) const;
  TPoint SizingSnap = {1, 1};
  TPoint CaptionSize() const { return FCaptionSize; }
  TWPControlOptions Options = {wpPlainBackground, wpMovable};
  int32_t QuickFlags() const { return QuickCanvas()->QuickFlags; }
  // Standalone-window states, streamed but not acted on by the plugin editor.
  bool Captionized = false;
  bool Maximized = false;
  TNotifyEvent OnPaint;

  // Re-runs the frame calculation of the window.
  virtual void RefreshFrame();
  virtual void SetBordered(bool Value);
  virtual void SetWindowBorder(const TRect& Value);
  // The client rectangle inside the frame in force, in window coordinates.
  virtual TRect GetFrameClientRect() const;

  void Paint() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void ChangeScale(int M, int D) override;
  sys::LRESULT HitTest(TPoint WindowPoint) const;

 private:
  TRect FWindowBorder = {};
  TRect FUnborderedBorder = {};
  bool FBordered = true;
  TRect FMinMax = {0, 0, 8192, 8192};
  TPoint FCaptionSize = {};
};

// --- TPluginSupportForm -----------------------------------------------------------------------------------

// The editor form: made hidden with the plugin, kept for its life, a parking place for the panel.
class TPluginSupportForm : public TCustomWPForm {
 public:
  explicit TPluginSupportForm(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TPluginSupportForm"; }

  // Color at full opacity over the whole form.
  void Paint() override;

 protected:
  void WndProc(TMessage& Message) override;
};

// --- the re-parenting protocol ----------------------------------------------------------------------------

// Hides Control when Window is none; takes it off its parent control and places its window into Window;
// shows it when Window is not none.
void ShowInHostWindow(TWinControl* Control, sys::HWND Window);
// Takes Control off its parent control and places its window into Form's window, or into Window when
// there is no form.
void ReturnToForm(TWinControl* Control, sys::HWND Window, TCustomForm* Form);

// --- registration -------------------------------------------------------------------------------------------

// Registers, once, the form classes, the bitmap classes and TWPControl, TWPControlForm, TCustomWPForm and
// TPluginSupportForm with their published properties. The constructors call it.
void RegisterWPControlClasses();
