/*
 * Translates the system's touch metrics into global flags and turns raw touch messages into groups
 * of records that controls can read. HandleTouchMessage unpacks a message, RoutePoint merges each
 * point into the record with the same identifier, and Deliver hands every run of neighbouring
 * records with one control to that control before DropEnded clears out finished touches. Grouping
 * depends on the record order, so InsertRecord places a new record beside its control's others.
 * Record pointers stay valid through free notification: Notify asks for it, ReleaseControl gives
 * it up, and Notification clears the link when a control dies.
 */
#include "TouchTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Display.h"
#include "QuickDispMetrics.h"
#include "Touch.h"
#include "WinControls.h"

bool HasIntegratedTouch = false;
bool HasPen = false;
bool IsTabletPC = false;
bool IsSlateMode = false;
bool IsDocked = false;
int32_t TouchLevel = 0;
int32_t MaxTouches = 0;
TTouchEngine* TouchEngine = nullptr;

namespace {

// Bits that never come from the system. RoutePoint masks them out before it compares a record's
// flags with those of an incoming point.
constexpr uint32_t EngineBits = tfNotified | tfDelivered | tfUnchanged;

// Hovering: in range, but neither touching nor lifting.
bool InRangeOnly(uint32_t Flags) { return (Flags & tfInRange) && !(Flags & (tfDown | tfMove | tfUp)); }

}  // namespace

// --- detection --------------------------------------------------------------------------------------

TTouchCaps ReadTouchCaps() {
  return {sys::GetSystemMetrics(sys::SM_DIGITIZER), sys::GetSystemMetrics(sys::SM_TABLETPC),
          sys::GetSystemMetrics(sys::SM_CONVERTIBLESLATEMODE), sys::GetSystemMetrics(sys::SM_SYSTEMDOCKED),
          sys::GetSystemMetrics(sys::SM_MAXIMUMTOUCHES)};
}

void DetectTouch(const TTouchCaps& Caps) {
  HasIntegratedTouch = (Caps.Digitizer & sys::NID_INTEGRATED_TOUCH) != 0;
  HasPen = (Caps.Digitizer & (sys::NID_INTEGRATED_PEN | sys::NID_EXTERNAL_PEN)) != 0;
  IsTabletPC = Caps.TabletPC != 0;
  IsSlateMode = Caps.SlateMetric == 0;
  IsDocked = Caps.Docked != 0;
  // Built-in touch counts only in slate mode. A touch laptop with its keyboard open, without a pen
  // and not a tablet PC, gets level 0.
  TouchLevel = HasIntegratedTouch && IsSlateMode ? 2 : (HasPen || IsTabletPC) ? 1 : 0;
  MaxTouches = TouchLevel == 2 ? std::max(2, Caps.MaxTouches) : Caps.MaxTouches;
}

// --- record helpers ---------------------------------------------------------------------------------

bool TouchAcceptDown(TTouchRecord& R) {
  if (!TouchIsDown(R)) return false;
  R.StartX = R.X;
  R.StartY = R.Y;
  R.StartTime = R.StartTime2 = R.Time;
  return true;
}

bool TouchMovement(const TTouchRecord& R, float& DX, float& DY) {
  if (!(R.Flags & (tfMove | tfDown | tfUp))) return false;
  // Pixels become 96-PPI units: at a TrueScale of 1.5 a movement of 30 pixels yields 20. Without
  // main metrics the pixel distance passes through unscaled.
  const float Unscale = MainMetrics ? 1 / MainMetrics->TrueScale : 1;
  DX = (R.X - R.StartX) * Unscale;
  DY = (R.Y - R.StartY) * Unscale;
  return true;
}

// --- the engine -------------------------------------------------------------------------------------

TTouchEngine::TTouchEngine(TComponent* AOwner) : TComponent(AOwner) {}

