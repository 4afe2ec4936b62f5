#pragma once
// A paint root in a foreign window of the headless screen, and controls that fill themselves with one
// colour, count their paints and record the clip rectangle of each.
#include <gtest/gtest.h>

#include <vector>

#include "Headless.h"
#include "Painting.h"
#include "QuickControls.h"

namespace fixtures {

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

// Paints Control into Sheet as its paint root does: the bitmap moved to the control's position and clipped
// to what the control may touch.
inline void PaintAt(TQuickGraphicControl& Control, TDIB& Sheet) {
  const TRect Saved = Sheet.GetClipRect();
  Sheet.MoveOrigin(Control.Left(), Control.Top(), 1);
  TRect Outside;
  Control.GetRect_Outside(Outside);
  if (Sheet.IntersectClip(Outside, 1)) {
    Control.QuickCanvas()->DIB = &Sheet;
    Control.Paint();
    Control.QuickCanvas()->DIB = nullptr;
  }
  Sheet.MoveOrigin(-Control.Left(), -Control.Top(), 1);
  Sheet.SetClipRect(Saved, 1);
}

template <typename Base>
class TCounted : public Base {
 public:
  TCounted(TComponent* AOwner, uint32_t APixel) : Base(AOwner), Pixel(APixel) {}
  void Paint() override {
    TDIB* Bitmap = this->QuickCanvas()->DIB;
    ASSERT_NE(Bitmap, nullptr);
    ++Paints;
    Clips.push_back(Bitmap->GetClipRect());
    Bitmap->FillRect(Rect(0, 0, this->Width(), this->Height()), Pixel, 256);
  }
  int Paints = 0;
  std::vector<TRect> Clips;
  uint32_t Pixel;
};
using TCountedControl = TCounted<TQuickGraphicControl>;
using TCountedWindow = TCounted<TQuickCustomControl>;

constexpr uint32_t White = 0xFFFFFFFF, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF;

class PaintRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = HostProc;
    Class.lpszClassName = u"QuickHost";
    sys::RegisterClassEx(&Class);  // fails harmlessly after the first test
    Host = sys::CreateWindowEx(0, u"QuickHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    SetPaintRoot(Root, true);
    Root->SetBounds(0, 0, 200, 100);
    Root->SetParentWindow(Host);
  }
  void TearDown() override {
    delete Root;
    sys::DestroyWindow(Host);
  }
  template <typename T = TCountedControl>
  T* Add(TRect Bounds, uint32_t Pixel, TWinControl* Parent = nullptr) {
    auto* C = new T(&Owner, Pixel);
    C->SetBoundsRect(Bounds);
    C->SetParent(Parent ? Parent : Root);
    return C;
  }
  // Paints whatever waits, then forgets the counts of the root and of Controls.
  template <typename... T>
  void Settle(T*... Controls) {
    sys::UpdateWindow(Root->Handle());
    Forget(Root);
    (Forget(Controls), ...);
  }
  template <typename T>
  static void Forget(T* Control) {
    Control->Paints = 0;
    Control->Clips.clear();
  }
  uint32_t PixelAt(int X, int Y) {
    std::vector<uint32_t> Pixels;
    sys::SIZE Size;
    EXPECT_TRUE(sys::CaptureWindow(Root->Handle(), Pixels, Size));
    return Pixels[static_cast<size_t>(Y * Size.cx + X)] & 0xFFFFFF;
  }
  // The rectangles waiting to be painted on the root's window.
  std::vector<TRect> Waiting() {
    const sys::HRGN Update = sys::CreateRectRgn(0, 0, 0, 0);
    sys::GetUpdateRgn(Root->Handle(), Update, false);
    std::vector<char> Data(sys::GetRegionData(Update, 0, nullptr));
    auto* Header = reinterpret_cast<sys::RGNDATA*>(Data.data());
    sys::GetRegionData(Update, static_cast<sys::DWORD>(Data.size()), Header);
    sys::DeleteObject(Update);
    const auto* First = reinterpret_cast<const TRect*>(Header->Buffer);
    return {First, First + Header->rdh.nCount};
  }

  TComponent Owner{nullptr};
  sys::HWND Host = nullptr;
  TCountedWindow* Root = new TCountedWindow(&Owner, White);
};

}  // namespace fixtures
