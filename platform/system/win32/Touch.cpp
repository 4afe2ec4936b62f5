/*
 * Posts made-up touch and gesture messages and serves the data behind them. An inject call stores
 * a copy in a shared table and posts the copy's address as the handle; the read and close
 * functions look there first and pass a handle they don't find to the platform's function of the
 * same name. One mutex guards both maps and is released before such a forwarded call. An entry
 * lives until its handle is closed, so it can be read more than once.
 */
#include "Touch.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace sys {

namespace {

// The data behind the handles that injection made; the platform's own handles are not in here.
struct Injected {
  std::mutex Lock;
  std::map<const void*, std::unique_ptr<std::vector<TOUCHINPUT>>> Touches;
  std::map<const void*, std::unique_ptr<GESTUREINFO>> Gestures;
};

Injected& TheInjected() {
  static Injected I;
  return I;
}

template <typename T>
const void* Keep(std::map<const void*, std::unique_ptr<T>>& Table, T Data) {
  auto Owned = std::make_unique<T>(std::move(Data));
  // Taken before the pointer moves into the table. The address stays valid as the map changes,
  // since the map holds only the pointer, and two live entries can't share one.
  const void* Handle = Owned.get();
  Table.emplace(Handle, std::move(Owned));
  return Handle;
}

bool Blocked(HWND Window, DWORD Gesture) {
  GESTURECONFIG Config{Gesture, 0, 0};
  UINT Count = 1;
  // A failed query counts as not blocked.
  return ::GetGestureConfig(Window, 0, 0, &Count, &Config, sizeof(Config)) && (Config.dwBlock & GC_ALLGESTURES);
}

}  // namespace

BOOL GetTouchInputInfo(HTOUCHINPUT Input, UINT Count, TOUCHINPUT* Inputs, int Size) {
  Injected& I = TheInjected();
  std::unique_lock<std::mutex> Guard(I.Lock);
  const auto It = I.Touches.find(Input);
  if (It == I.Touches.end()) {
    Guard.unlock();
    return ::GetTouchInputInfo(Input, Count, Inputs, Size);
  }
  if (!Inputs || Size != sizeof(TOUCHINPUT)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // With Count 5 and 2 stored points, 2 are copied, the other 3 elements stay as they were and the
  // result is still TRUE.
  std::copy_n(It->second->begin(), std::min<size_t>(Count, It->second->size()), Inputs);
  return TRUE;
}

BOOL CloseTouchInputHandle(HTOUCHINPUT Input) {
  Injected& I = TheInjected();
  std::unique_lock<std::mutex> Guard(I.Lock);
  if (I.Touches.erase(Input)) return TRUE;
  Guard.unlock();
  return ::CloseTouchInputHandle(Input);
}

BOOL GetGestureInfo(HGESTUREINFO Gesture, GESTUREINFO* Info) {
  Injected& I = TheInjected();
  std::unique_lock<std::mutex> Guard(I.Lock);
  const auto It = I.Gestures.find(Gesture);
  if (It == I.Gestures.end()) {
    Guard.unlock();
    return ::GetGestureInfo(Gesture, Info);
  }
  if (!Info || Info->cbSize != sizeof(GESTUREINFO)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *Info = *It->second;
  return TRUE;
}

BOOL CloseGestureInfoHandle(HGESTUREINFO Gesture) {
  Injected& I = TheInjected();
  std::unique_lock<std::mutex> Guard(I.Lock);
  if (I.Gestures.erase(Gesture)) return TRUE;
  Guard.unlock();
  return ::CloseGestureInfoHandle(Gesture);
}

void InjectTouch(HWND Window, const std::vector<TOUCHINPUT>& Points) {
  if (Points.empty() || !::IsTouchWindow(Window, nullptr)) return;
  std::vector<TOUCHINPUT> Data = Points;
  for (TOUCHINPUT& Point : Data) {
    if (!(Point.dwMask & TOUCHINPUTMASKF_TIMEFROMSYSTEM) && Point.dwTime == 0) Point.dwTime = ::GetTickCount();
  }
  Injected& I = TheInjected();
  // The posted count comes from Points, as Data may already be moved from when the arguments are
  // evaluated.
  std::lock_guard<std::mutex> Guard(I.Lock);
  ::PostMessageW(Window, WM_TOUCH, Points.size(), reinterpret_cast<LPARAM>(Keep(I.Touches, std::move(Data))));
}

void InjectGesture(HWND Window, const GESTUREINFO& Info) {
  if (!::IsWindow(Window) || Blocked(Window, Info.dwID)) return;
  if (Info.dwID == GID_BEGIN) {
    // Sent before the lock is taken: the window procedure may call GetGestureInfo while it handles
    // this, and the mutex is not recursive.
    GESTURENOTIFYSTRUCT Notify{sizeof(GESTURENOTIFYSTRUCT), 0, Window, Info.ptsLocation, Info.dwInstanceID};
    ::SendMessageW(Window, WM_GESTURENOTIFY, 0, reinterpret_cast<LPARAM>(&Notify));
  }
  Injected& I = TheInjected();
  std::lock_guard<std::mutex> Guard(I.Lock);
  ::PostMessageW(Window, WM_GESTURE, Info.dwID, reinterpret_cast<LPARAM>(Keep(I.Gestures, Info)));
}

}  // namespace sys
