#pragma once
// Files dropped onto a window: the platform's drop handles, and test drops.
#include <string>
#include <vector>

#include "Geometry.h"
#include "Messages.h"

namespace sys {

using ::HDROP;
using ::DragAcceptFiles;
inline UINT DragQueryFile(HDROP Drop, UINT Index, char16_t* Buffer, UINT Size) {
  return ::DragQueryFileW(Drop, Index, Wide(Buffer), Size);
}
using ::DragQueryPoint;
using ::DragFinish;

// Posts WM_DROPFILES with the platform's own drop record, as a drop from the shell would, to the window
// under the point or its nearest ancestor that accepts files.
SYS_EXPORT void InjectDropFiles(POINT Screen, const std::vector<std::u16string>& Files);

}  // namespace sys
