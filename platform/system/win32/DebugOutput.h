#pragma once
// The debugger's output and message boxes, which a test can capture.
#include <string>
#include <vector>

#include "SysTypes.h"

namespace sys {

#undef MB_OK
constexpr UINT MB_OK = 0x0;
#undef MB_ICONERROR
constexpr UINT MB_ICONERROR = 0x10;
#undef MB_ICONWARNING
constexpr UINT MB_ICONWARNING = 0x30;
#undef IDOK
constexpr int IDOK = 1;

// The platform's debugger output; with the capture on, also records Text.
SYS_EXPORT void OutputDebugString(const char16_t* Text);

// A box of the platform's own, unless the capture is on: then it records "[message box] CAPTION: TEXT"
// and returns IDOK at once, so that a test is not held up by a box nobody closes.
SYS_EXPORT int MessageBox(HWND Owner, const char16_t* Text, const char16_t* Caption, UINT Type);

// Turns recording on or off; turning it off drops what was recorded. [any-thread]
SYS_EXPORT void CaptureDebugOutput(bool On);
// Returns the recorded lines, oldest first, and forgets them. [any-thread]
SYS_EXPORT std::vector<std::u16string> TakeDebugOutput();

}  // namespace sys
