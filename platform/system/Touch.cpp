/*
 * Holds injected touch contacts and gestures until the target window's procedure fetches them, and
 * keeps each window's touch registration and gesture choices. An injection files a copy of its
 * data in a HandleTable, then posts the resulting number as lParam; the read functions look that
 * number up and copy the data out, and the close functions drop the entry. State() owns both
 * tables and both per-window maps, and its first call installs the hook that clears a window's
 * entries when it is destroyed. The tables lock themselves, but the two maps have no lock and
 * depend on ui-thread use.
 */
#include "Touch.h"

#include <map>
#include <mutex>

#include "Clock.h"
#include "DisplayInternals.h"
#include "Messages.h"
#include "Modules.h"
#include "WindowInternals.h"
#include "Windows.h"

namespace sys {

namespace {

// The data behind the handles of one message kind; a handle is a number that is never reused.
template <typename Data>
class HandleTable {
 public:
  uintptr_t Add(HWND Window, Data Value) {
    std::lock_guard<std::mutex> Guard(Lock);
    // Stepping before use makes the first handle 0x2004, then 0x2008 and so on, so a null handle
    // matches no entry.
    Next += 4;
    Entries.emplace(Next, Entry{Window, std::move(Value)});
    return Next;
  }
  // Copies the data out; false for a handle that is not open.
  bool Read(uintptr_t Handle, Data& Value) {
    std::lock_guard<std::mutex> Guard(Lock);
    const auto It = Entries.find(Handle);
    if (It == Entries.end()) return false;
    Value = It->second.Value;
    return true;
  }
  bool Close(uintptr_t Handle) {
    std::lock_guard<std::mutex> Guard(Lock);
    return Entries.erase(Handle) != 0;
  }
  // Entries are keyed by handle, so finding those of one window means scanning the whole table.
  void CloseAllOf(HWND Window) {
    std::lock_guard<std::mutex> Guard(Lock);
    std::erase_if(Entries, [Window](const auto& Item) { return Item.second.Window == Window; });
  }

