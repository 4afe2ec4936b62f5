/*
 * Keeps each drop in one process-wide table and hands out the table's keys as HDROP handles.
 * InjectDropFiles stores an entry and posts its key with WM_DROPFILES; the receiver queries by
 * that key until DragFinish, or the destruction of the window, erases the entry. A handle is
 * looked up as a number and never dereferenced, so a finished one is simply not found. The table
 * takes no lock, so calls belong on the UI thread.
 */
#include "DropFiles.h"

#include <algorithm>
#include <map>

#include "Messages.h"
#include "WindowInternals.h"
#include "Windows.h"

namespace sys {

namespace {

struct Drop {
  HWND Window;
  std::vector<std::u16string> Files;
  POINT Point;  // client coordinates of Window
  bool InClient;
};

struct DropState {
  std::map<uintptr_t, Drop> Drops;
  uintptr_t Next = 0x3000;
};

void ForgetWindow(HWND Window);

DropState& State() {
  static DropState S;
  // A static initialiser runs once, so the hook is added on first use, before any drop can be
  // stored.
  static const bool Hooked = (detail::AddWindowDestroyedHook(ForgetWindow), true);
  (void)Hooked;
  return S;
}

void ForgetWindow(HWND Window) {
  std::erase_if(State().Drops, [Window](const auto& Item) { return Item.second.Window == Window; });
}

const Drop* FindDrop(HDROP Handle) {
  const auto It = State().Drops.find(reinterpret_cast<uintptr_t>(Handle));
  return It == State().Drops.end() ? nullptr : &It->second;
}

bool AcceptsFiles(HWND Window) {
  return (static_cast<DWORD>(GetWindowLongPtr(Window, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES) != 0;
}

// The window under the point or its nearest ancestor that accepts files.
HWND DropTarget(POINT Screen) {
  HWND Window = WindowFromPoint(Screen);
  while (Window && !AcceptsFiles(Window)) Window = GetAncestor(Window, GA_PARENT);
  return Window;
}

}  // namespace

void DragAcceptFiles(HWND Window, BOOL Accept) {
  if (!IsWindow(Window)) return;
  const DWORD ExStyle = static_cast<DWORD>(GetWindowLongPtr(Window, GWL_EXSTYLE));
  const DWORD Wanted = Accept ? ExStyle | WS_EX_ACCEPTFILES : ExStyle & ~WS_EX_ACCEPTFILES;
  if (Wanted != ExStyle) SetWindowLongPtr(Window, GWL_EXSTYLE, static_cast<LONG_PTR>(Wanted));
}

UINT DragQueryFile(HDROP Handle, UINT Index, char16_t* Buffer, UINT Size) {
  const Drop* D = FindDrop(Handle);
  if (!D) return 0;
  // Must come before the range check, which would reject this index.
  if (Index == 0xFFFFFFFFu) return static_cast<UINT>(D->Files.size());
  if (Index >= D->Files.size()) return 0;
  const std::u16string& Name = D->Files[Index];
  if (!Buffer) return static_cast<UINT>(Name.size());
  if (Size == 0) return 0;
  // One place is kept for the zero: "report.txt" with Size 5 copies "repo" and returns 4. Size 0
  // has already left, as Size - 1 would wrap.
  const size_t Copied = std::min<size_t>(Name.size(), Size - 1);
  std::copy_n(Name.data(), Copied, Buffer);
  Buffer[Copied] = 0;
  return static_cast<UINT>(Copied);
}

BOOL DragQueryPoint(HDROP Handle, POINT* Point) {
  const Drop* D = FindDrop(Handle);
  if (!D || !Point) return FALSE;
  *Point = D->Point;
  return D->InClient ? TRUE : FALSE;
}

void DragFinish(HDROP Handle) { State().Drops.erase(reinterpret_cast<uintptr_t>(Handle)); }

void InjectDropFiles(POINT Screen, const std::vector<std::u16string>& Files) {
  if (Files.empty()) return;
  const HWND Window = DropTarget(Screen);
  if (!Window) return;
  POINT Client = Screen;
  ScreenToClient(Window, &Client);
  RECT ClientRect;
  GetClientRect(Window, &ClientRect);
  DropState& S = State();
  S.Next += 4;
  S.Drops[S.Next] = Drop{Window, Files, Client, PtInRect(&ClientRect, Client) != FALSE};
  // The entry is stored before posting so that the receiver can find it. If posting fails, nobody
  // gets the handle to finish it, so it is erased here.
  if (!PostMessage(Window, WM_DROPFILES, static_cast<WPARAM>(S.Next), 0)) S.Drops.erase(S.Next);
}

}  // namespace sys
