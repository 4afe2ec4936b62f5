// The headless backend: keeps what each top-level window presented and composes the screen on request.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "Display.h"
#include "Headless.h"
#include "RegionData.h"
#include "WindowData.h"

namespace sys {

using namespace detail;

namespace {

// Keeps one record per window handle, filled by the backend callbacks: Created sizes it, Moved,
// Shown and Shape update its placement, and Present copies pixels in. CaptureScreen finds this
// backend through CurrentBackend and has Compose paint the visible records over a black screen,
// with Draw doing the clipping and blending for each window. CaptureWindow bypasses the records
// and reads the top-level window's StoreSurface, so it works with other backends too and does not
// depend on Present.
struct Presented {
  RECT ScreenRect = {};
  bool Visible = false;
  BYTE Alpha = 255;
  bool Shaped = false;
  std::vector<RECT> Shape;  // window coordinates
  std::vector<uint32_t> Pixels;  // ScreenRect's size
};

// An inverted rectangle counts as 0 wide, so the buffer sizes computed from it cannot go negative.
int WidthOf(const RECT& R) { return std::max(0, int(R.right - R.left)); }
int HeightOf(const RECT& R) { return std::max(0, int(R.bottom - R.top)); }

// Mixes the three colour bytes and forces the top byte to 0xFF, ignoring the one in Over. Adding
// 127 rounds to nearest: A 255 over B 0 at Alpha 128 gives (32640 + 127) / 255 = 128. Alpha 255
// yields Over's colour exactly, 0 Under's.
uint32_t Blend(uint32_t Over, uint32_t Under, unsigned Alpha) {
  uint32_t Result = 0xFF000000u;
  for (int Shift = 0; Shift < 24; Shift += 8) {
    const unsigned A = (Over >> Shift) & 0xFF, B = (Under >> Shift) & 0xFF;
    Result |= ((A * Alpha + B * (255 - Alpha) + 127) / 255) << Shift;
  }
  return Result;
}

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  void Created(const TopLevelInfo& Info) override {
    Presented& Record = Windows[Info.Window];
    Record.ScreenRect = Info.ScreenRect;
    Record.Pixels.assign(size_t(WidthOf(Info.ScreenRect)) * HeightOf(Info.ScreenRect), 0xFF000000u);
  }
  void Destroyed(HWND Window) override { Windows.erase(Window); }
  void Moved(HWND Window, const RECT& ScreenRect) override {
    Presented& Record = Windows[Window];
    // A pure move keeps the pixels. A new size resets them to opaque black, because rows are
    // packed at the old width and would be misread at the new one.
    if (WidthOf(ScreenRect) != WidthOf(Record.ScreenRect) || HeightOf(ScreenRect) != HeightOf(Record.ScreenRect)) {
      Record.Pixels.assign(size_t(WidthOf(ScreenRect)) * HeightOf(ScreenRect), 0xFF000000u);
    }
    Record.ScreenRect = ScreenRect;
  }
  void Shown(HWND Window, bool Visible) override { Windows[Window].Visible = Visible; }
  void Shape(HWND Window, uint8_t Alpha, HRGN Region) override {
    Presented& Record = Windows[Window];
    Record.Alpha = Alpha;
    // Kept apart from Shape because an empty region hides the whole window, while a null region
    // leaves it a full rectangle.
    Record.Shaped = Region != nullptr;
    Record.Shape = Region ? RegionRects(Region) : std::vector<RECT>{};
  }
  // Nothing to remember: Compose receives the z-order from its caller.
  void Raised(HWND) override {}
  void Present(HWND Window, const Surface& Pixels, const StoreMemory&, const RECT& Dirty) override {
    Presented& Record = Windows[Window];
    const int Width = WidthOf(Record.ScreenRect);
    // Limits the copy to what both the record and the surface hold, since their sizes may differ;
    // Dirty, in window coordinates, then narrows it.
    RECT Area = {0, 0, std::min(Width, int(Pixels.Width)), std::min(HeightOf(Record.ScreenRect), int(Pixels.Height))};
    IntersectRect(&Area, &Area, &Dirty);
    for (int Y = Area.top; Y < Area.bottom; ++Y) {
      const auto* Row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(Pixels.Bits) +
                                                          size_t(Y) * Pixels.Stride);
      // Source rows advance by Stride bytes, record rows by Width pixels, so each row is copied
      // separately.
      std::memcpy(&Record.Pixels[size_t(Y) * Width + Area.left], Row + Area.left, size_t(Area.right - Area.left) * 4);
    }
  }
  void SetCursorImage(const Surface*, POINT) override {}
  void ShowPointer(bool) override {}
  void WarpPointer(POINT) override {}
  int WaitDescriptor() const override { return -1; }
  void Pump() override {}

