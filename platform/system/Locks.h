#pragma once
// The two locks that the drawing and the window code share, and the one order of all the library's
// locks. Internal.
//
// Lock order, outermost first: a thread holding a lock takes only locks further down the list.
//   1. GdiLock()             the drawing objects (GdiObjects.h); drawing into a window context marks the
//                            window's store dirty under it
//   2. WindowLock()          the window table, every window record and the backing stores (WindowData.h)
//   3. ThreadQueue::Lock     one thread's message queue (MessageQueue.h)
//   4. PointerState::Lock    the pointer's position and clip (Input.cpp)
//   5. DisplayState::Lock    the display configuration (Display.cpp)
//   6. Store::Lock           the settings store (Registry.cpp)
//   7. Service::Lock         the timer-queue timers (TimerQueue.cpp)
//   8. ClockState::Lock      the system clock (Clock.cpp)
//   9. the leaves, which call nothing that locks: the queue table (Messages.cpp), the hooks (Hooks.cpp),
//      the metric table (Display.cpp), the touch handles (Touch.cpp), the timer periods
//      (MultimediaTimer.cpp), the debug output (DebugOutput.cpp), the module folder (Modules.cpp), and
//      inside the libraries we call, Xlib's and fontconfig's own
// So a window function that reads or makes a drawing object either does so before or after it holds
// WindowLock(), or takes GdiAndWindowLocks. None of the locks is held while a window procedure, a hook
// or a timer callback runs: those may call back into anything.
#include <mutex>

namespace sys::detail {

// Held while an object found in the drawing-object table is used. Recursive.
std::recursive_mutex& GdiLock();
// Held while a window record is used (WindowData.h). Recursive.
std::recursive_mutex& WindowLock();

// GdiLock() and then WindowLock(), for the window code that uses drawing objects under the window lock.
class GdiAndWindowLocks {
  std::lock_guard<std::recursive_mutex> Gdi{GdiLock()};
  std::lock_guard<std::recursive_mutex> Window{WindowLock()};
};

}  // namespace sys::detail
