#pragma once
// The window system: on this platform there is one, the platform's own.
#include "SysTypes.h"

namespace sys {

inline const char* WindowSystemName() { return "win32"; }

// The platform's window system does not go away under a running program: there is nothing to
// report, so the handler is not kept.
using DisplayLostHandler = void (*)(void* Context);
inline void SetDisplayLostHandler(DisplayLostHandler, void*) {}

}  // namespace sys
