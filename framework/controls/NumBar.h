#pragma once
// The horizontal scroll bar of a popup menu window: an arrow at each end that steps by LineSize and
// repeats while held, a track that pages by PageSize towards a press, a knob that drags, and steps from
// the wheel or a pan gesture.
//
// The bar is no control of its own: the menu's modal loop keeps every mouse message, so the window that
// owns the bar hands it presses, moves and releases in its own client coordinates, and paints it.
// The value moves at once; the shown position glides to it over SmoothingTime on the shared animation
// timer (at once without the timer) and OnChange fires each time the shown position reaches a new whole
// number. [ui-thread] throughout.
#include <cstdint>

#include "AllTools.h"
#include "Classes.h"
#include "Events.h"

class TDIB;
class TWinControl;

// What a press holds: nothing, an arrow, the track beside the knob, or the knob.
enum TNumBarPart : uint8_t { nbpNone, nbpLeftArrow, nbpRightArrow, nbpTrack, nbpKnob };

// Length is the track's length between the arrows; the owner answers the knob's width.
using TKnobWidthEvent = TEvent<void(TObject* Sender, int32_t Length, int32_t& Width)>;

class TNumBar : public TObject {
 public:
  // Owner's window is where the bar invalidates itself.
  explicit TNumBar(TWinControl* AOwner) : Owner(AOwner) {}
  // Leaves the animation timer and the repeat timer.
  ~TNumBar() override;
  const char16_t* ClassName() const override { return u"TNumBar"; }

  // Max below Min counts as Min; the value is kept within the range, shown at once.
  void SetRange(int32_t AMin, int32_t AMax);
  int32_t Max() const { return FMax; }
  // Where the bar is going, and where it shows now (rounded).
  int32_t Value() const { return FValue; }
  int32_t Position() const { return FPosition; }
  bool Smoothing() const { return FSmoothing; }
  // Moves the value to V within the range; Smooth glides there, else it shows at once.
  void MoveTo(int32_t V, bool Smooth);
  // MoveTo(Value + Delta), gliding.
  void StepBy(int32_t Delta) { MoveTo(FValue + Delta, true); }
  // Ends a glide where it is: the value becomes the shown position.
  void Stop();

  // --- the pointer, in the owner's client coordinates ---
  TNumBarPart PartAt(TPoint Point) const;
  // True when the press was on the bar.
  bool Press(TPoint Point);
  void Drag(TPoint Point);
  void Release();
  TNumBarPart Held() const { return FHeld; }

  // --- geometry and painting ---
  TRect Track() const;
  int32_t KnobWidth() const;
  TRect KnobRect() const;
  // Paints the bar into Bitmap, whose origin is the owner's client area.
  void Paint(TDIB& Bitmap) const;
  void Invalidate() const;

  TRect Bounds = {};
  bool Visible = false;
  int32_t LineSize = 50;
  int32_t PageSize = 100;
  int32_t ArrowsWidth = 23;  // pixels at the owner's scale
  int32_t SmoothingTime = 350;
  uint32_t Color = 0, FontColor = 0;  // the track, and the knob and arrows (TColor)
  TNotifyEvent OnChange;
  TKnobWidthEvent OnSetKnobWidth;

 private:
  void Show(double Position);
  void SmoothingStep();
  void RepeatTick(TObject* Sender);
  void PaintArrow(TDIB& Bitmap, const TRect& Box, float Angle, bool Down) const;

  TWinControl* Owner;
  int32_t FMin = 0, FMax = 0, FValue = 0, FPosition = 0;
  double FShown = 0;
  bool FSmoothing = false;
  TNumBarPart FHeld = nbpNone;
  int32_t FDragX = 0, FDragValue = 0;  // where the knob drag began
};
