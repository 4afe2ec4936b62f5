/*
 * Turns a TGA stream into a bitmap record. ReadTga checks the depth before it allocates, then
 * hands the stream, now just past the header, to ReadRows for type 2 alone.
 */
#include "TgaFormat.h"

#include "Streams.h"

namespace {

constexpr int32_t HeaderSize = 18;
constexpr uint8_t TrueColor = 2;

uint32_t Get16(const uint8_t* P) { return P[0] | P[1] << 8; }

void ReadRows(TStream& Stream, TBitmapRecord& Record) {
  const TBitmapLayout& L = Record.Layout;
  if (L.BitCount < 8) InvalidDIB();
  const int64_t RowBytes = int64_t{L.Width} * (L.BitCount / 8);
  // Tested before the first read, so a truncated picture fails before any row is stored.
  if (Stream.Size() - Stream.Position() < RowBytes * L.Height) InvalidDIB();
  const int64_t Stride = StrideOf(L.Width, L.BitCount);
  // File rows are tightly packed and bottom first, while the record's rows lie Stride apart with
  // the top one first. With Height 3 the first row read lands at Y = 2.
  for (int64_t Y = L.Height - 1; Y >= 0; --Y)
    if (Stream.Read(Record.Pixels.data() + Y * Stride, static_cast<int32_t>(RowBytes)) != RowBytes) InvalidDIB();
}

}  // namespace

TBitmapRecord ReadTga(TStream& Stream) {
  uint8_t H[HeaderSize];
  if (Stream.Read(H, HeaderSize) != HeaderSize) InvalidDIB();
  TBitmapRecord Record;
  TBitmapLayout& L = Record.Layout;
  L.BitCount = H[16] == 15 ? 16 : H[16];
  if (!IsValidBitCount(L.BitCount)) InvalidDIB();
  const uint32_t Width = Get16(H + 12), Height = Get16(H + 14);
  if (!Width || !Height) return Record;
  Record.Pixels = TPixelMemory(PixelBytes(Width, Height, L.BitCount));
  L.Width = static_cast<int32_t>(Width);
  L.Height = static_cast<int32_t>(Height);
  if (H[2] == TrueColor) ReadRows(Stream, Record);
  return Record;
}
