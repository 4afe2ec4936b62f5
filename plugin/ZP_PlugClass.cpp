#include "ZP_PlugClass.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The platform's answer to a call of an operation that no class implements.
[[noreturn]] void AbstractError(int Slot) {
  std::fprintf(stderr, "trovanella: abstract error: plugin operation %d is not implemented\n", Slot);
  std::abort();
}

}  // namespace

void STDCALL TZymbalPlug::FreeSelf() { delete this; }

void STDCALL TZymbalPlug::Reserved7() { AbstractError(7); }
void STDCALL TZymbalPlug::Reserved8() { AbstractError(8); }
void STDCALL TZymbalPlug::Reserved13() { AbstractError(13); }
void STDCALL TZymbalPlug::Reserved15() { AbstractError(15); }
void STDCALL TZymbalPlug::Reserved16() { AbstractError(16); }
void STDCALL TZymbalPlug::Reserved17() { AbstractError(17); }