 private:
  struct Entry {
    HWND Window;
    Data Value;
  };
  std::mutex Lock;
  std::map<uintptr_t, Entry> Entries;
  uintptr_t Next = 0x2000;
};

const bool MetricsRegistered = [] {
  detail::RegisterSystemMetric(SM_CONVERTIBLESLATEMODE, [] { return 1; });
  return true;
}();

struct TouchState {
  HandleTable<std::vector<TOUCHINPUT>> Touches;
  HandleTable<GESTUREINFO> Gestures;
  std::map<HWND, ULONG> TouchWindows;
  std::map<HWND, std::map<DWORD, GESTURECONFIG>> GestureConfigs;  // by gesture id; 0 = every gesture
};

void ForgetWindow(HWND Window);

// The second static exists for its side effect: it installs the destroy hook once, after S has
// been built.
TouchState& State() {
  static TouchState S;
  static const bool Hooked = (detail::AddWindowDestroyedHook(ForgetWindow), true);
  (void)Hooked;
  return S;
}

// A message still unread when its window dies would otherwise leave its entry in the table, since
// nobody is left to close it.
void ForgetWindow(HWND Window) {
  TouchState& S = State();
  S.Touches.CloseAllOf(Window);
  S.Gestures.CloseAllOf(Window);
  S.TouchWindows.erase(Window);
  S.GestureConfigs.erase(Window);
}

BOOL Fail(DWORD Error) {
  SetLastError(Error);
  return FALSE;
}

// The stored choice for one gesture id: its own entry, else the one for every gesture, else all wanted.
GESTURECONFIG ConfigOf(HWND Window, DWORD Id) {
  const auto& Configs = State().GestureConfigs;
  const auto Found = Configs.find(Window);
  if (Found != Configs.end()) {
    // With entries {0: blocked} and {GID_ZOOM: wanted}, zoom finds its own entry while pan falls
    // through to key 0. The result carries the id asked for, not the key that matched.
    for (const DWORD Key : {Id, DWORD(0)}) {
      const auto It = Found->second.find(Key);
      if (It != Found->second.end()) return {Id, It->second.dwWant, It->second.dwBlock};
    }
  }
  return {Id, GC_ALLGESTURES, 0};
}

// Want beats block: want 0 with block 1 stops the gesture, want 1 with block 1 lets it through.
// Only bit 0 is tested, so blocking just a finer pan bit such as 0x0002 still delivers the pan.
bool GestureBlocked(HWND Window, DWORD Id) {
  if (Id == GID_BEGIN || Id == GID_END) return false;
  const GESTURECONFIG Config = ConfigOf(Window, Id);
  return (Config.dwBlock & GC_ALLGESTURES) != 0 && (Config.dwWant & GC_ALLGESTURES) == 0;
}

}  // namespace

BOOL RegisterTouchWindow(HWND Window, ULONG Flags) {
  if (!IsWindow(Window)) return Fail(ERROR_INVALID_HANDLE);
  State().TouchWindows[Window] = Flags;
  return TRUE;
}

BOOL UnregisterTouchWindow(HWND Window) {
  if (!IsWindow(Window)) return Fail(ERROR_INVALID_HANDLE);
  return State().TouchWindows.erase(Window) != 0 ? TRUE : FALSE;
}

BOOL IsTouchWindow(HWND Window, ULONG* Flags) {
  const auto& Windows = State().TouchWindows;
  const auto It = Windows.find(Window);
  if (It == Windows.end()) return FALSE;
  if (Flags) *Flags = It->second;
  return TRUE;
}

BOOL GetTouchInputInfo(HTOUCHINPUT Input, UINT Count, TOUCHINPUT* Inputs, int Size) {
  if (Size != static_cast<int>(sizeof(TOUCHINPUT)) || !Inputs) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<TOUCHINPUT> Points;
  if (!State().Touches.Read(reinterpret_cast<uintptr_t>(Input), Points)) return Fail(ERROR_INVALID_HANDLE);
  // Three contacts with Count 2 yield the first two and still succeed; with Count 5 the last two
  // elements stay untouched. The handle remains open, so the data can be read again.
  for (size_t I = 0; I < Points.size() && I < Count; ++I) Inputs[I] = Points[I];
  return TRUE;
}

BOOL CloseTouchInputHandle(HTOUCHINPUT Input) {
  return State().Touches.Close(reinterpret_cast<uintptr_t>(Input)) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL GetGestureInfo(HGESTUREINFO Gesture, GESTUREINFO* Info) {
  if (!Info || Info->cbSize != sizeof(GESTUREINFO)) return Fail(ERROR_INVALID_PARAMETER);
  return State().Gestures.Read(reinterpret_cast<uintptr_t>(Gesture), *Info) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL CloseGestureInfoHandle(HGESTUREINFO Gesture) {
  return State().Gestures.Close(reinterpret_cast<uintptr_t>(Gesture)) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL SetGestureConfig(HWND Window, DWORD, UINT Count, const GESTURECONFIG* Configs, UINT Size) {
  if (!IsWindow(Window)) return Fail(ERROR_INVALID_HANDLE);
  if (Size != sizeof(GESTURECONFIG) || (Count > 0 && !Configs)) return Fail(ERROR_INVALID_PARAMETER);
  auto& Stored = State().GestureConfigs[Window];
  // Order matters: {pan, 0} ends with only the entry for 0, while {0, pan} keeps pan as an
  // exception to it.
  for (UINT I = 0; I < Count; ++I) {
    // A choice for every gesture replaces the choices made for single ones.
    if (Configs[I].dwID == 0) Stored.clear();
    Stored[Configs[I].dwID] = Configs[I];
  }
  return TRUE;
}

BOOL GetGestureConfig(HWND Window, DWORD, DWORD, UINT* Count, GESTURECONFIG* Configs, UINT Size) {
  if (!IsWindow(Window)) return Fail(ERROR_INVALID_HANDLE);
  if (Size != sizeof(GESTURECONFIG) || !Count || (*Count > 0 && !Configs)) return Fail(ERROR_INVALID_PARAMETER);
  for (UINT I = 0; I < *Count; ++I) Configs[I] = ConfigOf(Window, Configs[I].dwID);
  return TRUE;
}

void InjectTouch(HWND Window, const std::vector<TOUCHINPUT>& Points) {
  if (Points.empty() || !IsWindow(Window) || !IsTouchWindow(Window, nullptr)) return;
  std::vector<TOUCHINPUT> Stamped = Points;
  for (TOUCHINPUT& Point : Stamped) {
    if (Point.dwTime != 0) continue;
    Point.dwTime = GetTickCount();
    Point.dwMask |= TOUCHINPUTMASKF_TIMEFROMSYSTEM;
  }
  // The entry must exist before the post, because the message carries its handle. Stamped is moved
  // from here, so the contact count below comes from Points.
  const uintptr_t Handle = State().Touches.Add(Window, std::move(Stamped));
  if (!PostMessage(Window, WM_TOUCH, Points.size() & 0xFFFF, static_cast<LPARAM>(Handle))) {
    State().Touches.Close(Handle);
  }
}

void InjectGesture(HWND Window, const GESTUREINFO& Info) {
  if (!IsWindow(Window)) return;
  if (Info.dwID == GID_BEGIN) {
    GESTURENOTIFYSTRUCT Notify = {sizeof(GESTURENOTIFYSTRUCT), 0, Window, Info.ptsLocation, Info.dwInstanceID};
    // Notify lives on this stack frame, which works because SendMessage returns only after the
    // window procedure has handled it. That procedure may destroy the window, hence the second
    // IsWindow check.
    SendMessage(Window, WM_GESTURENOTIFY, 0, reinterpret_cast<LPARAM>(&Notify));
    if (!IsWindow(Window)) return;
  }
  if (GestureBlocked(Window, Info.dwID)) return;
  GESTUREINFO Stored = Info;
  Stored.cbSize = sizeof(GESTUREINFO);
  Stored.hwndTarget = Window;
  const uintptr_t Handle = State().Gestures.Add(Window, Stored);
  if (!PostMessage(Window, WM_GESTURE, Info.dwID, static_cast<LPARAM>(Handle))) State().Gestures.Close(Handle);
}

}  // namespace sys
