#pragma once
// The pixel kernels the bitmap code calls, resolved by name from the pixel-kernel library:
//   1. LoadIppKernels(Module) once the library is loaded; it fills Ipp.
//   2. Call Ipp.<name>(...) with IPP's arguments (Ipp.h).
//   3. ClearIppKernels() before the library is freed.
// A kernel the library lacks stays null; the bitmap code must not be used without the library.
#include "Ipp.h"
#include "SysTypes.h"

struct TIppKernels {
#define IPP_KERNEL_FIELD(Name) T##Name Name = nullptr;
  IPP_KERNEL_LIST(IPP_KERNEL_FIELD)
#undef IPP_KERNEL_FIELD
};

// The resolved kernels. [ui-thread]
extern TIppKernels Ipp;

// Looks up every kernel by its name in Module, a missing one once more as "legacy90" + name, and
// writes "IPP function not found: " + name to the debugger output for each still missing (its
// entry becomes null). Returns true when all were found. A null Module finds nothing. [ui-thread]
bool LoadIppKernels(sys::HMODULE Module);

// Sets every entry back to null. [ui-thread]
void ClearIppKernels();
