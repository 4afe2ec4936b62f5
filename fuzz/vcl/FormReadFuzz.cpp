// Reads arbitrary text as a form resource into a fresh windowed root with the class library's controls.
// A refused text must leave the root owning nothing; an accepted one must write back as a text that
// reads into a fresh root and writes again unchanged.
#include <string>

#include "FormReader.h"
#include "FormWriter.h"
#include "SysUtils.h"
#include "Unicode.h"
#include "VclRegistration.h"
#include "WinControls.h"

namespace {

// The root's text after reading Text, or nothing when the reader refused it.
std::u16string ReadAndWrite(const std::u16string& Text) {
  TWinControl Root(nullptr);
  try {
    ReadComponent(Text, &Root, u"Fuzz");
  } catch (const EFilerError&) {
    if (Root.ComponentCount() != 0) __builtin_trap();  // a refused read leaves no half-built form
    return {};
  }
  return WriteComponent(&Root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  RegisterVclClasses();
  const std::u16string Written = ReadAndWrite(sys::Utf8ToUtf16({reinterpret_cast<const char*>(Data), Size}));
  if (Written.empty()) return 0;
  if (ReadAndWrite(Written) != Written) __builtin_trap();
  return 0;
}
