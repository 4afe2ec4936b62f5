// Sections: byte helpers; reading the header block; reading the pixels; writing.
#include "BmpFormat.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

#include "BmpRle.h"
#include "Streams.h"

namespace {

// ReadHeader accepts these two sizes and no others, and CoreHeaderSize also decides that colour
// entries are 3 bytes instead of 4.
constexpr int32_t CoreHeaderSize = 12, InfoHeaderSize = 40;
constexpr uint32_t BI_BITFIELDS = 3;

// ---- Byte helpers

uint32_t Get16(const uint8_t* P) { return P[0] | P[1] << 8; }
// Both halves come back unsigned, so shifting the upper one by 16 cannot overflow a signed value.
// Bytes 28 00 00 00 give 40.
uint32_t Get32(const uint8_t* P) { return Get16(P) | Get16(P + 2) << 16; }

// Moves the caller's cursor past the two bytes written, so consecutive calls lay the fields out in
// file order. Higher bits of V are dropped, which lets Put32 pass V whole for its lower half.
void Put16(uint8_t*& P, uint32_t V) {
  *P++ = static_cast<uint8_t>(V);
  *P++ = static_cast<uint8_t>(V >> 8);
}
void Put32(uint8_t*& P, uint32_t V) {
  Put16(P, V);
  Put16(P, V >> 16);
}

// Count bytes or "DIB is invalid".
void ReadExact(TStream& Stream, void* Buffer, int64_t Count) {
  // A Count of 0, such as an empty colour table, passes without a read; a short read raises.
  if (Count > 0 && Stream.Read(Buffer, static_cast<int32_t>(Count)) != Count) InvalidDIB();
}

int64_t Remaining(TStream& Stream) { return Stream.Size() - Stream.Position(); }

// ---- Header block

struct THeader {
  // Held in 64 bits so that std::abs can still negate a height of -2147483648.
  int64_t Width = 0, Height = 0;  // Height negative for top row first
  int BitCount = 0;
  uint32_t Compression = 0;
  uint32_t SizeImage = 0;
  uint32_t ColorsUsed = 0;
  int32_t PixelsPerMetre = 0;
  bool Core = false;
};

THeader ReadHeader(TStream& Stream) {
  uint8_t Bytes[InfoHeaderSize];
  ReadExact(Stream, Bytes, 4);
  const uint32_t Size = Get32(Bytes);
  if (Size != CoreHeaderSize && Size != InfoHeaderSize) InvalidDIB();
  // Size is 12 or 40 by now, so the rest fits the buffer, and field offsets count from the
  // header's start.
  ReadExact(Stream, Bytes + 4, Size - 4);
  THeader H;
  H.Core = Size == CoreHeaderSize;
  if (H.Core) {
    H.Width = Get16(Bytes + 4);
    H.Height = Get16(Bytes + 6);
    H.BitCount = static_cast<int>(Get16(Bytes + 10));
    return H;
  }
  H.Width = static_cast<int32_t>(Get32(Bytes + 4));
  // The signed cast keeps a top-down height negative: 0xFFFFFFFE becomes -2.
  H.Height = static_cast<int32_t>(Get32(Bytes + 8));
  H.BitCount = static_cast<int>(Get16(Bytes + 14));
  H.Compression = Get32(Bytes + 16);
  H.SizeImage = Get32(Bytes + 20);
  H.PixelsPerMetre = static_cast<int32_t>(Get32(Bytes + 24));
  H.ColorsUsed = Get32(Bytes + 32);
  return H;
}

bool CompressionFits(const THeader& H) {
  switch (H.Compression) {
    case 0: return true;
    case BI_RLE8: return H.BitCount == 8 && H.Height > 0;
    case BI_RLE4: return H.BitCount == 4 && H.Height > 0;
    case BI_BITFIELDS: return H.BitCount == 16 || H.BitCount == 32;
    default: return false;
  }
}

// Each mask one run of bits inside the pixel, none overlapping.
bool MasksFit(const uint32_t (&Masks)[3], int BitCount) {
  // Computed in 64 bits because 32-bit pixels need a shift by 32.
  const uint64_t Pixel = (uint64_t{1} << BitCount) - 1;
  uint32_t Seen = 0;
  for (uint32_t Mask : Masks) {
    // Moves the mask down to bit 0; the added top bit keeps the shift at 31 or less for a zero
    // mask. A solid run has no bit in common with itself plus one: 0x07E0 gives 0x3F and passes,
    // while 0x0500 gives 5, and 5 & 6 is 4, so it fails.
    const uint32_t Run = Mask >> std::countr_zero(Mask | 0x80000000u);
    if (!Mask || (Mask & ~Pixel) || (Mask & Seen) || (Run & (Run + 1))) return false;
    Seen |= Mask;
  }
  return true;
}

void ReadMasks(TStream& Stream, TBitmapLayout& Layout) {
  uint8_t Bytes[12];
  ReadExact(Stream, Bytes, sizeof Bytes);
  for (int I = 0; I < 3; ++I) Layout.Masks[I] = Get32(Bytes + 4 * I);
  if (!MasksFit(Layout.Masks, Layout.BitCount)) InvalidDIB();
}

void ReadColors(TStream& Stream, TBitmapLayout& Layout, int EntrySize) {
  uint8_t Bytes[256 * 4];
  ReadExact(Stream, Bytes, int64_t{Layout.ColorCount} * EntrySize);
  for (int I = 0; I < Layout.ColorCount; ++I) {
    const uint8_t* E = Bytes + I * EntrySize;
    Layout.Colors[I] = {E[0], E[1], E[2], 0};
  }
}

TBitmapLayout ReadLayout(TStream& Stream, THeader& H) {
  if (!IsValidBitCount(H.BitCount) || !CompressionFits(H) || H.Width <= 0 || H.Height == 0) InvalidDIB();
  // Has to come before the casts below: -2147483648 has no 32-bit absolute value, and a picture
  // that tall is refused here.
  PixelBytes(H.Width, std::abs(H.Height), H.BitCount);  // the decoded image must be possible
  TBitmapLayout Layout;
  Layout.Width = static_cast<int32_t>(H.Width);
  Layout.Height = static_cast<int32_t>(std::abs(H.Height));
  Layout.BitCount = H.BitCount;
  // Masked pixels are still plain rows, so 3 becomes 0; PutInfoHeader writes 3 again when it finds
  // a nonzero mask.
  Layout.Compression = H.Compression == BI_BITFIELDS ? 0 : H.Compression;
  Layout.PixelsPerUnit = H.PixelsPerMetre;
  // Masks lie between the header and the colour table, so they are read first; MasksFit needs the
  // BitCount set above.
  if (H.Compression == BI_BITFIELDS) ReadMasks(Stream, Layout);
  // A larger count than a colour table can hold reads the first 256 entries.
  Layout.ColorCount = static_cast<int32_t>(std::min<uint32_t>(H.ColorsUsed, 256));
  // A count of 0 means a full table for indexed pixels, 16 entries at 4 bits; above 8 bits it
  // stays 0 and no table is read.
  if (!Layout.ColorCount && H.BitCount <= 8) Layout.ColorCount = 1 << H.BitCount;
  ReadColors(Stream, Layout, H.Core ? 3 : 4);
  return Layout;
}

// ---- Pixels

void ReadPlainRows(TStream& Stream, TBitmapRecord& Record, bool BottomUp) {
  const TBitmapLayout& L = Record.Layout;
  const int32_t Size = PixelBytes(L.Width, L.Height, L.BitCount);
  // Checked before the allocation, so a short file that claims a large picture does not get its
  // memory.
  if (Remaining(Stream) < Size) InvalidDIB();
  Record.Pixels = TPixelMemory(Size);
  uint8_t* Bits = Record.Pixels.data();
  ReadExact(Stream, Bits, Size);
  if (!BottomUp) return;
  const size_t Stride = static_cast<size_t>(StrideOf(L.Width, L.BitCount));
  // Mirrors the rows in place until the two indices meet: of three rows, 0 and 2 change places and
  // 1 stays.
  for (size_t Top = 0, Bottom = static_cast<size_t>(L.Height) - 1; Top < Bottom; ++Top, --Bottom)
    std::swap_ranges(Bits + Top * Stride, Bits + (Top + 1) * Stride, Bits + Bottom * Stride);
}

// The encoded bytes, kept in memory of at least the decoded size so that a stray plain read of a still
// compressed image stays inside it.
void ReadRleData(TStream& Stream, TBitmapRecord& Record, uint32_t SizeImage) {
  const int64_t Left = Remaining(Stream);
  // A SizeImage of 0 takes the rest of the stream as encoded data.
  const int64_t Size = SizeImage ? SizeImage : Left;
  if (Size > Left || Size > std::numeric_limits<int32_t>::max()) InvalidDIB();
  const TBitmapLayout& L = Record.Layout;
  Record.Pixels = TPixelMemory(std::max<int64_t>(Size, PixelBytes(L.Width, L.Height, L.BitCount)));
  ReadExact(Stream, Record.Pixels.data(), Size);
  // With null pixels this only checks the codes, and raises before the record reaches the caller.
  DecodeRle(L, Record.Pixels.data(), static_cast<size_t>(Size), nullptr);
  Record.Pixels.Shrink(static_cast<size_t>(Size));
}

// ---- Writing

uint8_t* PutInfoHeader(uint8_t* P, const TBitmapLayout& L, int32_t DataSize) {
  const bool Masked = L.Masks[0] | L.Masks[1] | L.Masks[2];
  const bool Encoded = L.Compression != 0;
  Put32(P, InfoHeaderSize);
  Put32(P, static_cast<uint32_t>(L.Width));
  // The sign tells a reader the row order: RLE stays bottom-up, while plain rows are stored top
  // first and need a negative height.
  Put32(P, static_cast<uint32_t>(Encoded ? L.Height : -L.Height));
  Put16(P, 1);
  Put16(P, static_cast<uint32_t>(L.BitCount));
  Put32(P, Encoded ? L.Compression : Masked ? BI_BITFIELDS : 0);
  Put32(P, static_cast<uint32_t>(DataSize));
  Put32(P, 0);
  Put32(P, 0);
  Put32(P, static_cast<uint32_t>(L.ColorCount));
  Put32(P, 0);
  if (Masked)
    for (uint32_t Mask : L.Masks) Put32(P, Mask);
  return P;
}

}  // namespace

