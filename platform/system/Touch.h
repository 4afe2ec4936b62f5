#pragma once
// Touch and gesture input. Native touch arrives only through injection (tests, or a backend that has
// a digitizer): InjectTouch posts WM_TOUCH to a window registered with RegisterTouchWindow, and
// InjectGesture posts WM_GESTURE. Each message carries a handle to its data:
//   1. the window procedure reads the data with GetTouchInputInfo / GetGestureInfo;
//   2. it releases the handle with CloseTouchInputHandle / CloseGestureInfoHandle;
//   3. afterwards the handle fails (FALSE, ERROR_INVALID_HANDLE). Handles still open when their window
//      is destroyed are released with it.
#include <vector>

#include "Geometry.h"
#include "Messages.h"

namespace sys {

struct HTOUCHINPUT__;
using HTOUCHINPUT = HTOUCHINPUT__*;
struct HGESTUREINFO__;
using HGESTUREINFO = HGESTUREINFO__*;

// TOUCHINPUT.dwFlags
constexpr DWORD TOUCHEVENTF_MOVE = 0x0001;
constexpr DWORD TOUCHEVENTF_DOWN = 0x0002;
constexpr DWORD TOUCHEVENTF_UP = 0x0004;
constexpr DWORD TOUCHEVENTF_INRANGE = 0x0008;
constexpr DWORD TOUCHEVENTF_PRIMARY = 0x0010;
constexpr DWORD TOUCHEVENTF_NOCOALESCE = 0x0020;
constexpr DWORD TOUCHEVENTF_PEN = 0x0040;
constexpr DWORD TOUCHEVENTF_PALM = 0x0080;
// TOUCHINPUT.dwMask: which optional fields hold values
constexpr DWORD TOUCHINPUTMASKF_TIMEFROMSYSTEM = 0x0001;
constexpr DWORD TOUCHINPUTMASKF_EXTRAINFO = 0x0002;
constexpr DWORD TOUCHINPUTMASKF_CONTACTAREA = 0x0004;
// RegisterTouchWindow flags
constexpr ULONG TWF_FINETOUCH = 0x0001;
constexpr ULONG TWF_WANTPALM = 0x0002;

// One contact. x and y are screen coordinates in hundredths of a pixel; cxContact and cyContact are
// in hundredths of a pixel too.
struct TOUCHINPUT {
  LONG x;
  LONG y;
  void* hSource;
  DWORD dwID;
  DWORD dwFlags;
  DWORD dwMask;
  DWORD dwTime;
  uintptr_t dwExtraInfo;
  DWORD cxContact;
  DWORD cyContact;
};

struct POINTS {
  int16_t x;
  int16_t y;
};

// Gesture ids (GESTUREINFO.dwID, the wParam of WM_GESTURE)
constexpr DWORD GID_BEGIN = 1;
constexpr DWORD GID_END = 2;
constexpr DWORD GID_ZOOM = 3;
constexpr DWORD GID_PAN = 4;
constexpr DWORD GID_ROTATE = 5;
constexpr DWORD GID_TWOFINGERTAP = 6;
constexpr DWORD GID_PRESSANDTAP = 7;
// GESTUREINFO.dwFlags
constexpr DWORD GF_BEGIN = 0x0001;
constexpr DWORD GF_INERTIA = 0x0002;
constexpr DWORD GF_END = 0x0004;

// ptsLocation is in screen coordinates; ullArguments depends on the gesture (zoom: the distance
// between the fingers; rotate: the angle; pan: the distance between two fingers).
struct GESTUREINFO {
  UINT cbSize;
  DWORD dwFlags;
  DWORD dwID;
  HWND hwndTarget;
  POINTS ptsLocation;
  DWORD dwInstanceID;
  DWORD dwSequenceID;
  uint64_t ullArguments;
  UINT cbExtraArgs;
};

// Sent (lParam points at it) before the first gesture message of a contact, so that the window can
// choose its gestures with SetGestureConfig.
struct GESTURENOTIFYSTRUCT {
  UINT cbSize;
  DWORD dwFlags;
  HWND hwndTarget;
  POINTS ptsLocation;
  DWORD dwInstanceID;
};

// dwWant and dwBlock bits of GESTURECONFIG; GC_ALLGESTURES is bit 0 of every gesture id.
constexpr DWORD GC_ALLGESTURES = 0x0001;
constexpr DWORD GC_ZOOM = 0x0001;
constexpr DWORD GC_PAN = 0x0001;
constexpr DWORD GC_PAN_WITH_SINGLE_FINGER_VERTICALLY = 0x0002;
constexpr DWORD GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY = 0x0004;
constexpr DWORD GC_PAN_WITH_GUTTER = 0x0008;
constexpr DWORD GC_PAN_WITH_INERTIA = 0x0010;
constexpr DWORD GC_ROTATE = 0x0001;
constexpr DWORD GC_TWOFINGERTAP = 0x0001;
constexpr DWORD GC_PRESSANDTAP = 0x0001;
// GetGestureConfig flags
constexpr DWORD GCF_INCLUDE_ANCESTORS = 0x0001;

// dwID 0 stands for every gesture.
struct GESTURECONFIG {
  DWORD dwID;
  DWORD dwWant;
  DWORD dwBlock;
};

// The digitizer, as the system metrics tell it: this machine has none and is no slate (the
// convertible-slate metric reads 1; 0 would mean slate mode).
constexpr int SM_TABLETPC = 86;
constexpr int SM_DIGITIZER = 94;  // NID_ bits
constexpr int SM_MAXIMUMTOUCHES = 95;
constexpr int SM_CONVERTIBLESLATEMODE = 0x2003;
constexpr int SM_SYSTEMDOCKED = 0x2004;
constexpr int NID_INTEGRATED_TOUCH = 0x01;
constexpr int NID_EXTERNAL_TOUCH = 0x02;
constexpr int NID_INTEGRATED_PEN = 0x04;
constexpr int NID_EXTERNAL_PEN = 0x08;
constexpr int NID_MULTI_INPUT = 0x40;
constexpr int NID_READY = 0x80;

// --- touch windows [ui-thread]
// Marks the window as wanting WM_TOUCH; FALSE for a bad window.
SYS_EXPORT BOOL RegisterTouchWindow(HWND Window, ULONG Flags);
SYS_EXPORT BOOL UnregisterTouchWindow(HWND Window);
// TRUE when registered; Flags (may be null) gets the flags given at registration.
SYS_EXPORT BOOL IsTouchWindow(HWND Window, ULONG* Flags);

// --- the data of a WM_TOUCH message [ui-thread]
// Copies up to Count contacts; Size must be sizeof(TOUCHINPUT).
SYS_EXPORT BOOL GetTouchInputInfo(HTOUCHINPUT Input, UINT Count, TOUCHINPUT* Inputs, int Size);
SYS_EXPORT BOOL CloseTouchInputHandle(HTOUCHINPUT Input);

// --- gestures [ui-thread]
// Info->cbSize must be sizeof(GESTUREINFO).
SYS_EXPORT BOOL GetGestureInfo(HGESTUREINFO Gesture, GESTUREINFO* Info);
SYS_EXPORT BOOL CloseGestureInfoHandle(HGESTUREINFO Gesture);
// Stores the window's choices per gesture id (later entries win); a blocked gesture is not delivered.
// Without a choice every gesture is delivered. Size must be sizeof(GESTURECONFIG).
SYS_EXPORT BOOL SetGestureConfig(HWND Window, DWORD Reserved, UINT Count, const GESTURECONFIG* Configs, UINT Size);
// Fills dwWant and dwBlock of each entry from its dwID; *Count entries are read.
SYS_EXPORT BOOL GetGestureConfig(HWND Window, DWORD Reserved, DWORD Flags, UINT* Count, GESTURECONFIG* Configs,
                                 UINT Size);

// --- injection [ui-thread]
// Posts WM_TOUCH (wParam: the number of contacts) to a registered touch window; a contact without a
// time gets the tick count. Nothing happens for any other window or an empty list.
SYS_EXPORT void InjectTouch(HWND Window, const std::vector<TOUCHINPUT>& Points);
// Posts WM_GESTURE (wParam: the gesture id) to the window, unless its configuration blocks the
// gesture; GID_BEGIN first sends WM_GESTURENOTIFY.
SYS_EXPORT void InjectGesture(HWND Window, const GESTUREINFO& Info);

}  // namespace sys
