#pragma once
// The COM stream stand-in over memory, through which the host saves and loads plugin states; files are
// read into one and written from one, so a failed save never touches the file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ComStream.h"

namespace host {

class MemoryStream final : public sys::IStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> Bytes) : Data(std::move(Bytes)) {}

  sys::HRESULT STDCALL QueryInterface(const sys::GUID* Iid, void** Object) override;
  // The host owns the stream; the count only tracks the plugin's references.
  sys::ULONG STDCALL AddRef() override;
  sys::ULONG STDCALL Release() override;
  sys::HRESULT STDCALL Read(void* Buffer, sys::ULONG Count, sys::ULONG* Done) override;
  sys::HRESULT STDCALL Write(const void* Buffer, sys::ULONG Count, sys::ULONG* Done) override;

  const std::vector<uint8_t>& Bytes() const { return Data; }
  size_t Position() const { return At; }

 private:
  std::vector<uint8_t> Data;
  size_t At = 0;
  sys::ULONG References = 1;
};

// Reads a whole file; throws InputError naming the file and the reason.
std::vector<uint8_t> ReadWholeFile(const std::string& Path);

}  // namespace host
