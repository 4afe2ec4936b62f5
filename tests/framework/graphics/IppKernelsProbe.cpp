// A stand-in kernel library for the lookup tests: one kernel by its name, one only by its older
// prefixed name, nothing else.
#include "Ipp.h"
#include "LibraryExport.h"

extern "C" LIB_EXPORT IppStatus STDCALL ippsZero_8u(Ipp8u*, int) { return ippStsNoErr; }
extern "C" LIB_EXPORT IppStatus STDCALL legacy90ippsSet_32s(Ipp32s, Ipp32s*, int) { return ippStsNoErr; }
