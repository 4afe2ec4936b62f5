#pragma once
// Display metrics and the shared user-interface settings.
//
// Sections: the metrics class; the global metrics objects and their start-up; the settings and their
// setters (with the hooks of the units that follow them); the animation tick interval.
//
// Everything is drawn in logical 96-PPI units and scaled by a TDispMetrics: one object per kind of
// user interface, all computed once at start-up from the system's PPI and the settings under
// HKEY_CURRENT_USER "Software\Corvanta\Shared\General". "Rounded down" here is Round(x - 0.49999997)
// with halves to even: the floor, except within 3e-8 below an integer. [ui-thread] throughout.
#include <cstdint>
#include <string>

#include "Classes.h"
#include "QuickFontCacheAbi.h"

// A new object stands at 96 PPI with true PPI 96.
class TDispMetrics : public TObject {
 public:
  const char16_t* ClassName() const override { return u"TDispMetrics"; }

  int32_t ScaleInt(float X) const;  // X * Scale rounded down
  float ScaleF(float X) const { return X * Scale; }
  int32_t TrueScaleInt(float X) const;  // X * TrueScale rounded down
  float TrueScaleF(float X) const { return X * TrueScale; }
  float UnscaleF(float X) const { return X * InvScale; }
  // Elements centred on a line take the line's parity in their size.
  int32_t SizeParity() const { return ThinLineWidth & 1; }

  int32_t PPI = 96;  // 96..384 after quantisation
  float Scale = 1;
  float InvScale = 1;
  int32_t TruePPI = 96;  // for true-size drawing
  float TrueScale = 1;
  int32_t LineWidth = 1;      // LineScale rounded down
  int32_t ThinLineWidth = 1;  // 0.55 * LineScale rounded down, at least 1
  float LineWidthF = 1;
  float ThinLineWidthF = 1;
  float LineScale = 1;  // at least 1
  float HalfLineScale = 1;
  int32_t IntScale = 1;  // Scale rounded down
};

// Round(X - 0.49999997), halves to even.
int32_t RoundDown(double X);

// Clamps PPI to 96..384, quantises the scale (quarter steps below 2, half steps above) and derives
// the line widths ("PPI flags" bit 0 decides how lines scale); sets DragThreshold.
void SetPPI(TDispMetrics& Metrics, int32_t PPI, int32_t TruePPI);
inline void SetPPI(TDispMetrics& Metrics, int32_t PPI) { SetPPI(Metrics, PPI, PPI); }

// --- the global metrics objects ---------------------------------------------------------------------

extern TDispMetrics* DefaultMetrics;  // stays at 96 PPI; every new quick canvas starts with it
extern TDispMetrics* MainMetrics;
extern TDispMetrics* PopupMetrics;
extern TDispMetrics* ToolbarMetrics;
extern TDispMetrics* RoundedMetrics;

extern int32_t DragThreshold;       // 2 * TrueScale of the last metrics set, rounded down
extern std::u16string ScalingNotice;  // set when the PPI settings were clipped to the desktop
extern int32_t MonitorRawPPI;       // 0: not measured
constexpr const char16_t* ScalingClippedNotice = u"The GUI scaling factor has been clipped for safety on this desktop.";

// The monitor's raw DPI as one value: the mean when x + y > 193, else 96; at most 400.
int32_t RawPPIFromDpi(uint32_t DpiX, uint32_t DpiY);

// Values below 96 take their fallbacks (main: the system's PPI; popups, toolbars, rounded: main;
// true: the monitor's raw PPI, else main); main, popups and toolbars are clipped to desktop height *
// 96 / 512 with ScalingNotice set; rounded goes to whole multiples of 96. Then the four objects are
// set, the popup fonts refreshed and the scratch bitmaps freed.
void ApplyPPISettings(int32_t Main, int32_t Popups, int32_t Toolbars, int32_t Rounded, int32_t True);

