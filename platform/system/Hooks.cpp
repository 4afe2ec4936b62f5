// Thread hooks and the delivery of a message to a window procedure between the call-window hooks.
#include <algorithm>

#include "MessageQueue.h"
#include "WindowData.h"

namespace sys {

using namespace detail;

namespace {

// Holds the hooks of all threads in one table, and each lookup picks those of the calling thread
// and the wanted type. CallHooks starts a chain at its newest hook; the older ones run only if
// that procedure passes the call on through CallNextHookEx. Deliver runs such chains before and
// after the window procedure. Hook and window procedures are called with the locks taken here
// released, so they may install, remove or call hooks themselves.
struct Hook {
  HHOOK Handle;
  int Type;
  HOOKPROC Procedure;
  DWORD Thread;
};

struct HookTable {
  std::mutex Lock;
  std::vector<Hook> Hooks;  // newest first
  uintptr_t Next = 0x20001;
  // Counts hooks of every thread and type, so that HasHook and CallHooks can skip the lock while
  // none is installed.
  std::atomic<int> Count{0};
};

HookTable& Hooks() {
  static HookTable Instance;
  return Instance;
}

bool Supported(int Type) {
  return Type == WH_CALLWNDPROC || Type == WH_CALLWNDPROCRET || Type == WH_MOUSE || Type == WH_GETMESSAGE ||
         Type == WH_FOREGROUNDIDLE;
}

// The first hook of the thread and type after position From.
const Hook* NextHook(int Type, DWORD Thread, size_t From) {
  const auto& List = Hooks().Hooks;
  for (size_t I = From; I < List.size(); ++I) {
    if (List[I].Type == Type && List[I].Thread == Thread) return &List[I];
  }
  return nullptr;
}

LRESULT CallFrom(int Type, size_t From, int Code, WPARAM WParam, LPARAM LParam) {
  HOOKPROC Procedure;
  {
    std::lock_guard Lock(Hooks().Lock);
    const Hook* Found = NextHook(Type, GetCurrentThreadId(), From);
    if (!Found) return 0;
    // Copied out because Found points into the vector, which may change once the lock is released.
    Procedure = Found->Procedure;
  }
  return Procedure(Code, WParam, LParam);
}

}  // namespace

HHOOK SetWindowsHookEx(int Type, HOOKPROC Procedure, HMODULE, DWORD ThreadId) {
  // A ThreadId of 0 also means the calling thread; the hook does not become global.
  if (!Supported(Type) || !Procedure || (ThreadId && ThreadId != GetCurrentThreadId())) {
    SetLastError(ThreadId && ThreadId != GetCurrentThreadId() ? ERROR_INVALID_THREAD_ID : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard Lock(Hooks().Lock);
  const HHOOK Handle = reinterpret_cast<HHOOK>(Hooks().Next++);
  // Inserting at the front makes the last installed hook run first: after A and then B, the list
  // is B, A.
  Hooks().Hooks.insert(Hooks().Hooks.begin(), {Handle, Type, Procedure, GetCurrentThreadId()});
  ++Hooks().Count;
  return Handle;
}

BOOL UnhookWindowsHookEx(HHOOK Hook) {
  std::lock_guard Lock(Hooks().Lock);
  if (!std::erase_if(Hooks().Hooks, [&](const struct Hook& H) { return H.Handle == Hook; })) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  --Hooks().Count;
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM WParam, LPARAM LParam) {
  int Type;
  size_t From;
  {
    std::lock_guard Lock(Hooks().Lock);
    const auto& List = Hooks().Hooks;
    const auto At = std::find_if(List.begin(), List.end(), [&](const struct Hook& H) { return H.Handle == Hook; });
    if (At == List.end()) return 0;
    Type = At->Type;
    // Continues one past the caller's own position: the hook at 0 searches from 1. An unknown or
    // removed handle ends the chain with 0.
    From = size_t(At - List.begin()) + 1;
  }
  return CallFrom(Type, From, Code, WParam, LParam);
}

namespace detail {

bool HasHook(int Type) {
  if (Hooks().Count == 0) return false;
  std::lock_guard Lock(Hooks().Lock);
  return NextHook(Type, GetCurrentThreadId(), 0) != nullptr;
}

LRESULT CallHooks(int Type, int Code, WPARAM WParam, LPARAM LParam) {
  return Hooks().Count == 0 ? 0 : CallFrom(Type, 0, Code, WParam, LParam);
}

LRESULT Deliver(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (HasHook(WH_CALLWNDPROC)) {
    // The hooks see a copy, so changing its fields does not alter what the window procedure
    // receives.
    CWPSTRUCT Info = {LParam, WParam, Message, Window};
    CallHooks(WH_CALLWNDPROC, HC_ACTION, TRUE, reinterpret_cast<LPARAM>(&Info));
  }
  WNDPROC Procedure;
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = Checked(Window);
    // Looked up only after the hooks ran, since one of them may have destroyed the window; the
    // second chain is then skipped too.
    if (!Data) return 0;
    Procedure = Data->Proc;
  }
  const LRESULT Result = Procedure(Window, Message, WParam, LParam);
  if (HasHook(WH_CALLWNDPROCRET)) {
    CWPRETSTRUCT Info = {Result, LParam, WParam, Message, Window};
    CallHooks(WH_CALLWNDPROCRET, HC_ACTION, TRUE, reinterpret_cast<LPARAM>(&Info));
  }
  return Result;
}

}  // namespace detail

}  // namespace sys
