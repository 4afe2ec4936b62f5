/*
 * Expands run-length codes into rows of pixel indices, or merely checks them when there is no
 * output. One loop reads a code and hands it to a run, row end, delta or literal step. These share
 * a read position and a pen counted from the bottom row, and bounds are checked before pixels are
 * put.
 */
#include "BmpRle.h"

namespace {

class TRleDecoder {
 public:
  TRleDecoder(const TBitmapLayout& Layout, const uint8_t* AData, size_t ASize, uint8_t* APixels)
      : Data(AData), Size(ASize), Pixels(APixels), Width(Layout.Width), Height(Layout.Height),
        Stride(StrideOf(Layout.Width, Layout.BitCount)), Four(Layout.Compression == BI_RLE4) {}

  void Run() {
    while (Pos + 2 <= Size) {
      const uint8_t Count = Data[Pos++];
      const uint8_t Value = Data[Pos++];
      if (Count)
        Repeat(Count, Value);
      else if (Value == 0)
        EndRow();
      else if (Value == 1)
        return;
      else if (Value == 2)
        Delta();
      else
        Literal(Value);
    }
  }

 private:
  void Room(int Count) const {
    if (Y >= Height || X + Count > Width) InvalidDIB();
  }
  // Index I of a run or literal: 4-bit data alternates high and low nibble.
  uint8_t Nibble(uint8_t Byte, int I) const {
    if (!Four) return Byte;
    return I & 1 ? Byte & 0x0F : Byte >> 4;
  }
  void Put(uint8_t Index) {
    if (Pixels) {
      // Y counts up from the bottom: with Height 10, Y 0 writes to row 9.
      uint8_t* Row = Pixels + (Height - 1 - Y) * Stride;
      if (!Four)
        Row[X] = Index;
      else if (X & 1)
        Row[X / 2] = static_cast<uint8_t>((Row[X / 2] & 0xF0) | Index);
      else
        Row[X / 2] = static_cast<uint8_t>((Row[X / 2] & 0x0F) | (Index << 4));
    }
    ++X;
  }
  void Repeat(int Count, uint8_t Value) {
    Room(Count);
    for (int I = 0; I < Count; ++I) Put(Nibble(Value, I));
  }
  void EndRow() {
    X = 0;
    // Y may equal Height after the last row ends; Room refuses a pixel there.
    if (++Y > Height) InvalidDIB();
  }
  void Delta() {
    if (Pos + 2 > Size) InvalidDIB();
    X += Data[Pos++];
    Y += Data[Pos++];
    if (X > Width || Y > Height) InvalidDIB();
  }
  void Literal(int Count) {
    const size_t Bytes = Four ? (static_cast<size_t>(Count) + 1) / 2 : static_cast<size_t>(Count);
    const size_t Padded = (Bytes + 1) & ~size_t{1};
    // The pad byte is not required: five 4-bit indices need 3 bytes and skip 4, and a missing last
    // one just ends the loop.
    if (Pos + Bytes > Size) InvalidDIB();
    Room(Count);
    for (int I = 0; I < Count; ++I) Put(Nibble(Data[Pos + static_cast<size_t>(Four ? I / 2 : I)], I));
    Pos += Padded;
  }

  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  uint8_t* Pixels;
  int32_t Width, Height;
  int64_t Stride;
  bool Four;
  int32_t X = 0, Y = 0;
};

}  // namespace

void DecodeRle(const TBitmapLayout& Layout, const uint8_t* Data, size_t Size, uint8_t* Pixels) {
  TRleDecoder(Layout, Data, Size, Pixels).Run();
}
