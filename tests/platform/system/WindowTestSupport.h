/*
 * Lets tests drive real window calls and then look at what the windows were sent. Make() creates
 * windows whose messages run through RecordingProc into the one Recorder behind Log(), and Pump()
 * dispatches whatever is still queued. Tests often empty the log after their preparations, so that
 * it holds just the messages of the step under test.
 */
#pragma once
// A fixture for window tests: one class whose procedure records every message, answers WM_NCHITTEST
// and WM_MOUSEACTIVATE as told, and paints each window in a colour of its own while recording rcPaint.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Gdi.h"
#include "Messages.h"
#include "Painting.h"
#include "Headless.h"
#include "Windows.h"

namespace sys::testing {

struct Received {
  HWND Window;
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
};

struct Painted {
  HWND Window;
  RECT Paint;
};

// Emptying it with Log() = {} also drops the prepared answers and colours, so set those
// afterwards.
struct Recorder {
  std::vector<Received> Messages;
  std::vector<Painted> Paints;
  std::map<HWND, LRESULT> HitTest;        // WM_NCHITTEST answers; others go to DefWindowProc
  std::map<HWND, LRESULT> MouseActivate;  // WM_MOUSEACTIVATE answers
  std::map<HWND, uint32_t> Colour;        // what a paint fills rcPaint with (0xAARRGGBB)

  std::vector<UINT> Of(HWND Window) const {
    std::vector<UINT> Ids;
    for (const Received& R : Messages) {
      if (R.Window == Window) Ids.push_back(R.Message);
    }
    return Ids;
  }
  int Count(HWND Window, UINT Message) const {
    int N = 0;
    for (const Received& R : Messages) N += R.Window == Window && R.Message == Message;
    return N;
  }
};

inline Recorder& Log() {
  static Recorder Instance;
  return Instance;
}

// Fills Rect of DC with one colour through a one-pixel DIB section.
inline void Fill(HDC DC, const RECT& Rect, uint32_t Colour) {
  BITMAPINFO Info = {};
  // The height of -1 makes the bitmap top-down.
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* Bits = nullptr;
  const HBITMAP Pixel = CreateDIBSection(DC, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  *static_cast<uint32_t*>(Bits) = Colour;
  const HDC Memory = CreateCompatibleDC(DC);
  const HGDIOBJ Old = SelectObject(Memory, Pixel);
  StretchBlt(DC, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top, Memory, 0, 0, 1, 1, SRCCOPY);
  // A bitmap must be out of its device context before it can be deleted.
  SelectObject(Memory, Old);
  DeleteDC(Memory);
  DeleteObject(Pixel);
}

inline LRESULT STDCALL RecordingProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  Log().Messages.push_back({Window, Message, WParam, LParam});
  // count() comes first because operator[] would insert a 0 for a window without a prepared
  // answer.
  if (Message == WM_NCHITTEST && Log().HitTest.count(Window)) return Log().HitTest[Window];
  if (Message == WM_MOUSEACTIVATE && Log().MouseActivate.count(Window)) return Log().MouseActivate[Window];
  if (Message == WM_PAINT) {
    PAINTSTRUCT Paint;
    // BeginPaint validates the update region; without it WM_PAINT would keep coming and Pump()
    // would not end.
    const HDC DC = BeginPaint(Window, &Paint);
    Log().Paints.push_back({Window, Paint.rcPaint});
    if (Log().Colour.count(Window)) Fill(DC, Paint.rcPaint, Log().Colour[Window]);
    EndPaint(Window, &Paint);
    return 0;
  }
  return DefWindowProc(Window, Message, WParam, LParam);
}

inline void Pump() {
  MSG Message;
  while (PeekMessage(&Message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&Message);
}

class WindowTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* ClassName = u"RecordingWindow";

  void SetUp() override {
    WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.style = CS_DBLCLKS;
    Class.lpfnWndProc = RecordingProc;
    // Room for two LONG_PTR values, at offsets 0 and sizeof(LONG_PTR).
    Class.cbWndExtra = 2 * sizeof(LONG_PTR);
    Class.lpszClassName = ClassName;
    RegisterClassEx(&Class);  // fails harmlessly after the first test
    // Leftover messages are dispatched before the log is emptied, so that they don't count towards
    // the new test.
    Pump();
    Log() = {};
  }
  void TearDown() override {
    // A window that the test has already destroyed may still be listed; destroying it again merely
    // fails.
    for (HWND Window : Made) DestroyWindow(Window);
    Pump();
    Log() = {};
  }
  HWND Make(DWORD Style, RECT Bounds, HWND Parent = nullptr, DWORD ExStyle = 0) {
    // Bounds gives edges, while the call takes a width and a height.
    const HWND Window = CreateWindowEx(ExStyle, ClassName, u"", Style, Bounds.left, Bounds.top,
                                       Bounds.right - Bounds.left, Bounds.bottom - Bounds.top, Parent, nullptr,
                                       nullptr, nullptr);
    // Children go with their parent. A window made under HWND_MESSAGE isn't listed either, so its
    // test has to destroy it.
    if (!Parent) Made.push_back(Window);
    return Window;
  }
  std::vector<HWND> Made;
};

}  // namespace sys::testing
