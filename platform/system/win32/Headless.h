#pragma once
// Pictures of windows for tests: what the platform shows of a window, read back from its device
// context. Pixels are 32-bit B, G, R, A (0xAARRGGBB as numbers), top row first.
#include <cstdint>
#include <vector>

#include "Backend.h"
#include "Windows.h"

namespace sys {

// The pixels of the whole window (frame included) as the platform shows them; alpha is 0xFF. False
// for a bad handle or a message-only window. [ui-thread]
SYS_EXPORT bool CaptureWindow(HWND Window, std::vector<uint32_t>& Pixels, SIZE& Size);

}  // namespace sys
