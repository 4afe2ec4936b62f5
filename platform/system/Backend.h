#pragma once
// The window system's backend: where top-level windows are shown and where real input comes from.
// Headless keeps a virtual screen in memory; X11 shows real windows. The window code calls the
// backend; the backend turns native input into the injection calls of Input.h. Internal, but for the
// two calls in namespace sys below, which hosts use.
//
// Chosen once, at the first window: TROVANELLA_DISPLAY=x11 (and an X display that opens) gives X11;
// anything else, or no display, gives headless.
#include <cstdint>
#include <memory>
#include <string>

#include "DeviceTarget.h"

namespace sys {

// The backend's name, "headless" or "x11"; asking chooses it when no window has yet. [ui-thread]
SYS_EXPORT const char* WindowSystemName();

// Called once when the connection to the display server is lost, just before the process ends with
// status 1: the last chance to save what would be lost. The window system is gone by then, so the
// handler must not call window functions. Null removes it. [any-thread]
using DisplayLostHandler = void (*)(void* Context);
SYS_EXPORT void SetDisplayLostHandler(DisplayLostHandler Handler, void* Context);

}  // namespace sys

namespace sys::detail {

// Runs the handler that SetDisplayLostHandler set, if any; the backends call it. [any-thread]
void RunDisplayLostHandler();

struct TopLevelInfo {
  HWND Window;
  RECT ScreenRect;       // the whole window, screen coordinates
  DWORD Style;
  DWORD ExStyle;
  uintptr_t ForeignParent;  // a native window to live inside (X11 window id), 0 for none
  std::u16string Title;     // the window's text at creation, which the window manager shows
};

// The pixels of a top-level window's backing store: ordinary memory, or memory the backend shares with
// the display so that presenting copies nothing of ours.
struct StoreMemory {
  virtual ~StoreMemory() = default;
  uint32_t* Bits = nullptr;  // Width x Height pixels, rows of Width
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;

  virtual void Created(const TopLevelInfo& Info) = 0;
  virtual void Destroyed(HWND Window) = 0;
  virtual void Moved(HWND Window, const RECT& ScreenRect) = 0;
  virtual void Shown(HWND Window, bool Visible) = 0;
  // Layered alpha 0..255 and the window region (null: none), in window coordinates.
  virtual void Shape(HWND Window, uint8_t Alpha, HRGN Region) = 0;
  virtual void Raised(HWND Window) = 0;
  // Memory for a backing store of Width x Height pixels (either may be 0), which Present is then given.
  // Called with WindowLock() held: takes only the libraries' own locks. Ordinary memory here.
  virtual std::unique_ptr<StoreMemory> NewStore(int Width, int Height);
  // The window's backing store (Pixels, in Memory) changed inside Dirty (window coordinates).
  virtual void Present(HWND Window, const Surface& Pixels, const StoreMemory& Memory, const RECT& Dirty) = 0;

  // The cursor: an image (null: the arrow) with its hot spot, shown or hidden, moved or confined.
  virtual void SetCursorImage(const Surface* Image, POINT HotSpot) = 0;
  virtual void ShowPointer(bool Visible) = 0;
  virtual void WarpPointer(POINT Screen) = 0;

  // A file descriptor that becomes readable when native input waits (-1: none), and the call that
  // turns waiting native input into injected messages. [ui-thread]
  virtual int WaitDescriptor() const = 0;
  virtual void Pump() = 0;
};

Backend& CurrentBackend();

}  // namespace sys::detail
