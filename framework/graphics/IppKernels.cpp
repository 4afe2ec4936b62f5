/*
 * Fills the Ipp table by expanding IPP_KERNEL_LIST into one lookup per entry, so the list's
 * spelling of a name is both the field and the export searched for.
 */
#include "IppKernels.h"

#include <string>

#include "DebugOutput.h"
#include "LibraryFunction.h"
#include "Modules.h"
#include "Unicode.h"

TIppKernels Ipp;

namespace {

constexpr char LegacyPrefix[] = "legacy90";

sys::FARPROC FindKernel(sys::HMODULE Module, const char* Name) {
  if (!Module) return nullptr;
  if (sys::FARPROC Found = sys::GetProcAddress(Module, Name)) return Found;
  return sys::GetProcAddress(Module, (std::string(LegacyPrefix) + Name).c_str());
}

template <typename TKernel>
bool Resolve(sys::HMODULE Module, const char* Name, TKernel& Entry) {
  Entry = FunctionAs<TKernel>(FindKernel(Module, Name));
  if (Entry) return true;
  const std::u16string Line = u"IPP function not found: " + sys::Utf8ToUtf16(Name);
  sys::OutputDebugString(Line.c_str());
  return false;
}

}  // namespace

bool LoadIppKernels(sys::HMODULE Module) {
  bool All = true;
// Resolve stands left of && so that it still runs after a miss; with the operands swapped, the
// first missing kernel would leave later entries unresolved and unreported.
#define IPP_KERNEL_RESOLVE(Name) All = Resolve(Module, #Name, Ipp.Name) && All;
  IPP_KERNEL_LIST(IPP_KERNEL_RESOLVE)
#undef IPP_KERNEL_RESOLVE
  return All;
}

void ClearIppKernels() { Ipp = TIppKernels(); }
