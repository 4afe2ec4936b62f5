// PNG files into a bitmap; what loads is also written as PNG and read again. Chunk checksums are
// made right before loading, so that mutations reach the decoder instead of its checksum test.
#include <vector>

#include "BitmapFuzzing.h"

using namespace bitmap_fuzz;

namespace {

uint32_t Crc32(const uint8_t* Data, size_t Size) {
  uint32_t Crc = 0xFFFFFFFFu;
  for (size_t I = 0; I < Size; ++I) {
    Crc ^= Data[I];
    for (int Bit = 0; Bit < 8; ++Bit) Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1)));
  }
  return ~Crc;
}

// Walks the chunks after the signature: length, type, data, checksum.
void FixChecksums(std::vector<uint8_t>& Bytes) {
  for (size_t At = 8; At + 12 <= Bytes.size();) {
    const uint64_t Length = Get32BigEndian(Bytes.data(), Bytes.size(), At);
    if (At + 12 + Length > Bytes.size()) return;
    const uint32_t Crc = Crc32(&Bytes[At + 4], static_cast<size_t>(Length) + 4);
    uint8_t* Stored = &Bytes[At + 8 + static_cast<size_t>(Length)];
    for (int I = 0; I < 4; ++I) Stored[I] = static_cast<uint8_t>(Crc >> (24 - 8 * I));
    At += 12 + Length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The first chunk's width and height, as a valid file's IHDR gives them.
  if (!Small(Get32BigEndian(Data, Size, 16), Get32BigEndian(Data, Size, 20))) return 0;
  std::vector<uint8_t> Bytes(Data, Data + Size);
  FixChecksums(Bytes);
  Run(Bytes.data(), Bytes.size(), &TDIB::LoadPngFromStream);
  TDIB Bitmap;
  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  Stream.SetPosition(0);
  try {
    Bitmap.LoadPngFromStream(&Stream);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  TMemoryStream Written;
  Bitmap.SavePngToStream(&Written, 0);
  Written.SetPosition(0);
  TDIB Again;
  Again.LoadPngFromStream(&Written);
  Check(Again.Width() == Bitmap.Width() && Again.Height() == Bitmap.Height() && Again.BitCount == 24);
  for (int Y = 0; Y < Bitmap.Height(); ++Y)
    for (int X = 0; X < Bitmap.Width(); ++X) Check(std::memcmp(Again.PixelPtr(X, Y), Bitmap.PixelPtr(X, Y), 3) == 0);
  return 0;
}