void TTouchEngine::HandleTouchMessage(TWinControl* Window, TMessage& Message) {
  const auto Input = reinterpret_cast<sys::HTOUCHINPUT>(Message.LParam);
  try {
    if (Window != FWindow) {
      TWinControl* Old = FWindow;
      // FWindow has to change before ReleaseControl runs, because that method refuses to unlink
      // the current FWindow.
      FWindow = Window;
      if (Window) Window->FreeNotification(this);
      ReleaseControl(Old);
    }
    // The low word of WParam is the number of points. A count of zero skips the reading, yet the
    // handle is still closed below.
    std::vector<sys::TOUCHINPUT> Points(sys::LOWORD(Message.WParam));
    if (!Points.empty() && sys::GetTouchInputInfo(Input, static_cast<sys::UINT>(Points.size()), Points.data(),
                                                  sizeof(sys::TOUCHINPUT))) {
      for (const sys::TOUCHINPUT& Point : Points) RoutePoint(Point);
      Deliver();
    }
  } catch (...) {
    // A control's failure must not leave the system's handle open or reach the window procedure.
  }
  sys::CloseTouchInputHandle(Input);
  Message.Result = 0;
}

int32_t TTouchEngine::FindRecord(uint32_t ID) const {
  for (int32_t i = 0; i < FRecords.Count; ++i)
    if (Record(i).ID == ID) return i;
  return -1;
}

// Directly after the last record of Target, so every control's records stay together.
int32_t TTouchEngine::InsertRecord(TControl* Target, uint32_t ID) {
  // A target without records goes to the end. With records A A B, a new one for A lands at index
  // 2, between the second A and B.
  int32_t At = FRecords.Count;
  for (int32_t i = FRecords.Count - 1; i >= 0; --i) {
    if (Record(i).Control == Target) {
      At = i + 1;
      break;
    }
  }
  auto* R = static_cast<TTouchRecord*>(FRecords.Insert(At));
  // Zeroing leaves Control null and the flags empty, so Notify sees the first real target as a
  // change and links it.
  std::memset(R, 0, sizeof *R);
  R->ID = ID;
  for (int32_t& Value : R->User) Value = -1;
  return At;
}

TControl* TTouchEngine::TargetAt(sys::POINT Screen) const {
  if (!FWindow) return nullptr;
  TControl* Control = FWindow->ControlAtPos(FWindow->ScreenToClient(Screen), false);
  // The window stands in only when no child is hit. A child that is hit but lacks csTouch yields
  // null rather than passing the touch to the window.
  if (!Control) Control = FWindow;
  return Control->ControlStyle.Contains(csTouch) ? Control : nullptr;
}

void TTouchEngine::Notify(TTouchRecord& R, TControl* Target) {
  if (R.Control == Target) return;
  TControl* Old = (R.Flags & tfNotified) ? R.Control : nullptr;
  R.Control = Target;
  // The flag and Control must be updated before ReleaseControl scans the records, or this record
  // would still count as a user of the old control.
  R.Flags &= ~tfNotified;
  if (Target) {
    Target->FreeNotification(this);
    R.Flags |= tfNotified;
  }
  ReleaseControl(Old);
}

// Drops the engine's link to Control unless a record or the remembered window still needs it.
void TTouchEngine::ReleaseControl(TControl* Control) {
  if (!Control || Control == FWindow) return;
  for (int32_t i = 0; i < FRecords.Count; ++i)
    if (Record(i).Control == Control && (Record(i).Flags & tfNotified)) return;
  RemoveFreeNotification(Control);
}

