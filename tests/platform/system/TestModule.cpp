// The module that the module tests load: two exported functions and nothing else.
#include "SysTypes.h"

extern "C" SYS_EXPORT int TestModuleAnswer() { return 42; }

// An address inside this module, for ModuleFromAddress.
extern "C" SYS_EXPORT const void* TestModuleAddress() { return reinterpret_cast<const void*>(&TestModuleAnswer); }
