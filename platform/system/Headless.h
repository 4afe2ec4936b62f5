#pragma once
// The headless backend: a virtual screen in memory (the primary monitor's size) on which the visible
// top-level windows are composed in z-order, cut by their window regions and blended with their
// layered alpha. Tests inject input through Input.h and read pixels back here.
//
// Pixels are 32-bit B, G, R, A (0xAARRGGBB as numbers), top row first.
#include <memory>
#include <vector>

#include "Backend.h"
#include "Windows.h"

namespace sys {

// The pixels a window has drawn: a top-level window's backing store, or a child's part of it. False
// for a bad handle or a message-only window. [ui-thread]
SYS_EXPORT bool CaptureWindow(HWND Window, std::vector<uint32_t>& Pixels, SIZE& Size);
// The virtual screen as presented so far; false when the headless backend is not the one in use.
// [ui-thread]
SYS_EXPORT bool CaptureScreen(std::vector<uint32_t>& Pixels, SIZE& Size);

namespace detail {

std::unique_ptr<Backend> CreateHeadlessBackend();

}  // namespace detail

}  // namespace sys
