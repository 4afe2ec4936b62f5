/*
 * Runs the thread's message loop and its idle work. ProcessMessage takes one message and offers it
 * to the window hooks if it is for Handle, then to the control as a key, and only then dispatches
 * it; whoever handles it first ends the path. HandleMessage does idle work and waits when the
 * queue is empty. A foreground idle hook calls the same Idle for loops other than this one, and
 * FWaiting keeps the two from doubling up.
 */
#include "Application.h"

#include <algorithm>
#include <utility>

#include "Input.h"
#include "WinControls.h"
#include "Windows.h"

namespace {

TApplication TheApplication(nullptr);

bool IsKeyMessage(sys::UINT Msg) {
  switch (Msg) {
    case sys::WM_KEYDOWN:
    case sys::WM_KEYUP:
    case sys::WM_CHAR:
    case sys::WM_SYSKEYDOWN:
    case sys::WM_SYSCHAR:
      return true;
    default:
      return false;
  }
}

// The hint of Control, or of the nearest parent that has one.
std::u16string InheritedHint(const TControl* Control) {
  for (; Control; Control = Control->Parent()) {
    if (!Control->Hint().empty()) return Control->Hint();
  }
  return {};
}

// The control under the screen point P: the windowless child under it, or the windowed control itself.
TControl* ControlAtScreenPoint(sys::POINT P) {
  TWinControl* Window = TWinControl::FindControl(sys::WindowFromPoint(P));
  if (!Window) return nullptr;
  TControl* Child = Window->ControlAtPos(Window->ScreenToClient(P), true);
  return Child ? Child : Window;
}

}  // namespace

TApplication* Application = &TheApplication;

// Clearing the handler also removes the idle hook, whose callback would otherwise reach a
// destroyed object.
TApplication::~TApplication() { SetOnIdle({}); }

void TApplication::HookMainWindow(TWindowHook Hook) {
  if (std::find(FWindowHooks.begin(), FWindowHooks.end(), Hook) == FWindowHooks.end()) FWindowHooks.push_back(Hook);
}

void TApplication::UnhookMainWindow(TWindowHook Hook) {
  std::erase(FWindowHooks, Hook);
}

bool TApplication::CallWindowHooks(TMessage& Message) const {
  // A hook may unhook itself while it runs: walk a copy.
  std::vector<TWindowHook> Hooks = FWindowHooks;
  // The hook added last is asked first, and the first to return true ends the walk.
  for (auto Hook = Hooks.rbegin(); Hook != Hooks.rend(); ++Hook) {
    if ((*Hook)(Message)) return true;
  }
  return false;
}

sys::HWND TApplication::MainFormHandle() {
  sys::HWND Result = nullptr;
  if (OnGetMainFormHandle) OnGetMainFormHandle(this, Result);
  return Result;
}

void TApplication::SetHint(const std::u16string& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

void TApplication::SetHintControl(TControl* Control) {
  if (FHintControl == Control) return;
  // The old control's notification is withdrawn before the new one is requested, so that
  // Notification can clear the pointer when the control now held is freed.
  if (FHintControl) FHintControl->RemoveFreeNotification(this);
  FHintControl = Control;
  if (FHintControl) FHintControl->FreeNotification(this);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FHintControl) FHintControl = nullptr;
  TComponent::Notification(AComponent, Operation);
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

void TApplication::HandleMessage() {
  // Waits only if no message was found, Idle reported that it was done and no quit was seen. A
  // handler that sets Done to false gets control back without a wait, provided the caller loops.
  if (ProcessMessage() || !Idle() || FTerminated) return;
  FWaiting = true;
  sys::WaitMessage();
  FWaiting = false;
}

bool TApplication::ProcessMessage() {
  sys::MSG Message;
  if (!sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) return false;
  if (Message.message == sys::WM_QUIT) {
    FTerminated = true;
    return true;
  }
  if (Handle && Message.hwnd == Handle) {
    TMessage Hooked{Message.message, Message.wParam, Message.lParam, 0};
    if (CallWindowHooks(Hooked)) return true;
  }
  // Comes before TranslateMessage, so a key press the control takes produces no character message.
  if (ReflectKey(Message)) return true;
  sys::TranslateMessage(&Message);
  sys::DispatchMessage(&Message);
  return true;
}

bool TApplication::ReflectKey(const sys::MSG& Message) {
  if (!IsKeyMessage(Message.message)) return false;
  TWinControl* Control = TWinControl::FindControl(Message.hwnd);
  // The control gets the message number shifted by CN_BASE; a non-zero result means it took the
  // key.
  return Control && Control->Perform(CN_BASE + Message.message, Message.wParam, Message.lParam) != 0;
}

bool TApplication::Idle() {
  bool Done = true;
  if (FOnIdle) FOnIdle(this, Done);
  if (ShowHintOnIdle) TrackMouseControl();
  return Done;
}

void TApplication::SetOnIdle(TIdleEvent Value) {
  FOnIdle = Value;
  // The hook is installed once, for the first handler; replacing one handler with another keeps
  // it.
  if (FOnIdle && !FIdleHook) {
    FIdleHook = sys::SetWindowsHookEx(sys::WH_FOREGROUNDIDLE, &TApplication::ForegroundIdle, nullptr,
                                      sys::GetCurrentThreadId());
  } else if (!FOnIdle && FIdleHook) {
    sys::UnhookWindowsHookEx(std::exchange(FIdleHook, nullptr));
  }
}

sys::LRESULT STDCALL TApplication::ForegroundIdle(int Code, sys::WPARAM WParam, sys::LPARAM LParam) {
  // While HandleMessage waits, Idle has just run, so it is not run again here. The result of Idle
  // is not used, as this callback has no wait to hold back.
  if (Code == sys::HC_ACTION && !Application->FWaiting) Application->Idle();
  return sys::CallNextHookEx(Application->FIdleHook, Code, WParam, LParam);
}

void TApplication::TrackMouseControl() {
  sys::POINT P = {};
  sys::GetCursorPos(&P);
  TControl* Control = ControlAtScreenPoint(P);
  // Over no control of ours this is null, which drops the old one and leads to an empty inherited
  // hint.
  SetHintControl(Control);
  SetHint(GetLongHint(InheritedHint(Control)));
}

// Only posts the quit message: FTerminated is set later, when ProcessMessage takes it from the
// queue.
void TApplication::Terminate() { sys::PostQuitMessage(0); }
