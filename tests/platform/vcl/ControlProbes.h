#pragma once
// Controls for the control tests: they record the messages they get and the mouse events they fire.
#include <string>
#include <vector>

#include "WinControls.h"

namespace probes {

// The window procedure of the foreign host windows the tests put their controls into.
inline sys::LRESULT STDCALL HostProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

// Handles everything in the calling thread's queue.
inline void Pump() {
  sys::MSG Message;
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) {
    sys::TranslateMessage(&Message);
    sys::DispatchMessage(&Message);
  }
}


struct Event {
  std::u16string What;  // "down", "up", "move", "click", "dblclick", "enter", "leave"
  int X = 0, Y = 0;
  bool operator==(const Event&) const = default;
};

// Records every message and mouse event of one control into a log shared by the probes of a test.
template <typename Base>
class TProbe : public Base {
 public:
  TProbe(TComponent* AOwner, std::vector<Event>* AEvents, std::u16string AName)
      : Base(AOwner), Events(AEvents), Label(std::move(AName)) {
    this->OnClick = TNotifyEvent::Bind<&TProbe::Clicked>(this);
    this->OnDblClick = TNotifyEvent::Bind<&TProbe::DoubleClicked>(this);
    this->OnMouseDown = TMouseEvent::Bind<&TProbe::Down>(this);
    this->OnMouseUp = TMouseEvent::Bind<&TProbe::Up>(this);
    this->OnMouseMove = TMouseMoveEvent::Bind<&TProbe::Moved>(this);
    this->OnMouseEnter = TNotifyEvent::Bind<&TProbe::Entered>(this);
    this->OnMouseLeave = TNotifyEvent::Bind<&TProbe::Left>(this);
  }
  void WndProc(TMessage& Message) override {
    Messages.push_back(Message);
    if (Message.Msg == CM_HITTEST && !HitTestable) return;
    Base::WndProc(Message);
  }
  std::vector<sys::UINT> Ids(sys::UINT From, sys::UINT To) const {
    std::vector<sys::UINT> Result;
    for (const TMessage& M : Messages) {
      if (M.Msg >= From && M.Msg <= To) Result.push_back(M.Msg);
    }
    return Result;
  }

  std::vector<TMessage> Messages;
  bool HitTestable = true;

 private:
  void Log(const char16_t* What, int X = 0, int Y = 0) { Events->push_back({Label + u":" + What, X, Y}); }
  void Clicked(TObject*) { Log(u"click"); }
  void DoubleClicked(TObject*) { Log(u"dblclick"); }
  void Down(TObject*, TMouseButton, TShiftState, int X, int Y) { Log(u"down", X, Y); }
  void Up(TObject*, TMouseButton, TShiftState, int X, int Y) { Log(u"up", X, Y); }
  void Moved(TObject*, TShiftState, int X, int Y) { Log(u"move", X, Y); }
  void Entered(TObject*) { Log(u"enter"); }
  void Left(TObject*) { Log(u"leave"); }

  std::vector<Event>* Events;
  std::u16string Label;
};

using TControlProbe = TProbe<TControl>;
using TWinControlProbe = TProbe<TWinControl>;

}  // namespace probes
