// The library's entry point and its load and unload hooks. Unit start-up runs here in one written order,
// before any plugin instance exists; finalisation runs in reverse at unload.
#include <new>

#include "CVLibrary.h"
#include "TestPlug.h"
#include "ZP_PlugBase.h"

namespace {

__attribute__((constructor)) void LibraryLoaded() { InitZP_PlugBase(); }

__attribute__((destructor)) void LibraryUnloaded() {
  FinalizeZP_PlugBase();
  FinalizeCVLibrary();
}

}  // namespace

extern "C" TZymbalPlug* STDCALL CreatePlugInstance(TPluginHost* Host, int32_t Tag) {
  try {
    return new TTestPlug(Tag, Host);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
