#pragma once
// Touch input: what the machine offers, and the engine that routes raw touch points to controls.
//
// How a touch reaches a control:
//   1. a windowed quick control passes WM_TOUCH to TouchEngine->HandleTouchMessage(itself, message);
//   2. the engine keeps one record per touch identifier, grouped by the control under the point at
//      its down event (controls with csTouch only), positions in that control's client coordinates;
//   3. each group with a change is handed to its control's DoTouch, which reads it with TouchCount
//      and TouchAt; two updates of one identifier in one message are two deliveries;
//   4. records of ended touches go, and so do the records of controls that were freed.
// The classic controls have no touch virtual of their own: a control takes touches by also
// deriving from TTouchTarget.
#include <cstdint>

#include "Components.h"
#include "ControlMessages.h"
#include "Controls.h"
#include "QuickLists.h"
#include "Touch.h"

class TWinControl;
class TTouchEngine;

// --- what the machine offers ------------------------------------------------------------------------

// The system's answers that touch detection reads.
struct TTouchCaps {
  int Digitizer = 0;     // NID_ bits; 0 without a digitizer
  int TabletPC = 0;      // non-zero on a tablet PC
  int SlateMetric = 1;   // the convertible-slate metric: 0 means slate mode
  int Docked = 0;
  int MaxTouches = 0;
};
TTouchCaps ReadTouchCaps();

extern bool HasIntegratedTouch;
extern bool HasPen;
extern bool IsTabletPC;
extern bool IsSlateMode;
extern bool IsDocked;
extern int32_t TouchLevel;  // 0 none, 1 pen or tablet, 2 touch screen in slate mode
extern int32_t MaxTouches;  // at least 2 at touch level 2
// Sets the globals above from Caps.
void DetectTouch(const TTouchCaps& Caps);

// --- the touch records ------------------------------------------------------------------------------

// TOUCHEVENTF_ bits in the low byte, and the engine's own bits on top.
constexpr uint32_t tfMove = 0x1, tfDown = 0x2, tfUp = 0x4, tfInRange = 0x8;
constexpr uint32_t tfNotified = 1u << 29;   // the engine asked the control for free notification
constexpr uint32_t tfDelivered = 1u << 30;  // handed to the control once already
constexpr uint32_t tfUnchanged = 1u << 31;  // the same as at the last delivery

// One touch (64 bytes on the 32-bit build).
struct TTouchRecord {
  TControl* Control;  // null once it went away
  float StartX, StartY;
  uint32_t StartTime, StartTime2;
  uint32_t ID;
  uint32_t Time;
  uint32_t Flags;
  float X, Y;  // client coordinates of Control, with the sub-pixel part
  float ContactWidth, ContactHeight;  // -1 when not reported
  int32_t User[4];  // for the controls; -1 when the record is made
};
#if defined(__i386__)
static_assert(sizeof(TTouchRecord) == 64);
#endif

inline bool TouchIsDown(const TTouchRecord& R) { return (R.Flags & tfDown) != 0; }
inline bool TouchIsUp(const TTouchRecord& R) { return (R.Flags & tfUp) != 0; }
inline bool TouchIsNewControl(const TTouchRecord& R) { return (R.Flags & tfNotified) != 0; }
// On a down event: the start is here and now; false for other events.
bool TouchAcceptDown(TTouchRecord& R);
// The movement since the start in 96-PPI units of the main metrics; false (and nothing written)
// unless the record moved, went down or went up.
bool TouchMovement(const TTouchRecord& R, float& DX, float& DY);

// --- the engine -------------------------------------------------------------------------------------

// A control that takes touches: DoTouch reads its group from the engine.
class TTouchTarget {
 public:
  virtual void DoTouch(TTouchEngine& Engine) = 0;

 protected:
  ~TTouchTarget() = default;
};

class TTouchEngine : public TComponent {
 public:
  explicit TTouchEngine(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TTouchEngine"; }

  // Reads, routes and delivers the points of one WM_TOUCH of Window and releases its handle, always;
  // errors inside are swallowed.
  void HandleTouchMessage(TWinControl* Window, TMessage& Message);

  // The group being delivered.
  int32_t TouchCount() const { return FGroupCount; }
  TTouchRecord& TouchAt(int32_t Index) const { return Record(FGroupFirst + Index); }

  // Every record held, across messages.
  int32_t RecordCount() const { return FRecords.Count; }
  TTouchRecord& Record(int32_t Index) const { return *static_cast<TTouchRecord*>(FRecords.Get(Index)); }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void RoutePoint(const sys::TOUCHINPUT& Point);
  int32_t FindRecord(uint32_t ID) const;
  int32_t InsertRecord(TControl* Target, uint32_t ID);
  TControl* TargetAt(sys::POINT Screen) const;
  void Notify(TTouchRecord& R, TControl* Target);
  void Deliver();
  void DropEnded();
  void ReleaseControl(TControl* Control);

  TWinControl* FWindow = nullptr;
  TBufList FRecords{static_cast<int32_t>(sizeof(TTouchRecord)), true};
  int32_t FGroupFirst = 0;
  int32_t FGroupCount = 0;
};

// The engine of the library, made after touch detection by InitTouchTools and freed by FinalizeTouchTools.
extern TTouchEngine* TouchEngine;
void InitTouchTools();
void FinalizeTouchTools();
