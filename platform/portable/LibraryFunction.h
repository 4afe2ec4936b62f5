#pragma once
// A function of a loaded library, typed as its contract says. The system's type for what it finds
// differs between platforms (on Windows a stdcall function returning int); going through the generic
// function type says that the cast is meant.
#include "Modules.h"

template <typename TFunction>
TFunction FunctionAs(sys::FARPROC Found) {
  return reinterpret_cast<TFunction>(reinterpret_cast<void (*)()>(Found));
}

// The function of that name, or null when the library lacks it.
template <typename TFunction>
TFunction LibraryFunction(sys::HMODULE Module, const char* Name) {
  return FunctionAs<TFunction>(sys::GetProcAddress(Module, Name));
}