void TTouchEngine::RoutePoint(const sys::TOUCHINPUT& Point) {
  // Positions come in hundredths of a pixel; physical and logical pixels are the same here.
  const double X = Point.x * 0.01, Y = Point.y * 0.01;
  // Floor rather than truncation keeps the fraction between 0 and 1 left of the origin too: -50
  // hundredths become pixel -1 plus 0.5.
  const sys::POINT Screen = {static_cast<sys::LONG>(std::floor(X)), static_cast<sys::LONG>(std::floor(Y))};
  const float FracX = static_cast<float>(X - Screen.x), FracY = static_cast<float>(Y - Screen.y);
  int32_t Index = FindRecord(Point.dwID);
  // The flags written below omit tfDelivered, so its absence means an update still waits. Deliver
  // may delete records, hence the second search.
  if (Index >= 0 && !(Record(Index).Flags & tfDelivered)) {
    Deliver();  // the earlier update of this touch in the same message goes first
    Index = FindRecord(Point.dwID);
  }
  // Moves and lifts keep the control chosen at the down event, even when the finger has left it. A
  // move with no known record gets no control and is dropped after delivery.
  const bool Retarget = (Point.dwFlags & tfDown) || InRangeOnly(Point.dwFlags);
  TControl* Target = Retarget ? TargetAt(Screen) : nullptr;
  if (Index < 0) Index = InsertRecord(Target, Point.dwID);
  TTouchRecord& R = Record(Index);
  if (Retarget) Notify(R, Target);
  float PX = static_cast<float>(Screen.x), PY = static_cast<float>(Screen.y);
  if (R.Control) {
    const TPoint Client = R.Control->ScreenToClient(Screen);
    PX = static_cast<float>(Client.x);
    PY = static_cast<float>(Client.y);
  }
  PX += FracX;
  PY += FracY;
  float Width = -1, Height = -1;
  if (Point.dwMask & sys::TOUCHINPUTMASKF_CONTACTAREA) {
    Width = static_cast<float>(Point.cxContact * 0.01);
    Height = static_cast<float>(Point.cyContact * 0.01);
  }
  // Must be computed before the fields are overwritten. DropEnded has already turned a delivered
  // down into a move, so a resting finger can compare equal at its next report.
  const bool Unchanged = (R.Flags & ~EngineBits) == Point.dwFlags && R.X == PX && R.Y == PY &&
                         R.ContactWidth == Width && R.ContactHeight == Height;
  R.X = PX;
  R.Y = PY;
  R.ContactWidth = Width;
  R.ContactHeight = Height;
  R.Time = Point.dwTime;
  R.Flags = Point.dwFlags | (R.Flags & tfNotified) | (Unchanged ? tfUnchanged : 0);
}

void TTouchEngine::Deliver() {
  // Next is fixed before DoTouch runs. A control freed inside DoTouch only has its records
  // cleared, not deleted, so these indexes still hold.
  for (int32_t First = 0; First < FRecords.Count;) {
    TControl* Control = Record(First).Control;
    int32_t Next = First;
    bool Changed = false;
    for (; Next < FRecords.Count && Record(Next).Control == Control; ++Next)
      Changed = Changed || !(Record(Next).Flags & tfUnchanged);
    auto* Target = dynamic_cast<TTouchTarget*>(Control);
    if (Target && Changed) {
      FGroupFirst = First;
      FGroupCount = Next - First;
      Target->DoTouch(*this);
    }
    First = Next;
  }
  FGroupCount = 0;
  DropEnded();
}

// Ended touches and those of freed controls go; the rest count as delivered, a down as a move.
void TTouchEngine::DropEnded() {
  // Backwards, so that a deletion does not shift records still to be visited.
  for (int32_t i = FRecords.Count - 1; i >= 0; --i) {
    TTouchRecord& R = Record(i);
    if (!R.Control || TouchIsUp(R) || InRangeOnly(R.Flags)) {
      // Control is copied first because Delete invalidates R, and the record must be gone before
      // ReleaseControl looks for remaining users.
      TControl* Control = (R.Flags & tfNotified) ? R.Control : nullptr;
      FRecords.Delete(i);
      ReleaseControl(Control);
      continue;
    }
    R.Flags |= tfDelivered;
    if (R.Flags & tfDown) R.Flags = (R.Flags & ~tfDown) | tfMove;
  }
}

void TTouchEngine::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    if (AComponent == FWindow) FWindow = nullptr;
    for (int32_t i = 0; i < FRecords.Count; ++i) {
      TTouchRecord& R = Record(i);
      if (R.Control != AComponent) continue;
      R.Control = nullptr;
      R.Flags &= ~tfNotified;
    }
  }
  TComponent::Notification(AComponent, Operation);
}

// --- unit start-up and finalisation -----------------------------------------------------------------

void InitTouchTools() {
  DetectTouch(ReadTouchCaps());
  // A repeated call refreshes the detected values but keeps the existing engine and its records.
  if (!TouchEngine) TouchEngine = new TTouchEngine(nullptr);
}

void FinalizeTouchTools() {
  delete TouchEngine;
  TouchEngine = nullptr;
}
