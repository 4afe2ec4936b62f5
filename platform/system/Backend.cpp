// Picks the backend once, on the first thread that needs one; that thread pumps its input.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "Backend.h"
#include "Headless.h"
#include "MessageQueue.h"
#include "X11Backend.h"

namespace sys::detail {

namespace {

struct Chosen {
  std::unique_ptr<Backend> Instance;
  std::atomic<DWORD> Thread{0};  // set once Instance is there
  std::once_flag Once;
};

Chosen& TheBackend() {
  static Chosen Instance;
  return Instance;
}

std::unique_ptr<Backend> Choose() {
  const char* Wanted = std::getenv("TROVANELLA_DISPLAY");
  if (Wanted && std::strcmp(Wanted, "x11") == 0) {
    // When no X11 backend can be made, control falls through to the headless one.
    if (auto X11 = CreateX11Backend()) return X11;
  }
  return CreateHeadlessBackend();
}

bool OnBackendThread() {
  // Thread is 0 until a backend is chosen, which matches no running thread. PumpBackend and
  // BackendWaitDescriptor can thus use Instance after this test without choosing a backend
  // themselves.
  return TheBackend().Thread == GetCurrentThreadId();
}

struct OrdinaryStore final : StoreMemory {
  explicit OrdinaryStore(size_t Count) : Pixels(Count) { Bits = Pixels.data(); }
  std::vector<uint32_t> Pixels;
};

}  // namespace

std::unique_ptr<StoreMemory> Backend::NewStore(int Width, int Height) {
  // Negative sizes count as 0, and both factors are widened before multiplying so that the product
  // does not overflow an int.
  return std::make_unique<OrdinaryStore>(size_t(std::max(0, Width)) * size_t(std::max(0, Height)));
}

Backend& CurrentBackend() {
  Chosen& B = TheBackend();
  std::call_once(B.Once, [&] {
    B.Instance = Choose();
    B.Thread = GetCurrentThreadId();
  });
  return *B.Instance;
}

void PumpBackend() {
  if (OnBackendThread()) TheBackend().Instance->Pump();
}

int BackendWaitDescriptor() { return OnBackendThread() ? TheBackend().Instance->WaitDescriptor() : -1; }

namespace {

std::atomic<DisplayLostHandler> LostHandler{nullptr};
std::atomic<void*> LostContext{nullptr};

}  // namespace

void RunDisplayLostHandler() {
  void* Context = LostContext.load();
  // Taking the handler out while reading it means that it runs at most once, even if two threads
  // report the loss.
  if (const DisplayLostHandler Handler = LostHandler.exchange(nullptr)) Handler(Context);
}

}  // namespace sys::detail

namespace sys {

const char* WindowSystemName() { return detail::CurrentBackend().Name(); }

void SetDisplayLostHandler(DisplayLostHandler Handler, void* Context) {
  // Cleared first, so that the old handler is never called with the new Context.
  detail::LostHandler = nullptr;
  detail::LostContext = Context;
  detail::LostHandler = Handler;
}

}  // namespace sys
