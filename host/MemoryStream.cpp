/*
 * Keeps a byte vector and one cursor that Read and Write share, each starting where the last
 * transfer stopped. Nothing moves the cursor back, so written bytes are read again through a new
 * stream built from Bytes(). ReadWholeFile stands apart and yields a vector that can fill such a
 * stream.
 */
#include "MemoryStream.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "HostError.h"
#include "NativeFiles.h"

namespace host {

sys::HRESULT STDCALL MemoryStream::QueryInterface(const sys::GUID*, void** Object) {
  if (Object) *Object = nullptr;
  return sys::E_NOINTERFACE;
}

sys::ULONG STDCALL MemoryStream::AddRef() { return ++References; }

// A surplus call stays at 0 instead of wrapping the unsigned count.
sys::ULONG STDCALL MemoryStream::Release() { return References > 0 ? --References : 0; }

sys::HRESULT STDCALL MemoryStream::Read(void* Buffer, sys::ULONG Count, sys::ULONG* Done) {
  // At never passes Data.size(), since Read stops there and Write grows the vector first, so this
  // cannot wrap.
  const size_t Available = Data.size() - At;
  const size_t Taken = Count < Available ? Count : Available;
  if (Taken) std::memcpy(Buffer, Data.data() + At, Taken);
  At += Taken;
  if (Done) *Done = static_cast<sys::ULONG>(Taken);
  // With 10 bytes left and Count 16, 10 are copied, Done is 10 and the answer is S_FALSE.
  return Taken == Count ? sys::S_OK : sys::S_FALSE;
}

sys::HRESULT STDCALL MemoryStream::Write(const void* Buffer, sys::ULONG Count, sys::ULONG* Done) {
  const auto* Bytes = static_cast<const uint8_t*>(Buffer);
  if (At + Count > Data.size()) Data.resize(At + Count);
  if (Count) std::memcpy(Data.data() + At, Bytes, Count);
  At += Count;
  if (Done) *Done = Count;
  return sys::S_OK;
}

std::vector<uint8_t> ReadWholeFile(const std::string& Path) {
  if (const std::string Refusal = FolderAsFile(Path); !Refusal.empty()) throw InputError(Refusal);
  std::ifstream In(portable::NativePath(Path), std::ios::binary);
  if (!In) throw InputError("cannot open " + Path + ": " + std::strerror(errno));
  std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) throw InputError("cannot read " + Path);
  return Bytes;
}

}  // namespace host