bool ReadBmpFileHeader(TStream& Stream) {
  uint8_t Bytes[BmpFileHeaderSize];
  const int32_t Got = Stream.Read(Bytes, BmpFileHeaderSize);
  if (Got == 0) return false;
  if (Got != BmpFileHeaderSize || Get16(Bytes) != BmpMagic) InvalidDIB();
  return true;
}

// The header is kept beside the layout because the row direction and SizeImage are not part of
// TBitmapLayout.
TBitmapRecord ReadBmpData(TStream& Stream) {
  THeader H = ReadHeader(Stream);
  TBitmapRecord Record;
  Record.Layout = ReadLayout(Stream, H);
  if (Record.Layout.Compression)
    ReadRleData(Stream, Record, H.SizeImage);
  else
    ReadPlainRows(Stream, Record, H.Height > 0);
  return Record;
}

// Must agree with what WriteBmpHeaderBlock writes, since the pixel offset rests on it: 256 colours
// without masks give 40 + 1024 = 1064, so pixels start at 1078.
int32_t BmpHeaderBlockSize(const TBitmapLayout& Layout) {
  const bool Masked = Layout.Masks[0] | Layout.Masks[1] | Layout.Masks[2];
  return InfoHeaderSize + (Masked ? 12 : 0) + 4 * Layout.ColorCount;
}

