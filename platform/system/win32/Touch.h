#pragma once
// Touch and gesture input: the platform's touch windows, data and gesture configuration.
#include <vector>

#include "Geometry.h"
#include "Messages.h"

namespace sys {

using ::HGESTUREINFO;
using ::HTOUCHINPUT;

#undef TOUCHEVENTF_MOVE
constexpr DWORD TOUCHEVENTF_MOVE = 0x0001;
#undef TOUCHEVENTF_DOWN
constexpr DWORD TOUCHEVENTF_DOWN = 0x0002;
#undef TOUCHEVENTF_UP
constexpr DWORD TOUCHEVENTF_UP = 0x0004;
#undef TOUCHEVENTF_INRANGE
constexpr DWORD TOUCHEVENTF_INRANGE = 0x0008;
#undef TOUCHEVENTF_PRIMARY
constexpr DWORD TOUCHEVENTF_PRIMARY = 0x0010;
#undef TOUCHEVENTF_NOCOALESCE
constexpr DWORD TOUCHEVENTF_NOCOALESCE = 0x0020;
#undef TOUCHEVENTF_PEN
constexpr DWORD TOUCHEVENTF_PEN = 0x0040;
#undef TOUCHEVENTF_PALM
constexpr DWORD TOUCHEVENTF_PALM = 0x0080;
#undef TOUCHINPUTMASKF_TIMEFROMSYSTEM
constexpr DWORD TOUCHINPUTMASKF_TIMEFROMSYSTEM = 0x0001;
#undef TOUCHINPUTMASKF_EXTRAINFO
constexpr DWORD TOUCHINPUTMASKF_EXTRAINFO = 0x0002;
#undef TOUCHINPUTMASKF_CONTACTAREA
constexpr DWORD TOUCHINPUTMASKF_CONTACTAREA = 0x0004;
#undef TWF_FINETOUCH
constexpr ULONG TWF_FINETOUCH = 0x0001;
#undef TWF_WANTPALM
constexpr ULONG TWF_WANTPALM = 0x0002;

using ::TOUCHINPUT;
using ::POINTS;

#undef GID_BEGIN
constexpr DWORD GID_BEGIN = 1;
#undef GID_END
constexpr DWORD GID_END = 2;
#undef GID_ZOOM
constexpr DWORD GID_ZOOM = 3;
#undef GID_PAN
constexpr DWORD GID_PAN = 4;
#undef GID_ROTATE
constexpr DWORD GID_ROTATE = 5;
#undef GID_TWOFINGERTAP
constexpr DWORD GID_TWOFINGERTAP = 6;
#undef GID_PRESSANDTAP
constexpr DWORD GID_PRESSANDTAP = 7;
#undef GF_BEGIN
constexpr DWORD GF_BEGIN = 0x0001;
#undef GF_INERTIA
constexpr DWORD GF_INERTIA = 0x0002;
#undef GF_END
constexpr DWORD GF_END = 0x0004;

using ::GESTUREINFO;
using ::GESTURENOTIFYSTRUCT;

#undef GC_ALLGESTURES
constexpr DWORD GC_ALLGESTURES = 0x0001;
#undef GC_ZOOM
constexpr DWORD GC_ZOOM = 0x0001;
#undef GC_PAN
constexpr DWORD GC_PAN = 0x0001;
#undef GC_PAN_WITH_SINGLE_FINGER_VERTICALLY
constexpr DWORD GC_PAN_WITH_SINGLE_FINGER_VERTICALLY = 0x0002;
#undef GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY
constexpr DWORD GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY = 0x0004;
#undef GC_PAN_WITH_GUTTER
constexpr DWORD GC_PAN_WITH_GUTTER = 0x0008;
#undef GC_PAN_WITH_INERTIA
constexpr DWORD GC_PAN_WITH_INERTIA = 0x0010;
#undef GC_ROTATE
constexpr DWORD GC_ROTATE = 0x0001;
#undef GC_TWOFINGERTAP
constexpr DWORD GC_TWOFINGERTAP = 0x0001;
#undef GC_PRESSANDTAP
constexpr DWORD GC_PRESSANDTAP = 0x0001;
#undef GCF_INCLUDE_ANCESTORS
constexpr DWORD GCF_INCLUDE_ANCESTORS = 0x0001;

using ::GESTURECONFIG;

#undef SM_TABLETPC
constexpr int SM_TABLETPC = 86;
#undef SM_DIGITIZER
constexpr int SM_DIGITIZER = 94;  // NID_ bits
#undef SM_MAXIMUMTOUCHES
constexpr int SM_MAXIMUMTOUCHES = 95;
#undef SM_CONVERTIBLESLATEMODE
constexpr int SM_CONVERTIBLESLATEMODE = 0x2003;
#undef SM_SYSTEMDOCKED
constexpr int SM_SYSTEMDOCKED = 0x2004;
#undef NID_INTEGRATED_TOUCH
constexpr int NID_INTEGRATED_TOUCH = 0x01;
#undef NID_EXTERNAL_TOUCH
constexpr int NID_EXTERNAL_TOUCH = 0x02;
#undef NID_INTEGRATED_PEN
constexpr int NID_INTEGRATED_PEN = 0x04;
#undef NID_EXTERNAL_PEN
constexpr int NID_EXTERNAL_PEN = 0x08;
#undef NID_MULTI_INPUT
constexpr int NID_MULTI_INPUT = 0x40;
#undef NID_READY
constexpr int NID_READY = 0x80;

using ::RegisterTouchWindow;
using ::UnregisterTouchWindow;
using ::IsTouchWindow;

// The platform's touch data; a handle that InjectTouch made is read and closed here.
SYS_EXPORT BOOL GetTouchInputInfo(HTOUCHINPUT Input, UINT Count, TOUCHINPUT* Inputs, int Size);
SYS_EXPORT BOOL CloseTouchInputHandle(HTOUCHINPUT Input);

// The platform's gesture data; a handle that InjectGesture made is read and closed here.
SYS_EXPORT BOOL GetGestureInfo(HGESTUREINFO Gesture, GESTUREINFO* Info);
SYS_EXPORT BOOL CloseGestureInfoHandle(HGESTUREINFO Gesture);
inline BOOL SetGestureConfig(HWND Window, DWORD Reserved, UINT Count, const GESTURECONFIG* Configs, UINT Size) {
  return ::SetGestureConfig(Window, Reserved, Count, const_cast<GESTURECONFIG*>(Configs), Size);
}
using ::GetGestureConfig;

// Test input: the platform has no way to make touch data, so these post WM_TOUCH and WM_GESTURE with
// handles of our own, as the platform posts its own: to a registered touch window (InjectTouch) and
// unless the window's gesture configuration blocks the gesture (InjectGesture; GID_BEGIN first sends
// WM_GESTURENOTIFY). A handle not closed is freed when the process ends.
SYS_EXPORT void InjectTouch(HWND Window, const std::vector<TOUCHINPUT>& Points);
SYS_EXPORT void InjectGesture(HWND Window, const GESTUREINFO& Info);

}  // namespace sys
