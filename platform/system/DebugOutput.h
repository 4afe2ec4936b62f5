#pragma once
// The debugger's output and message boxes, while there is no debugger and no window system: both
// go to standard error as one line each, and a test can capture them.
#include <string>
#include <vector>

#include "SysTypes.h"

namespace sys {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr int IDOK = 1;

// Writes "trovanella: [debug] TEXT" to standard error (a line break that ends Text is not
// doubled); with the capture on, also records TEXT. [any-thread]
SYS_EXPORT void OutputDebugString(const char16_t* Text);

// Writes "trovanella: [message box] CAPTION: TEXT" to standard error and returns IDOK at once; with
// the capture on, also records "[message box] CAPTION: TEXT". A null Caption is "Error". [any-thread]
SYS_EXPORT int MessageBox(HWND Owner, const char16_t* Text, const char16_t* Caption, UINT Type);

// Turns recording on or off; turning it off drops what was recorded. [any-thread]
SYS_EXPORT void CaptureDebugOutput(bool On);
// Returns the recorded lines, oldest first, and forgets them. [any-thread]
SYS_EXPORT std::vector<std::u16string> TakeDebugOutput();

}  // namespace sys
