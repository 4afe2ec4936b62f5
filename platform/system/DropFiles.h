#pragma once
// Files dropped onto a window. A window that accepts files (DragAcceptFiles) gets WM_DROPFILES with
// an HDROP in wParam when files are dropped on it or on a child of it that does not accept them:
//   1. DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 0) gives the number of files;
//   2. DragQueryFile(Drop, Index, Buffer, Size) gives one name; DragQueryPoint the drop point;
//   3. DragFinish(Drop) frees the handle, which then fails. A handle not finished when its window is
//      destroyed is freed with it.
#include <string>
#include <vector>

#include "Geometry.h"
#include "Messages.h"

namespace sys {

struct HDROP__;
using HDROP = HDROP__*;

// Sets or clears WS_EX_ACCEPTFILES of the window. [ui-thread]
SYS_EXPORT void DragAcceptFiles(HWND Window, BOOL Accept);
// Index 0xFFFFFFFF: the number of files. Otherwise, with a null Buffer, the length of that name in
// characters without its zero; with a Buffer, copies the name cut to Size - 1 characters and a zero
// and returns the characters copied. 0 for a bad handle or index. [ui-thread]
SYS_EXPORT UINT DragQueryFile(HDROP Drop, UINT Index, char16_t* Buffer, UINT Size);
// The drop point in client coordinates of the window that got the message; TRUE when it lies in the
// client area. FALSE for a bad handle. [ui-thread]
SYS_EXPORT BOOL DragQueryPoint(HDROP Drop, POINT* Point);
SYS_EXPORT void DragFinish(HDROP Drop);

// Drops the files at a screen point: the window under it, or its nearest ancestor that accepts
// files, gets WM_DROPFILES. Nothing happens when no such window is there or the list is empty.
// [ui-thread]
SYS_EXPORT void InjectDropFiles(POINT Screen, const std::vector<std::u16string>& Files);

}  // namespace sys
