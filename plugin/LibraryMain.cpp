// The library's entry point and the start-up and finalisation of its units, in one written order.
//
// The units' own static objects (the screen, the class registry, ...) are C++ statics whose construction
// order between files is not defined, and a load-time constructor may run before them. So the units start
// on the first call into the library, which is the host's first CreatePlugInstance, before any instance
// exists; they finalise in reverse when the library is unloaded, before those statics go.
#include <new>

#include "BmpLists.h"
#include "CVLibrary.h"
#include "DIBmp.h"
#include "QuickCursors.h"
#include "QuickDispMetrics.h"
#include "QuickFont.h"
#include "QuickMenuLook.h"
#include "QuickTimers.h"
#include "SynthRes.h"
#include "TestPlug.h"
#include "TouchTools.h"
#include "ZP_PlugBase.h"

namespace {

// Kept from start-up to unload, as the animated controls share it.
TSharedAnimTimer* AnimTimer = nullptr;

void AcquireAnimTimer() {
  const TAcquireSharedAnimTimer Acquire = SharedAnimTimerFactory();
  AnimTimer = Acquire ? Acquire() : nullptr;
  UseSharedAnimTimer(AnimTimer);
}

void ReleaseAnimTimer() {
  UseSharedAnimTimer(nullptr);
  if (AnimTimer) AnimTimer->ReleaseTimer();
  AnimTimer = nullptr;
}

void StartUnits() {
  InitDIBmp();
  InitBmpLists();
  InitQuickTimers();
  InitQuickFont();
  InitDispMetrics();
  AcquireAnimTimer();
  InitTouchTools();
  InitQuickCursors();
  InitMenuProp();
  InitZP_PlugBase();
}

void FinalizeUnits() {
  FinalizeSynthRes();
  FinalizeZP_PlugBase();
  FinalizeMenuProp();
  FinalizeQuickCursors();
  FinalizeTouchTools();
  ReleaseAnimTimer();
  FinalizeDispMetrics();
  FinalizeQuickFont();
  FinalizeQuickTimers();
  FinalizeDIBmp();
  FinalizeCVLibrary();
}

// Made once, after every static object of the library; destroyed at unload, before them.
struct TUnits {
  TUnits() { StartUnits(); }
  ~TUnits() { FinalizeUnits(); }
  TUnits(const TUnits&) = delete;
  TUnits& operator=(const TUnits&) = delete;
};

}  // namespace

extern "C" TZymbalPlug* STDCALL CreatePlugInstance(TPluginHost* Host, int32_t Tag) {
  static TUnits Units;
  try {
    return new TTestPlug(Tag, Host);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
