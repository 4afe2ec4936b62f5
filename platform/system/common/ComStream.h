#pragma once
// The COM stream interface as the host hands it to a plugin: only the sequential part is declared,
// in COM's slot order, because that is all the system reads and writes through.
#include "SysTypes.h"

namespace sys {

class IStream {
 public:
  // Asks for another interface of the object; E_NOINTERFACE when it has none. [any-thread]
  virtual HRESULT STDCALL QueryInterface(const GUID* Iid, void** Object) = 0;  // slot 0
  // Adds a reference; returns the new count. [any-thread]
  virtual ULONG STDCALL AddRef() = 0;  // slot 1
  // Drops a reference; the object frees itself at zero. [any-thread]
  virtual ULONG STDCALL Release() = 0;  // slot 2
  // Reads up to Count bytes; Done (may be null) gets the number read. S_FALSE when fewer came. [ui-thread]
  virtual HRESULT STDCALL Read(void* Buffer, ULONG Count, ULONG* Done) = 0;  // slot 3
  // Writes Count bytes; Done (may be null) gets the number written. [ui-thread]
  virtual HRESULT STDCALL Write(const void* Buffer, ULONG Count, ULONG* Done) = 0;  // slot 4

 protected:
  ~IStream() = default;
};

}  // namespace sys