void WriteBmpFileHeader(TStream& Stream, const TBitmapLayout& Layout, int32_t DataSize) {
  const int32_t Block = BmpHeaderBlockSize(Layout);
  uint8_t Bytes[BmpFileHeaderSize];
  uint8_t* P = Bytes;
  Put16(P, BmpMagic);
  Put32(P, static_cast<uint32_t>(BmpFileHeaderSize + Block + DataSize));
  Put32(P, 0);
  Put32(P, static_cast<uint32_t>(BmpFileHeaderSize + Block));
  Stream.WriteBuffer(Bytes, BmpFileHeaderSize);
}

void WriteBmpHeaderBlock(TStream& Stream, const TBitmapLayout& Layout, int32_t DataSize) {
  uint8_t Bytes[InfoHeaderSize + 12];
  const uint8_t* End = PutInfoHeader(Bytes, Layout, DataSize);
  Stream.WriteBuffer(Bytes, static_cast<int32_t>(End - Bytes));
  Stream.WriteBuffer(Layout.Colors, 4 * Layout.ColorCount);
}

void WriteBmpData(TStream& Stream, const TBitmapLayout& Layout, const uint8_t* Bits, int32_t DataSize) {
  WriteBmpHeaderBlock(Stream, Layout, DataSize);
  Stream.WriteBuffer(Bits, DataSize);
}
