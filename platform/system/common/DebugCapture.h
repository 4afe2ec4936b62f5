#pragma once
// The recording behind CaptureDebugOutput and TakeDebugOutput, which both targets keep alike. Internal.
#include <string>

namespace sys::detail {

// Records the line when the capture is on; false when it is off. [any-thread]
bool RecordDebugLine(std::u16string Line);

}  // namespace sys::detail
