#pragma once
// A headless fixture for the input tests: a top-level popup with a child inside it, both recording the
// input messages they get (with the extra information and the key state seen while handling them),
// answering WM_NCHITTEST and WM_MOUSEACTIVATE as a test says. The clock is manual.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "Clock.h"
#include "Input.h"
#include "Messages.h"
#include "Windows.h"

namespace input_test {

using namespace sys;

struct Received {
  HWND Window;
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
  LPARAM ExtraInfo;
  bool ControlHeld;  // GetKeyState(VK_CONTROL) while it was handled
};

inline int XOf(LPARAM Param) { return static_cast<int16_t>(Param & 0xFFFF); }
inline int YOf(LPARAM Param) { return static_cast<int16_t>((Param >> 16) & 0xFFFF); }
inline int HighWordOf(WPARAM Param) { return static_cast<int16_t>((Param >> 16) & 0xFFFF); }

class InputWindows : public testing::Test {
 protected:
  // The popup covers screen 100,100 .. 300,250; the child screen 150,150 .. 210,190.
  static constexpr POINT InPopup = {120, 130};
  static constexpr POINT InChild = {160, 170};
  static constexpr POINT Outside = {1500, 900};

  void SetUp() override {
    SetManualClock(true);
    SetCursorPos(Outside.x, Outside.y);  // every test starts with the pointer away from its windows
    Current = this;
    Popup = Make(ClassName(true), WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr);
    Child = Make(ClassName(true), WS_CHILD | WS_VISIBLE, 50, 50, 60, 40, Popup);
    Pump();
    Log.clear();
  }

  void TearDown() override {
    ReleaseCapture();
    for (const HWND Window : Made) DestroyWindow(Window);
    Pump();
    Current = nullptr;
    SetManualClock(false);
  }

  HWND Make(const char16_t* Class, DWORD Style, int X, int Y, int Width, int Height, HWND Parent) {
    const HWND Window = CreateWindowEx(0, Class, u"", Style, X, Y, Width, Height, Parent, nullptr, nullptr, nullptr);
    EXPECT_NE(Window, nullptr);
    if (!Parent) Made.push_back(Window);
    return Window;
  }

  // The class of the test windows, with or without double clicks.
  static const char16_t* ClassName(bool DoubleClicks) {
    static const bool Registered = [] {
      for (const bool Double : {true, false}) {
        WNDCLASSEX Class = {};
        Class.cbSize = sizeof(WNDCLASSEX);
        Class.style = Double ? CS_DBLCLKS : 0;
        Class.lpfnWndProc = Procedure;
        Class.lpszClassName = Double ? u"InputTestDouble" : u"InputTestSingle";
        RegisterClassEx(&Class);
      }
      return true;
    }();
    (void)Registered;
    return DoubleClicks ? u"InputTestDouble" : u"InputTestSingle";
  }

  static void Pump() {
    MSG Message;
    while (PeekMessage(&Message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&Message);
      DispatchMessage(&Message);
    }
  }

  // The recorded messages among the given ones, in order.
  std::vector<Received> Only(std::initializer_list<UINT> Messages) const {
    std::vector<Received> Found;
    for (const Received& R : Log) {
      if (std::find(Messages.begin(), Messages.end(), R.Message) != Messages.end()) Found.push_back(R);
    }
    return Found;
  }

  std::vector<Received> MouseMessages() const {
    std::vector<Received> Found;
    for (const Received& R : Log) {
      if ((R.Message >= WM_MOUSEMOVE && R.Message <= WM_MOUSEHWHEEL) ||
          (R.Message >= WM_NCMOUSEMOVE && R.Message <= WM_NCXBUTTONDBLCLK)) {
        Found.push_back(R);
      }
    }
    return Found;
  }

  HWND Popup = nullptr;
  HWND Child = nullptr;
  std::vector<HWND> Made;
  std::vector<Received> Log;
  std::map<HWND, LRESULT> HitAnswers;       // WM_NCHITTEST; others as the default
  std::map<HWND, LRESULT> ActivateAnswers;  // WM_MOUSEACTIVATE; others as the default

 private:
  static LRESULT STDCALL Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (!Current) return DefWindowProc(Window, Message, WParam, LParam);
    Current->Log.push_back({Window, Message, WParam, LParam, GetMessageExtraInfo(), GetKeyState(VK_CONTROL) < 0});
    const std::map<HWND, LRESULT>* Answers = Message == WM_NCHITTEST       ? &Current->HitAnswers
                                             : Message == WM_MOUSEACTIVATE ? &Current->ActivateAnswers
                                                                           : nullptr;
    if (Answers && Answers->count(Window)) return Answers->at(Window);
    return DefWindowProc(Window, Message, WParam, LParam);
  }

  static inline InputWindows* Current = nullptr;
};

}  // namespace input_test
