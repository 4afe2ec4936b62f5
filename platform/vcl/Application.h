#pragma once
// TApplication: the one application object (global Application) of the UI thread. Inside a plugin the host
// owns the message loop; the application only sees what ProcessMessages or HandleMessage pump.
//
// Pumping a message, in order:
//   1. WM_QUIT sets Terminated;
//   2. a message for the application window (Handle) goes to the window hooks, the newest first; a hook
//      returning true has handled it;
//   3. a key message for a control's window is reflected to it as CN_ through Perform; a nonzero result
//      eats the key;
//   4. the rest is translated and dispatched.
// Idle runs OnIdle and, while ShowHintOnIdle is on, takes Hint and HintControl from the control under the
// mouse. While an OnIdle handler is set, a foreground-idle hook of the thread that set it runs Idle each
// time that thread's queue runs dry in whoever's message loop (the host's, inside a plugin); clearing the
// handler, or the application's end, removes the hook.
#include <string>
#include <vector>
#include "Components.h"
#include "Controls.h"
#include "Events.h"
#include "Messages.h"

using TWindowHook = TEvent<bool(TMessage& Message)>;
using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TGetHandleEvent = TEvent<void(TObject* Sender, sys::HWND& Handle)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner) : TComponent(AOwner) {}
  ~TApplication() override;
  const char16_t* ClassName() const override { return u"TApplication"; }

  // The application window; the host may set one.
  sys::HWND Handle = nullptr;
  bool MainFormOnTaskBar = false;

  // --- Hooks of the application window ---
  void HookMainWindow(TWindowHook Hook);
  void UnhookMainWindow(TWindowHook Hook);
  // Offers Message to the hooks, the newest first; true when one handled it.
  bool CallWindowHooks(TMessage& Message) const;
  // Lets the host name the window that stands for the main form. Null when nobody answers.
  TGetHandleEvent OnGetMainFormHandle;
  sys::HWND MainFormHandle();

  // --- Hints ---
  const std::u16string& Hint() const { return FHint; }
  // Fires OnHint when the text changes.
  void SetHint(const std::u16string& Value);
  TControl* HintControl() const { return FHintControl; }
  TNotifyEvent OnHint;
  // Turns the idle-time search for the control under the mouse on or off.
  bool ShowHintOnIdle = true;
  // Makes the control under the mouse (disabled ones included) the hint control, and its hint the Hint.
  void TrackMouseControl();
  // Forget Control as the hint control, as it goes away.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // --- Messages ---
  // Pumps the calling thread's queue until it is empty. [ui-thread]
  void ProcessMessages();
  // Pumps one message, or idles when there is none (waiting for a message when idling is done). [ui-thread]
  void HandleMessage();
  // Runs OnIdle (Done starts true) and the hint tracking; returns Done. [ui-thread]
  bool Idle();
  const TIdleEvent& OnIdle() const { return FOnIdle; }
  void SetOnIdle(TIdleEvent Value);
  // Posts WM_QUIT; Terminated is set when it is pumped.
  void Terminate();
  bool Terminated() const { return FTerminated; }

 private:
  static sys::LRESULT STDCALL ForegroundIdle(int Code, sys::WPARAM WParam, sys::LPARAM LParam);
  bool ProcessMessage();
  bool ReflectKey(const sys::MSG& Message);
  void SetHintControl(TControl* Control);
  std::vector<TWindowHook> FWindowHooks;
  std::u16string FHint;
  TControl* FHintControl = nullptr;
  bool FTerminated = false;
  TIdleEvent FOnIdle;
  sys::HHOOK FIdleHook = nullptr;
  bool FWaiting = false;  // in HandleMessage's own wait, which comes after its own Idle
};

extern TApplication* Application;
