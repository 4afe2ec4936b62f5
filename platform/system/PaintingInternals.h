#pragma once
// How painting makes window contexts. Internal.
#include <vector>

#include "Painting.h"

namespace sys::detail {

// A context over the window's client area (WholeWindow: the window rectangle) clipped to what is
// visible of it and, when Limit is given, to Limit (banded, in the context's coordinates). Flags: the
// DCX_ clip flags added to the window's own WS_CLIPCHILDREN / WS_CLIPSIBLINGS. Null for a bad window
// or one without a backing store.
HDC MakeWindowDC(HWND Window, bool WholeWindow, const std::vector<RECT>* Limit, DWORD Flags);

}  // namespace sys::detail