  // Bottom-most first.
  void Compose(const std::vector<HWND>& ZOrder, std::vector<uint32_t>& Screen, SIZE Size) const {
    for (auto Window = ZOrder.rbegin(); Window != ZOrder.rend(); ++Window) {
      const auto Found = Windows.find(*Window);
      // Uses find because operator[] would add a record and is not available in a const method.
      if (Found != Windows.end() && Found->second.Visible) Draw(Found->second, Screen, Size);
    }
  }

 private:
  static void Draw(const Presented& Record, std::vector<uint32_t>& Screen, SIZE Size) {
    const RECT& R = Record.ScreenRect;
    std::vector<RECT> Parts = Record.Shaped ? Record.Shape : std::vector<RECT>{{0, 0, WidthOf(R), HeightOf(R)}};
    // The screen's bounds in window coordinates. For a window at left -10 on a screen 800 wide,
    // Clip runs from 10 to 810, so window column 10 lands in screen column 0.
    const RECT Clip = {-R.left, -R.top, Size.cx - R.left, Size.cy - R.top};
    Parts = CombineRects(Parts, {Clip}, RGN_AND);
    // A region may reach beyond the window; this cut keeps the index into Record.Pixels within its
    // rows.
    Parts = CombineRects(Parts, {{0, 0, WidthOf(R), HeightOf(R)}}, RGN_AND);
    for (const RECT& Part : Parts) {
      for (int Y = Part.top; Y < Part.bottom; ++Y) {
        for (int X = Part.left; X < Part.right; ++X) {
          uint32_t& Under = Screen[size_t(Y + R.top) * Size.cx + size_t(X + R.left)];
          Under = Blend(Record.Pixels[size_t(Y) * WidthOf(R) + X], Under, Record.Alpha);
        }
      }
    }
  }

  std::unordered_map<HWND, Presented> Windows;
};

}  // namespace

namespace detail {

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace detail

// On failure Pixels and Size stay untouched. For a child, its origin within the top-level window
// selects the part of the store to copy.
bool CaptureWindow(HWND Window, std::vector<uint32_t>& Pixels, SIZE& Size) {
  std::lock_guard Lock(WindowLock());
  WindowData* Data = Checked(Window);
  WindowData* Top = Data ? TopLevelData(*Data) : nullptr;
  if (!Top || Top->MessageOnly) return false;
  const POINT Origin = WindowOriginInTop(*Data);
  RECT Area = {Origin.x, Origin.y, Origin.x + WidthOf(Data->Rect), Origin.y + HeightOf(Data->Rect)};
  const RECT Store = {0, 0, Top->StoreSurface.Width, Top->StoreSurface.Height};
  // Parts outside the store are dropped, so Size can come out smaller than the window.
  IntersectRect(&Area, &Area, &Store);
  Size = {WidthOf(Area), HeightOf(Area)};
  Pixels.resize(size_t(Size.cx) * Size.cy);
  for (int Y = 0; Y < Size.cy; ++Y) {
    std::memcpy(&Pixels[size_t(Y) * Size.cx], &Top->StoreSurface.Bits[size_t(Y + Area.top) * Store.right + Area.left],
                size_t(Size.cx) * 4);
  }
  return true;
}

bool CaptureScreen(std::vector<uint32_t>& Pixels, SIZE& Size) {
  // The cast gives null when another backend is in use, and the outputs are then left as they
  // were.
  const auto* Headless = dynamic_cast<const HeadlessBackend*>(&CurrentBackend());
  if (!Headless) return false;
  Size = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Opaque black is the base that translucent windows blend with and what remains where no window
  // lies.
  Pixels.assign(size_t(Size.cx) * Size.cy, 0xFF000000u);
  std::lock_guard Lock(WindowLock());
  Headless->Compose(TopLevels(), Pixels, Size);
  return true;
}

}  // namespace sys
