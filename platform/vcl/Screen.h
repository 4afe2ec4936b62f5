#pragma once
// TScreen (global Screen): the cursor table, the monitors and the screen's size and resolution, all read from
// the system when asked. TMouse (global Mouse): the mouse capture and the pointer's position.
#include <map>
#include "Components.h"
#include "Controls.h"
#include "Cursors.h"
#include "Display.h"

struct TMonitor {
  sys::HMONITOR Handle = nullptr;
  int MonitorNum = 0;
  TRect BoundsRect = {};
  TRect WorkareaRect = {};
  bool Primary = false;
};

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
  const char16_t* ClassName() const override { return u"TScreen"; }

  // The cursor for Index: one set here, else the system's standard one; unknown indices give crDefault's.
  sys::HCURSOR Cursors(TCursor Index) const;
  // Sets the cursor for Index; null takes the standard one back.
  void SetCursors(TCursor Index, sys::HCURSOR Value);
  // The cursor shown everywhere while not crDefault.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  int MonitorCount() const;
  // Raises EListError outside 0..MonitorCount-1.
  TMonitor Monitors(int Index) const;
  int Width() const;
  int Height() const;
  int PixelsPerInch() const;

 private:
  std::map<TCursor, sys::HCURSOR> FCursors;
  TCursor FCursor = crDefault;
};

class TMouse {
 public:
  // The window holding the mouse capture; setting null releases it.
  sys::HWND Capture() const;
  void SetCapture(sys::HWND Value);
  TPoint CursorPos() const;
  void SetCursorPos(TPoint Value);
};

extern TScreen* Screen;
extern TMouse* Mouse;
