#pragma once
// The X11 backend: top-level windows become real X windows (popups override-redirect, or inside a
// foreign X window given as parent); child windows stay client-side in their top-level's pixels.
// Presents go through MIT-SHM when the server shares memory with us, else through XPutImage. Real
// pointer and key events become the injection calls of Input.h in Pump. Internal.
//
// TROVANELLA_X11_SHM=0 turns shared memory off (for remote servers, and to compare both paths).
// A lost server connection ends the process with status 1 and a clear message.
#include <memory>

#include "Backend.h"

namespace sys::detail {

struct X11Options {
  bool SharedMemory = true;  // use MIT-SHM when the server has it (and TROVANELLA_X11_SHM allows)
};

// A backend on the display of $DISPLAY, or null when none opens or its screen is not 24-bit
// true colour. [ui-thread]
SYS_EXPORT std::unique_ptr<Backend> CreateX11Backend(const X11Options& Options = {});

// Waits until the server has handled every request the backend made; false for another backend.
SYS_EXPORT bool SyncX11Backend(Backend& Target);
// True when the backend presents through shared memory.
SYS_EXPORT bool X11PresentsThroughSharedMemory(const Backend& Target);

}  // namespace sys::detail