// Creates the objects, measures MonitorRawPPI, reads and applies the settings and the animation tick
// interval, then refreshes the quick fonts and the glyph cursors. Once; again only after finalising.
void InitDispMetrics();
void FinalizeDispMetrics();

// --- settings ---------------------------------------------------------------------------------------

// The values of the settings key, with their defaults; a value of another type than an integer counts
// as missing.
struct TDispSettings {
  int32_t InputDeviceType = 0;  // 0 mouse, 2 touch, 1 another device
  int32_t FancyAnimations = 2;  // animation level 0..3
  int32_t SmoothingFactor = 128;
  int32_t MenuTransparency = 1;
  int32_t MainPPI = 0;
  int32_t PopupsPPI = 0;
  int32_t ToolbarsPPI = 0;
  int32_t CursorsPPI = 0;
  int32_t RoundedPPI = 0;
  int32_t TruePPI = 0;
  int32_t PPIFlags = 1;
  int32_t HighVisibility = 0;  // non-zero: buttons keep their highlight as their HighVisibility says
};
TDispSettings ReadDispSettings();

extern int32_t InputDeviceType;
extern int32_t AnimationLevel;
extern int32_t SmoothingFactor;
extern bool MenuTransparency;
extern bool HighVisibilitySetting;
extern int32_t CursorsPPI;  // at 96 or more the glyph cursors are made for PPI * 32 / 96 pixels
extern int32_t PPIFlags;    // bit 0 set: lines scale like everything else; clear: at half the rate
// The per-tick factor of smoothed values: 1 - 0.01^(T / (F * 1.07421875)), 1 when F <= 0.
extern double SmoothingCoeff;

// Hooks of the units that follow the settings; each is called when set.
extern void (*OnRefreshCursors)();            // rebuild the glyph cursors
extern void (*OnRefreshPopupFonts)();         // choose the popup menu fonts again
extern void (*OnRefreshPopupTranslucency)();  // recompute the popup transparency state
extern void (*OnSetPopupMargins)(int32_t Pixels);  // margins of the global popup look
extern void (*OnRefreshQuickFonts)();         // the quick fonts after a metrics change

// Stores the type; a change rebuilds the cursors when asked to; the popup fonts are always chosen again.
void SetInputDeviceType(int32_t Value, bool RefreshCursors = true);
// A change recomputes the popup transparency and sets the popup margins (2 from level 3, else 0).
void SetAnimationLevel(int32_t Value);
void SetSmoothingFactor(int32_t Value);
void SetMenuTransparency(bool Value);

// --- animation tick interval ------------------------------------------------------------------------

// The display's frame period in whole milliseconds: from the composition clock (doubled while below
// 8, not above 20), else from the display mode of at least 50 Hz (halved while 120 Hz or more), else 16.
int32_t ComputeAnimTickInterval();
extern int32_t AnimTickInterval;
// Keeps the interval (also for video timers), hands it to the shared animation timer and recomputes
// SmoothingCoeff.
void SetAnimTickInterval(int32_t Ms);
// The shared animation timer that gets the interval now and on every change; null forgets it.
void UseSharedAnimTimer(TSharedAnimTimer* Timer);
// The shared animation timer, or null.
TSharedAnimTimer* CurrentSharedAnimTimer();

// --- steps of the shared animation timer (without the timer nothing is registered) -------------------

// Registers Step; when RunNow, runs it once at once unless it was registered already (also without the
// timer). True when the timer has the step. [ui-thread]
bool AddAnimStep(TAnimStep Step, bool RunNow = false);
void RemoveAnimStep(TAnimStep Step);
// Removes every step of Object, as it goes away.
void RemoveAnimObject(void* Object);
// The step that calls Method of Object.
template <auto Method, typename T>
TAnimStep AnimStepOf(T* Object) {
  return {[](void* O) { (static_cast<T*>(O)->*Method)(); }, Object};
}
