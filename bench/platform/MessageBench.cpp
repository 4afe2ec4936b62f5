// The message round trip: post, peek with removal, dispatch to a window, per message.
#include <benchmark/benchmark.h>

#include "Messages.h"
#include "Windows.h"

namespace {

using namespace sys;

// Times a message's way through the queue to a window procedure, which counts each WM_USER through
// a pointer kept in the window's user data.
LRESULT STDCALL Count(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_USER) {
    ++*reinterpret_cast<int64_t*>(GetWindowLongPtr(Window, GWLP_USERDATA));
    return 0;
  }
  return DefWindowProc(Window, Message, WParam, LParam);
}

HWND MakeWindow(int64_t* Counter) {
  WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = Count;
  Class.lpszClassName = u"MessageBench";
  // Fails when the benchmark function is called again and the class already exists; the window is
  // then created from that class.
  RegisterClassEx(&Class);
  const HWND Window =
      CreateWindowEx(0, u"MessageBench", u"", WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
  SetWindowLongPtr(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Counter));
  return Window;
}

void MessageRoundTrip(benchmark::State& State) {
  int64_t Delivered = 0;
  const HWND Window = MakeWindow(&Delivered);
  MSG Message;
  for (auto _ : State) {
    PostMessage(Window, WM_USER, 0, 0);
    PeekMessage(&Message, nullptr, 0, 0, PM_REMOVE);
    DispatchMessage(&Message);
  }
  // Each round posts and dispatches one message, so the count must equal the number of rounds.
  if (Delivered != int64_t(State.iterations())) State.SkipWithError("messages were lost");
  State.SetItemsProcessed(Delivered);
  DestroyWindow(Window);
}
BENCHMARK(MessageRoundTrip);

}  // namespace

BENCHMARK_MAIN();
