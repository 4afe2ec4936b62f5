#pragma once
// Shared by the bitmap fuzzers, one of which includes it per target (it defines the start-up hook of
// libFuzzer, which starts the bitmap unit). For the readers, each input is loaded into a bitmap holding a
// known picture. When the reader raises, the bitmap must still hold that picture, untouched; when it
// succeeds, every pixel is read, the bitmap is saved as BMP and loaded again, and the two must agree.
//
// Inputs whose header asks for more than MaxPixels pixels are skipped: a tiny file may rightly claim a
// picture of gigabytes, which would only measure the allocator.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "DIBmp.h"
#include "DIBmpFiles.h"
#include "Registry.h"
#include "Streams.h"
#include "SysUtils.h"
#include "Unicode.h"

namespace bitmap_fuzz {

constexpr uint64_t MaxPixels = uint64_t{1} << 22;
constexpr uint32_t KnownColor = 0xFF336699;

inline void Check(bool Condition) {
  if (!Condition) std::abort();
}

inline uint32_t Get16(const uint8_t* Data, size_t Size, size_t At) {
  return At + 2 <= Size ? Data[At] | Data[At + 1] << 8 : 0;
}
inline uint32_t Get32(const uint8_t* Data, size_t Size, size_t At) {
  return Get16(Data, Size, At) | Get16(Data, Size, At + 2) << 16;
}
inline uint32_t Get32BigEndian(const uint8_t* Data, size_t Size, size_t At) {
  if (At + 4 > Size) return 0;
  return uint32_t{Data[At]} << 24 | Data[At + 1] << 16 | Data[At + 2] << 8 | Data[At + 3];
}
inline bool Small(uint64_t Width, uint64_t Height) { return Width * Height <= MaxPixels; }

// Settings of their own whose library search finds the build's shared folder beside the fuzzer's
// folder, as the host arranges it; then the bitmap unit starts.
inline void Initialize() {
  const auto None = std::filesystem::temp_directory_path() / "bitmap-fuzz-no-settings.reg";
  setenv("TROVANELLA_SETTINGS", None.c_str(), 1);
  sys::ReloadSettings();
  const auto Shared = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "shared/";
  const std::u16string Folder = sys::Utf8ToUtf16(Shared.string());
  sys::HKEY Key = nullptr;
  sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", &Key);
  sys::RegSetValueEx(Key, u"Shared DLLs", 0, sys::REG_SZ, reinterpret_cast<const sys::BYTE*>(Folder.c_str()),
                     static_cast<sys::DWORD>((Folder.size() + 1) * sizeof(char16_t)));
  sys::RegCloseKey(Key);
  InitDIBmp();
  RegisterDIBmpFiles();
}

// Every byte of every row that holds pixels, and every colour an index can name.
inline uint64_t TouchPixels(const TDIB& Bitmap) {
  uint64_t Sum = 0;
  const size_t RowBytes = (static_cast<size_t>(Bitmap.Width()) * static_cast<size_t>(Bitmap.BitCount) + 7) / 8;
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    const uint8_t* Row = Bitmap.Image->Bits + static_cast<ptrdiff_t>(Y) * Bitmap.Stride;
    for (size_t X = 0; X < RowBytes; ++X) Sum += Bitmap.BitCount <= 8 ? Bitmap.ColorTable[Row[X]].rgbRed : Row[X];
  }
  return Sum;
}

inline bool SamePixels(const TDIB& A, const TDIB& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.BitCount != B.BitCount) return false;
  const size_t RowBytes = (static_cast<size_t>(A.Width()) * static_cast<size_t>(A.BitCount) + 7) / 8;
  for (int Y = 0; Y < A.Height(); ++Y)
    if (std::memcmp(A.Image->Bits + static_cast<ptrdiff_t>(Y) * A.Stride,
                    B.Image->Bits + static_cast<ptrdiff_t>(Y) * B.Stride, RowBytes) != 0)
      return false;
  return true;
}

inline void ExpectKnown(const TDIB& Bitmap, const TDIBSharedImage* Image) {
  Check(Bitmap.Image == Image && Bitmap.Width() == 3 && Bitmap.Height() == 2 && Bitmap.BitCount == 32);
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 3; ++X) Check(std::memcmp(Bitmap.PixelPtr(X, Y), &KnownColor, 4) == 0);
}

// Loads Data with Reader into a bitmap holding the known picture and checks the outcome.
inline int Run(const uint8_t* Data, size_t Size, void (TDIB::*Reader)(TStream*)) {
  static TDIB Known(3, 2, 32, true);
  static const bool Filled = (Known.FillRect(TRect{0, 0, 3, 2}, KnownColor, 256), true);
  (void)Filled;
  TDIB Bitmap;
  Bitmap.Assign(&Known);
  TMemoryStream Stream;
  Stream.WriteBuffer(Data, static_cast<int32_t>(Size));
  Stream.SetPosition(0);
  try {
    (Bitmap.*Reader)(&Stream);
  } catch (const EInvalidGraphic&) {
    ExpectKnown(Bitmap, Known.Image);
    return 0;
  }
  if (Bitmap.Empty()) return 0;
  Bitmap.DecodeCompressed();
  Check(!Bitmap.Image->Compressed);
  volatile uint64_t Sum = TouchPixels(Bitmap);
  (void)Sum;
  TMemoryStream Saved;
  Bitmap.SaveToStream(&Saved);
  Saved.SetPosition(0);
  TDIB Again;
  Again.LoadFromStream(&Saved);
  Check(SamePixels(Bitmap, Again));
  return 0;
}

}  // namespace bitmap_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bitmap_fuzz::Initialize();
  return 0;
}
