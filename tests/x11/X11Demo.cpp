// x11_demo: a window of ours on a real X server, for the end-to-end test.
//
// Shows a 240 x 160 popup at (100, 80) painted in four quadrants (red, green / blue, white) from a DIB
// section, and prints one line per mouse message: "NAME x y keys extra" (x, y as the message carries
// them; keys the MK_ word in hex; extra the high word of wParam, signed). Prints "painted" after each
// paint and "key 0xVK" for a key press, which ends it (but W, R, S, N and M do more, below); so does
// the time limit (argument 1, seconds, default 20).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Gdi.h"
#include "Input.h"
#include "Messages.h"
#include "Painting.h"
#include "Regions.h"
#include "WindowInternals.h"
#include "Windows.h"

using namespace sys;

namespace {

constexpr int Width = 240;
constexpr int Height = 160;
constexpr int WideWidth = 320;
constexpr int WideHeight = 200;

HWND MainWindow = nullptr;  // the program ends with it

const char* MouseMessageName(UINT Message) {
  switch (Message) {
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    case WM_XBUTTONDOWN: return "WM_XBUTTONDOWN";
    case WM_XBUTTONUP: return "WM_XBUTTONUP";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    case WM_MOUSEHWHEEL: return "WM_MOUSEHWHEEL";
    default: return nullptr;
  }
}

uint32_t QuadrantColour(int X, int Y, int Width, int Height) {
  if (Y < Height / 2) return X < Width / 2 ? 0xFFFF0000u : 0xFF00FF00u;
  return X < Width / 2 ? 0xFF0000FFu : 0xFFFFFFFFu;
}

// The picture goes through a DIB section and BitBlt, as the framework's bitmaps reach the screen.
void Paint(HWND Window) {
  PAINTSTRUCT Paint;
  const HDC Screen = BeginPaint(Window, &Paint);
  RECT Client = {};
  GetClientRect(Window, &Client);
  const int Width = Client.right, Height = Client.bottom;
  BITMAPINFO Info = {};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = -Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  void* Bits = nullptr;
  const HBITMAP Picture = CreateDIBSection(Screen, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  auto* Pixels = static_cast<uint32_t*>(Bits);
  for (int Y = 0; Y < Height; ++Y) {
    for (int X = 0; X < Width; ++X) Pixels[Y * Width + X] = QuadrantColour(X, Y, Width, Height);
  }
  const HDC Memory = CreateCompatibleDC(Screen);
  const HGDIOBJ Previous = SelectObject(Memory, Picture);
  BitBlt(Screen, 0, 0, Width, Height, Memory, 0, 0, SRCCOPY);
  SelectObject(Memory, Previous);
  DeleteDC(Memory);
  DeleteObject(Picture);
  EndPaint(Window, &Paint);
  std::printf("painted\n");
  std::fflush(stdout);
}

void LogMouse(const char* Name, WPARAM WParam, LPARAM LParam) {
  const int X = static_cast<int16_t>(LParam & 0xFFFF);
  const int Y = static_cast<int16_t>((LParam >> 16) & 0xFFFF);
  const int Extra = static_cast<int16_t>((WParam >> 16) & 0xFFFF);
  std::printf("%s %d %d 0x%04x %d\n", Name, X, Y, static_cast<unsigned>(WParam & 0xFFFF), Extra);
  std::fflush(stdout);
}

// Whether the window's backing store lies in a System V shared memory segment of ours.
bool StoreIsShared(HWND Window) {
  const detail::Surface* Store = detail::TopLevelSurface(Window);
  if (!Store || !Store->Bits) return false;
  const auto Address = reinterpret_cast<uintptr_t>(Store->Bits);
  std::ifstream Maps("/proc/self/maps");
  for (std::string Line; std::getline(Maps, Line);) {
    std::istringstream Fields(Line);
    uintptr_t Start = 0, End = 0;
    char Dash = 0;
    Fields >> std::hex >> Start >> Dash >> End;
    if (Address >= Start && Address < End) return Line.find("/SYSV") != std::string::npos;
  }
  return false;
}

// Three more windows, each painted and destroyed again.
void OpenAndCloseWindows() {
  for (int I = 0; I < 3; ++I) {
    const HWND Other = CreateWindowEx(0, u"X11Demo", u"other", WS_POPUP | WS_VISIBLE, 400 + 40 * I, 80, 100 + 30 * I,
                                      60, nullptr, nullptr, nullptr, nullptr);
    UpdateWindow(Other);
    DestroyWindow(Other);
  }
}

// W warps the pointer to (400, 300) and says "warped"; P does the same after a pause in which the pointer
// may move, takes in the input waiting and says "warped late" and "cursor X Y" with the cursor's position
// then; R keeps only the left half of the window
// (a window region) and says "shaped"; S switches the window between 240 x 160 and 320 x 200 and says
// "resized W H"; N opens and closes other windows and says "closed"; M says "store shared" or "store
// private"; any other key ends the demo.
void OnKey(HWND Window, WORD Key) {
  RECT Rect = {};
  GetWindowRect(Window, &Rect);
  if (Key == 'S') {
    const bool Wide = Rect.right - Rect.left == WideWidth;
    SetWindowPos(Window, nullptr, 0, 0, Wide ? Width : WideWidth, Wide ? Height : WideHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::printf("resized %d %d\n", Wide ? Width : WideWidth, Wide ? Height : WideHeight);
  } else if (Key == 'N') {
    OpenAndCloseWindows();
    SetFocus(Window);
    std::printf("closed\n");
  } else if (Key == 'M') {
    std::printf("store %s\n", StoreIsShared(Window) ? "shared" : "private");
  } else if (Key == 'W') {
    SetCursorPos(400, 300);
    std::printf("warped\n");
  } else if (Key == 'P') {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SetCursorPos(400, 300);
    MSG Waiting;
    PeekMessage(&Waiting, nullptr, 0, 0, PM_NOREMOVE);
    POINT At = {};
    GetCursorPos(&At);
    std::printf("warped late\ncursor %d %d\n", static_cast<int>(At.x), static_cast<int>(At.y));
  } else if (Key == 'R') {
    SetWindowRgn(Window, CreateRectRgn(0, 0, Width / 2, Height), TRUE);
    std::printf("shaped\n");
  } else {
    std::printf("key 0x%02x\n", static_cast<unsigned>(Key));
    DestroyWindow(Window);
  }
  std::fflush(stdout);
}

LRESULT STDCALL DemoProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (const char* Name = MouseMessageName(Message)) {
    LogMouse(Name, WParam, LParam);
    return Message == WM_XBUTTONDOWN || Message == WM_XBUTTONUP ? TRUE : 0;
  }
  switch (Message) {
    case WM_PAINT: Paint(Window); return 0;
    case WM_KEYDOWN: OnKey(Window, static_cast<WORD>(WParam)); return 0;
    case WM_TIMER: DestroyWindow(Window); return 0;
    case WM_DESTROY:
      if (Window == MainWindow) PostQuitMessage(0);
      return 0;
    default: return DefWindowProc(Window, Message, WParam, LParam);
  }
}

}  // namespace

int main(int Count, char** Arguments) {
  const int Seconds = Count > 1 ? std::atoi(Arguments[1]) : 20;
  WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.style = CS_DBLCLKS;
  Class.lpfnWndProc = DemoProc;
  Class.lpszClassName = u"X11Demo";
  if (!RegisterClassEx(&Class)) return 2;
  const HWND Window = CreateWindowEx(0, u"X11Demo", u"x11 demo", WS_POPUP | WS_VISIBLE, 100, 80, Width, Height,
                                     nullptr, nullptr, nullptr, nullptr);
  if (!Window) return 2;
  MainWindow = Window;
  SetFocus(Window);
  SetTimer(Window, 1, static_cast<UINT>(Seconds * 1000), nullptr);
  MSG Message;
  while (GetMessage(&Message, nullptr, 0, 0) > 0) {
    TranslateMessage(&Message);
    DispatchMessage(&Message);
  }
  return 0;
}
