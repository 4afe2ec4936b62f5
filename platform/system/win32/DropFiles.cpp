// The drop record comes from a platform header that needs the platform's macros, which ours undefine.
#include <shlobj.h>

#include "DropFiles.h"

#include <cstring>

namespace sys {

namespace {

HWND AcceptingWindowAt(POINT Screen) {
  for (HWND Window = ::WindowFromPoint(Screen); Window; Window = ::GetAncestor(Window, GA_PARENT)) {
    if (::GetWindowLongW(Window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return Window;
  }
  return nullptr;
}

// The shell's drop record: the header, then the names, each ending in a zero, and one more zero.
HGLOBAL DropRecord(HWND Window, POINT Screen, const std::vector<std::u16string>& Files) {
  size_t Characters = 1;
  for (const std::u16string& File : Files) Characters += File.size() + 1;
  HGLOBAL Memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + Characters * sizeof(char16_t));
  auto* Record = Memory ? static_cast<DROPFILES*>(::GlobalLock(Memory)) : nullptr;
  if (!Record) return Memory;
  Record->pFiles = sizeof(DROPFILES);
  Record->fWide = TRUE;
  POINT Client = Screen;
  ::ScreenToClient(Window, &Client);
  RECT Area{};
  ::GetClientRect(Window, &Area);
  Record->pt = Client;
  Record->fNC = !::PtInRect(&Area, Client);
  auto* Names = reinterpret_cast<char16_t*>(Record + 1);
  for (const std::u16string& File : Files) {
    std::memcpy(Names, File.c_str(), (File.size() + 1) * sizeof(char16_t));
    Names += File.size() + 1;
  }
  ::GlobalUnlock(Memory);
  return Memory;
}

}  // namespace

void InjectDropFiles(POINT Screen, const std::vector<std::u16string>& Files) {
  HWND Window = Files.empty() ? nullptr : AcceptingWindowAt(Screen);
  if (!Window) return;
  HGLOBAL Record = DropRecord(Window, Screen, Files);
  if (Record && !::PostMessageW(Window, WM_DROPFILES, reinterpret_cast<WPARAM>(Record), 0)) ::GlobalFree(Record);
}

}  // namespace sys
