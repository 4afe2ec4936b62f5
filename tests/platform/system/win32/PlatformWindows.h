#pragma once
// Windows on the platform for its behaviour tests: a class whose procedure records every message it gets,
// and a pump that dispatches what the queue holds.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Messages.h"
#include "Painting.h"
#include "Windows.h"

namespace sys::testing {

struct Received {
  HWND Window;
  UINT Message;
  LPARAM LParam;
};

struct MessageLog {
  std::vector<Received> Messages;
  std::vector<HWND> Painted;                 // in the order of their WM_PAINT
  std::map<HWND, LRESULT> HitTest;           // WM_NCHITTEST answers other than the default
  std::vector<UINT> Of(HWND Window, std::initializer_list<UINT> Wanted) const;
};

MessageLog& Log();

constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;

// A recording window at Rect (parent client coordinates, or the screen for a popup).
HWND Make(DWORD Style, RECT Rect, HWND Parent = nullptr);
// Dispatches until the queue is empty, paints included.
void Pump();

// Destroys the windows a test made and clears the log.
class PlatformWindowTest : public ::testing::Test {
 protected:
  void TearDown() override;
};

}  // namespace sys::testing
