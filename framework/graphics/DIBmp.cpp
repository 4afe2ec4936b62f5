/*
 * Holds a bitmap's pixels in reference-counted images, so assigning one bitmap to another shares
 * memory until a change needs a private copy. Methods that change size, depth or storage build a
 * new image and hand it to SetImage, which swaps the references and refreshes what the bitmap
 * caches: stride, pixel pointer, clip and per-pixel routines. Coordinates given to drawing and
 * copying are relative to a movable origin, while device output and strips count in pixels of the
 * image. Pixel work goes to kernels loaded at start-up or to the platform's own drawing, so
 * InitDIBmp has to run first; FinalizeDIBmp frees the scratch pool, the kernels and the shared
 * tables.
 */
#include "DIBmp.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "AggVector.h"
#include "CVLibrary.h"
#include "DIBmpFiles.h"
#include "DIBmp_AGG.h"
#include "DIBmp_GFX.h"
#include "IppKernels.h"
#include "Modules.h"
#include "QuickLists.h"
#include "RGBAlphaColorFillDIBRect.h"

// Sections: 1 pixel formats, 2 shared images, 3 palette table, 4 per-pixel routines, 5 construction and
// size, 6 bit-count conversion, 7 origin and clip, 8 channel operations, 9 copies, 10 device output,
// 11 resampling, 12 margins, 13 assignment, 14 strips, 15 scratch pool, 16 start-up.

namespace {

// NewImage accepts at most one byte less than this, 2147483647, which is the largest size that the
// 32-bit Size field can hold.
constexpr int64_t MaxPixelBytes = int64_t{1} << 31;

// Right and bottom are exclusive, and an inverted rectangle counts as empty too, so code past this
// test can rely on a positive width and height.
bool IsEmpty(const TRect& R) { return R.left >= R.right || R.top >= R.bottom; }
int RectWidth(const TRect& R) { return R.right - R.left; }
int RectHeight(const TRect& R) { return R.bottom - R.top; }
TRect Offset(const TRect& R, int DX, int DY) { return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY}; }
TRect Intersect(const TRect& A, const TRect& B) {
  TRect R{};
  sys::IntersectRect(&R, &A, &B);
  return R;
}
// Round to nearest with halves to even, as the framework rounds; out of range (or not a number) gives the
// nearest end, so a wild factor asks for a size that cannot be made instead of overflowing.
int RoundEven(double V) {
  // The test is written as a negation so that a NaN, for which every comparison is false, also
  // lands here; it then gives INT32_MIN. In range, 2.5 gives 2 and 3.5 gives 4 under the default
  // rounding mode.
  if (!(V > INT32_MIN && V < INT32_MAX)) return V > 0 ? INT32_MAX : INT32_MIN;
  return static_cast<int>(std::nearbyint(V));
}

// A sum of sizes that may leave the 32-bit range, as the largest value there.
int SumOfSizes(int64_t A, int64_t B, int64_t C) {
  // Added in 64 bits first. A sum that is too large then fails in NewImage, and one of zero or
  // less makes SetSize empty the bitmap, instead of wrapping into a plausible size.
  return static_cast<int>(std::clamp<int64_t>(A + B + C, INT32_MIN, INT32_MAX));
}

bool ValidBitCount(int BitCount) {
  return BitCount == 1 || BitCount == 4 || BitCount == 8 || BitCount == 16 || BitCount == 24 || BitCount == 32;
}

// NewImage calls this before the image exists when the size is bad, and through its helpers
// afterwards; its catch block then releases the half-built image.
[[noreturn]] void CannotBeMade() { throw EOutOfResources(u"DIB cannot be made"); }

}  // namespace

// --- 1 pixel formats ---

namespace {

// Bits holds the field width; the shifts move an 8-bit value's top bits onto the mask and back.
TPixelChannel ChannelOfMask(uint32_t Mask) {
  // For the mask 0x03E0 there are 5 bits and Top is 10, so LeftShift is 2 and RightShift 0; for
  // 0x001F Top is 5, so they are 0 and 3. At most one of the two is non-zero. A mask of 0 gives 0
  // bits and packs to 0.
  TPixelChannel C;
  C.Mask = Mask;
  C.Bits = std::popcount(Mask);
  const int Top = 32 - std::countl_zero(Mask);
  C.LeftShift = std::max(0, Top - 8);
  C.RightShift = std::max(0, 8 - Top);
  return C;
}

// The final mask cuts off the low bits that the field has no room for: 200 into 0x7C00 is 200 << 7
// = 0x6400, which is field value 25.
uint32_t PackChannel(const TPixelChannel& C, uint8_t V) {
  return ((static_cast<uint32_t>(V) << C.LeftShift) >> C.RightShift) & C.Mask;
}

uint8_t UnpackChannel(const TPixelChannel& C, uint32_t Pixel) {
  // A field without bits must leave here: the loop below doubles Have, and 0 would stay 0 for
  // ever.
  if (C.Bits <= 0) return 0;
  // Brings the field to the top of the byte, whichever way it has to move. For a 5-bit 16 this
  // gives 128, and the loop then adds 128 >> 5 = 4, making 132.
  uint32_t V = ((Pixel & C.Mask) >> C.LeftShift) << C.RightShift;
  // Repeat the top bits into the low ones: a 5-bit 31 becomes 255.
  for (int Have = C.Bits; Have < 8; Have *= 2) V |= V >> Have;
  return static_cast<uint8_t>(V);
}

}  // namespace

TPixelFormat TPixelFormat::ForBitCount(int BitCount) {
  // 16-bit pixels start out with 5 bits per channel and the top bit unused. For 8 bits or less the
  // masks play no part in reading a pixel, since ReadColor goes through the colour table.
  return BitCount == 16 ? FromMasks(0x7C00, 0x03E0, 0x001F) : FromMasks(0xFF0000, 0x00FF00, 0x0000FF);
}

TPixelFormat TPixelFormat::FromMasks(uint32_t Red, uint32_t Green, uint32_t Blue) {
  return TPixelFormat{ChannelOfMask(Red), ChannelOfMask(Green), ChannelOfMask(Blue)};
}

uint32_t TPixelFormat::Pack(uint8_t R, uint8_t G, uint8_t B) const {
  return PackChannel(Red, R) | PackChannel(Green, G) | PackChannel(Blue, B);
}

void TPixelFormat::Unpack(uint32_t Pixel, uint8_t& R, uint8_t& G, uint8_t& B) const {
  R = UnpackChannel(Red, Pixel);
  G = UnpackChannel(Green, Pixel);
  B = UnpackChannel(Blue, Pixel);
}

// --- 3 palette table (declared early: images hold its entries) ---

namespace {

// One palette per distinct colour table. The platform has no palette objects, so an entry is the table
// itself; images of 8 bits or less share it while their tables agree.
struct TPaletteEntry {
  // The key of the entry: a lookup compares the whole table, so it must not change while images
  // share it.
  std::vector<sys::RGBQUAD> Colors;
  int RefCount = 0;
};

// Built on first call, so it exists whenever an image first asks for a palette.
std::vector<TPaletteEntry*>& Palettes() {
  static std::vector<TPaletteEntry*> Table;
  return Table;
}

// The size is compared first, so memcmp stays inside A; B must hold Count entries. The comparison
// is bytewise and so includes the reserved byte of each colour.
bool SameColors(const std::vector<sys::RGBQUAD>& A, const sys::RGBQUAD* B, int Count) {
  return static_cast<int>(A.size()) == Count && std::memcmp(A.data(), B, Count * sizeof(sys::RGBQUAD)) == 0;
}

// The result counts one more user, whether found or new, and has to be given back through
// ReleasePalette.
void* AcquirePalette(const sys::RGBQUAD* Colors, int Count) {
  for (TPaletteEntry* E : Palettes())
    if (SameColors(E->Colors, Colors, Count)) {
      ++E->RefCount;
      return E;
    }
  auto* E = new TPaletteEntry{std::vector<sys::RGBQUAD>(Colors, Colors + Count), 1};
  Palettes().push_back(E);
  return E;
}

// Entries already gone with the unit's finalisation are ignored.
void ReleasePalette(void* Palette) {
  auto* E = static_cast<TPaletteEntry*>(Palette);
  // The pointer is looked up before it is followed, because after FreePalettes it may point to
  // freed memory. Null is not in the table either, so an image without a palette can pass it here.
  if (std::find(Palettes().begin(), Palettes().end(), E) == Palettes().end() || --E->RefCount > 0) return;
  std::erase(Palettes(), E);
  delete E;
}

// Deletes entries whatever their count; an image that still holds one gets past ReleasePalette
// because the lookup no longer finds it.
void FreePalettes() {
  for (TPaletteEntry* E : Palettes()) delete E;
  Palettes().clear();
}

}  // namespace

// --- 2 shared images ---

TDIBSharedImage::~TDIBSharedImage() { std::free(BitmapInfo); }

// The device context tells the two kinds of storage apart: with one, the pixels belong to the DIB
// section and go with it; without one, they came from calloc.
void TDIBSharedImage::FreeHandle() {
  if (DC) {
    // A bitmap cannot be deleted while it is selected into a device context, so the original one
    // goes back first.
    sys::SelectObject(DC, OldBitmap);
    sys::DeleteDC(DC);
    sys::DeleteObject(DIBSection);
  } else {
    std::free(Bits);
  }
  // With the fields cleared, a second call finds no context, frees a null pointer and does nothing
  // more.
  DC = nullptr;
  DIBSection = nullptr;
  Bits = nullptr;
  ReleasePalette(Palette);
  Palette = nullptr;
}

namespace {

// Pixels in caller memory: nothing of them is freed.
class TExternalImage : public TDIBSharedImage {
 protected:
  // Bits is cleared before the base class runs, which would otherwise pass the caller's memory to
  // free.
  void FreeHandle() override {
    Bits = nullptr;
    TDIBSharedImage::FreeHandle();
  }
};

// Returned by reference so that EmptyImage can fill the slot and FinalizeDIBmp can take the image
// out of it.
TDIBSharedImage*& EmptyImageSlot() {
  static TDIBSharedImage* Image = nullptr;
  return Image;
}

// The image of every empty bitmap; the unit holds one reference of its own until finalisation.
TDIBSharedImage* EmptyImage() {
  // What makes the image empty is its null Bits, which is what TDIB::Empty tests. Because of the
  // extra reference, the last empty bitmap to leave it does not destroy it.
  TDIBSharedImage*& Slot = EmptyImageSlot();
  if (!Slot) {
    Slot = new TDIBSharedImage;
    Slot->Reference();
  }
  return Slot;
}

// Gives 2, 16 and 256 entries. The 0 for deeper images turns the palette loops and colour table
// copies into no-ops, so callers need not test the depth.
int ColorCountOf(int BitCount) { return BitCount <= 8 ? 1 << BitCount : 0; }

// The fixed palette of a bit count of 8 or less: 1 bit black and white; 4 bits 1, 2 and 1 bits of red,
// green and blue; 8 bits 3, 3 and 2 bits. Index bits run red, green, blue from the top.
struct TFixedSplit {
  int Red, Green, Blue;
};
// The 1-bit case has no channel fields; FillFixedPalette and FixedIndex deal with it before they
// ask for a split.
TFixedSplit FixedSplit(int BitCount) {
  if (BitCount == 8) return {3, 3, 2};
  if (BitCount == 4) return {1, 2, 1};
  return {0, 0, 0};
}

// Puts the field at the top of a byte and widens it by bit repetition, so that the largest field
// value becomes 255. With 3 bits the mask is 0xE0, and field 5 goes from 0xA0 to 0xB6, or 182.
uint8_t Expand(uint32_t Field, int Bits) {
  const TPixelChannel C = ChannelOfMask(((1u << Bits) - 1) << 8 >> Bits);
  return UnpackChannel(C, Field << (8 - Bits));
}

// The inverse of FixedIndex; the two must keep the same field order. At 8 bits, entry 227 (binary
// 111 000 11) has red 7, green 0 and blue 3, which widen to 255, 0 and 255.
void FillFixedPalette(TDIBSharedImage& Image) {
  const int Count = Image.ColorCount;
  if (Image.BitCount == 1) {
    Image.ColorTable[0] = {0, 0, 0, 0};
    Image.ColorTable[1] = {255, 255, 255, 0};
    return;
  }
  const TFixedSplit S = FixedSplit(Image.BitCount);
  for (int I = 0; I < Count; ++I) {
    const uint32_t R = static_cast<uint32_t>(I) >> (S.Green + S.Blue);
    const uint32_t G = (static_cast<uint32_t>(I) >> S.Blue) & ((1u << S.Green) - 1);
    const uint32_t B = static_cast<uint32_t>(I) & ((1u << S.Blue) - 1);
    // The platform's colour entry stores blue first, then green, red and a reserved byte.
    Image.ColorTable[I] = {Expand(B, S.Blue), Expand(G, S.Green), Expand(R, S.Red), 0};
  }
}

// Lays out one block: the header, three channel masks for 16 bits only, then the colour table. An
// 8-bit image so needs 40 + 4 * 256 = 1064 bytes, and a 16-bit one has its table offset at 52.
void WriteBitmapInfo(TDIBSharedImage& Image) {
  const bool Masks = Image.BitCount == 16;
  Image.ColorTableOffset = static_cast<int32_t>(sizeof(sys::BITMAPINFOHEADER)) + (Masks ? 12 : 0);
  Image.BitmapInfoSize = Image.ColorTableOffset + 4 * Image.ColorCount;
  // The structure itself includes one colour, so an image without colours still gets the full
  // structure size. Fields not set below stay zero.
  Image.BitmapInfo =
      static_cast<sys::BITMAPINFO*>(std::calloc(1, std::max<size_t>(Image.BitmapInfoSize, sizeof(sys::BITMAPINFO))));
  if (!Image.BitmapInfo) CannotBeMade();
  sys::BITMAPINFOHEADER& H = Image.BitmapInfo->bmiHeader;
  H.biSize = sizeof(sys::BITMAPINFOHEADER);
  H.biWidth = Image.Width;
  // A negative height tells the platform that the top row comes first in memory, which is the
  // order that ScanLine and PixelPtr count in.
  H.biHeight = -Image.Height;
  H.biPlanes = 1;
  H.biBitCount = static_cast<sys::WORD>(Image.BitCount);
  // The platform reads the three masks after the header only with this compression value.
  H.biCompression = Masks ? sys::BI_BITFIELDS : sys::BI_RGB;
  H.biSizeImage = static_cast<sys::DWORD>(Image.Size);
  H.biClrUsed = static_cast<sys::DWORD>(Image.ColorCount);
  auto* Extra = reinterpret_cast<uint8_t*>(Image.BitmapInfo) + sizeof(sys::BITMAPINFOHEADER);
  if (Masks) {
    const uint32_t M[3] = {Image.PixelFormat.Red.Mask, Image.PixelFormat.Green.Mask, Image.PixelFormat.Blue.Mask};
    std::memcpy(Extra, M, sizeof(M));
  }
}

// The colour table of the image into its BITMAPINFO block.
void SyncColorTable(TDIBSharedImage& Image) {
  // Must follow each change to ColorTable, because device calls read the colours from the
  // BITMAPINFO block and not from the array.
  std::memcpy(reinterpret_cast<uint8_t*>(Image.BitmapInfo) + Image.ColorTableOffset, Image.ColorTable,
              4 * Image.ColorCount);
}

// Both ways give zeroed pixels. On failure it leaves nothing half made that FreeHandle would not
// recognise.
void MakePixels(TDIBSharedImage& Image) {
  if (Image.MemoryOnly) {
    Image.Bits = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(Image.Size)));
    if (!Image.Bits) CannotBeMade();
    return;
  }
  void* Bits = nullptr;
  Image.DIBSection = sys::CreateDIBSection(nullptr, Image.BitmapInfo, sys::DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (!Image.DIBSection) CannotBeMade();
  Image.DC = sys::CreateCompatibleDC(nullptr);
  // FreeHandle deletes the section only when there is a device context, so without one the section
  // has to go here.
  if (!Image.DC) {
    sys::DeleteObject(Image.DIBSection);
    Image.DIBSection = nullptr;
    CannotBeMade();
  }
  Image.OldBitmap = sys::SelectObject(Image.DC, Image.DIBSection);
  // Set last: until then Bits is null, and a failure above cannot lead FreeHandle to call free on
  // memory that the section owns.
  Image.Bits = static_cast<uint8_t*>(Bits);
}

// A fresh, zeroed image; raises EOutOfResources (and leaks nothing) when its memory cannot be made.
// Devices hold 32-bit pixels only, so other bit counts are always memory-only.
TDIBSharedImage* NewImage(int Width, int Height, int BitCount, bool MemoryOnly, const TPixelFormat& Format) {
  if (!ValidBitCount(BitCount)) throw EInvalidGraphic(u"DIB is invalid");
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 *
  // 4 gives 16 bytes. A width of 0 gives a stride of 0, so the test below has to check the width
  // before it divides.
  const int64_t Stride = (static_cast<int64_t>(Width) * BitCount + 31) / 32 * 4;
  // Compared by division: the product of a huge stride and height would not fit even 64 bits.
  if (Width <= 0 || Height <= 0 || Height > (MaxPixelBytes - 1) / Stride) CannotBeMade();
  const int64_t Size = Stride * Height;
  auto* Image = new TDIBSharedImage;
  Image->BitCount = BitCount;
  Image->Width = Width;
  Image->Height = Height;
  Image->Stride = static_cast<int32_t>(Stride);
  Image->Size = static_cast<int32_t>(Size);
  Image->PixelFormat = Format;
  Image->MemoryOnly = MemoryOnly || BitCount != 32;
  Image->ColorCount = ColorCountOf(BitCount);
  try {
    // The order matters: this allocates the block and sets ColorTableOffset, SyncColorTable writes
    // at that offset, and MakePixels hands the finished block to the platform.
    WriteBitmapInfo(*Image);
    FillFixedPalette(*Image);
    SyncColorTable(*Image);
    MakePixels(*Image);
  } catch (...) {
    Image->Release();
    throw;
  }
  return Image;
}

// Copies the geometry, channel masks and colour table, and the pixels only on request; otherwise
// they stay zero. The new image may be of the other storage kind, which is how ReplaceImage moves
// pixels between plain memory and a device context.
TDIBSharedImage* CopyImage(const TDIBSharedImage& From, bool MemoryOnly, bool CopyPixels) {
  TDIBSharedImage* Image = NewImage(From.Width, From.Height, From.BitCount, MemoryOnly, From.PixelFormat);
  std::memcpy(Image->ColorTable, From.ColorTable, sizeof(Image->ColorTable));
  SyncColorTable(*Image);
  if (!CopyPixels) return Image;
  // Rows one by one: pixels over caller memory may have a longer stride.
  const size_t RowBytes = static_cast<size_t>(std::min(From.Stride, Image->Stride));
  for (int Y = 0; Y < From.Height; ++Y)
    std::memcpy(Image->Bits + static_cast<ptrdiff_t>(Y) * Image->Stride,
                From.Bits + static_cast<ptrdiff_t>(Y) * From.Stride, RowBytes);
  return Image;
}

}  // namespace

// --- 4 per-pixel routines ---

namespace {

// Goes through memcpy because a byte pointer gives no promise of 32-bit alignment.
inline uint32_t Word(const uint8_t* P) {
  uint32_t V;
  std::memcpy(&V, P, 4);
  return V;
}
inline void SetWord(uint8_t* P, uint32_t V) { std::memcpy(P, &V, 4); }
// For a colour 0xAARRGGBB, byte 0 is blue, 1 green, 2 red and 3 alpha, the same order as in a
// pixel's memory.
inline uint8_t ByteOf(uint32_t V, int I) { return static_cast<uint8_t>(V >> (8 * I)); }

// Channel rules of the modes; results clamped to 0..255, divisions rounded toward minus infinity.
inline uint8_t Clamp(int V) { return static_cast<uint8_t>(std::clamp(V, 0, 255)); }
// W runs from 0 to 256, not 255, so that 256 gives exactly C and 0 exactly P. With P = 100, C =
// 200 and W = 64 the result is (19200 + 12800) >> 8 = 125.
inline uint8_t LerpByte(int P, int C, int W) { return static_cast<uint8_t>((P * (256 - W) + C * W) >> 8); }

// Does no clipping, so the caller must have checked the position, as PutPixel does. Mode and pixel
// size are template arguments, which leaves no mode test at run time.
template <int Bytes, uint8_t Mode>
void SetPixelOf(TDIB& Self, int X, int Y, uint32_t Color) {
  uint8_t* P = Self.PixelPtr(X, Y);
  if constexpr (Mode == pmChannel) {
    // Channel is read at each call, so it can change without selecting the routines again. Channel
    // 3 does not exist at 24 bits, and the write is then skipped.
    const int I = Self.Channel & 3;
    if (I < Bytes) P[I] = ByteOf(Color, I);
  } else if constexpr (Mode == pmCopy && Bytes == 4) {
    SetWord(P, Color);
  } else {
    for (int I = 0; I < Bytes; ++I) {
      const int C = ByteOf(Color, I);
      // Adding and subtracting saturate: 200 + 100 stores 255 and 50 - 100 stores 0, instead of
      // wrapping around.
      P[I] = Mode == pmAdd ? Clamp(P[I] + C) : Mode == pmSubtract ? Clamp(P[I] - C) : static_cast<uint8_t>(C);
    }
  }
}

// Like SetPixelOf without clipping. In the add and subtract modes the weight scales the colour
// before it is applied: 200 at weight 128 adds 100.
template <int Bytes, uint8_t Mode>
void BlendPixelOf(TDIB& Self, int X, int Y, int Weight, uint32_t Color) {
  const int W = std::clamp(Weight, 0, 256);
  uint8_t* P = Self.PixelPtr(X, Y);
  if constexpr (Mode == pmChannel) {
    const int I = Self.Channel & 3;
    if (I < Bytes) P[I] = LerpByte(P[I], ByteOf(Color, I), W);
  } else if constexpr (Mode == pmCopy && Bytes == 4) {
    // Two channels per 32-bit lane pair: each product stays below 65536, so no carry crosses a lane.
    const uint32_t D = Word(P), InvW = 256u - static_cast<uint32_t>(W), Wu = static_cast<uint32_t>(W);
    // After the shift, the fraction bits of the upper lane lie in bits 8 to 15, just above the
    // lower lane's result; the second mask removes them. Each channel comes out as LerpByte would
    // give it.
    const uint32_t RB = (((D & 0x00FF00FFu) * InvW + (Color & 0x00FF00FFu) * Wu) >> 8) & 0x00FF00FFu;
    // Alpha and green are first moved down into the same lanes, and the next line moves them back
    // up.
    const uint32_t AG = ((((D >> 8) & 0x00FF00FFu) * InvW + ((Color >> 8) & 0x00FF00FFu) * Wu) >> 8) & 0x00FF00FFu;
    SetWord(P, RB | (AG << 8));
  } else {
    for (int I = 0; I < Bytes; ++I) {
      const int C = ByteOf(Color, I);
      P[I] = Mode == pmAdd        ? Clamp(P[I] + ((C * W) >> 8))
             : Mode == pmSubtract ? Clamp(P[I] - ((C * W) >> 8))
                                  : LerpByte(P[I], C, W);
    }
  }
}

// At 24 bits the top byte of the result is 0, whereas ReadColor reports alpha 255 for such a
// pixel.
template <int Bytes>
uint32_t GetPixelOf(const TDIB& Self, int X, int Y) {
  const uint8_t* P = Self.PixelPtr(X, Y);
  if constexpr (Bytes == 4) return Word(P);
  return P[0] | (P[1] << 8) | (static_cast<uint32_t>(P[2]) << 16);
}

// Stores the routines as function pointers in the bitmap, so the choice by depth and mode is made
// once and not for each pixel.
template <int Bytes>
void SelectRoutines(TDIB& Self, uint8_t Mode) {
  Self.GetPixel = &GetPixelOf<Bytes>;
  switch (Mode) {
    case pmAdd:
      Self.SetPixel = &SetPixelOf<Bytes, pmAdd>;
      Self.BlendPixel = &BlendPixelOf<Bytes, pmAdd>;
      break;
    case pmSubtract:
      Self.SetPixel = &SetPixelOf<Bytes, pmSubtract>;
      Self.BlendPixel = &BlendPixelOf<Bytes, pmSubtract>;
      break;
    case pmChannel:
      Self.SetPixel = &SetPixelOf<Bytes, pmChannel>;
      Self.BlendPixel = &BlendPixelOf<Bytes, pmChannel>;
      break;
    default:
      Self.SetPixel = &SetPixelOf<Bytes, pmCopy>;
      Self.BlendPixel = &BlendPixelOf<Bytes, pmCopy>;
  }
}

// Images of other depths are read a whole pixel's bytes at a time (8 and 16 bits) but have no per-pixel
// drawing: a 32-bit write would run past their rows.
uint32_t PixelBytes(const TDIB& Self, int X, int Y) {
  // Stays 0 for 1 and 4-bit images, whose BytesPerPixel is 0, so the routine cannot be used to
  // read their indices.
  uint32_t Value = 0;
  std::memcpy(&Value, Self.PixelPtr(X, Y), static_cast<size_t>(std::clamp(Self.BytesPerPixel, 0, 4)));
  return Value;
}
void NoSetPixel(TDIB&, int, int, uint32_t) {}
void NoBlendPixel(TDIB&, int, int, int, uint32_t) {}

}  // namespace

// Has to run again whenever the depth changes, or the routines would write the wrong number of
// bytes; SetImage sees to that. Values above pmChannel count as pmCopy.
void TDIB::SetPixelMode(uint8_t Mode) {
  PixelMode = Mode <= pmChannel ? Mode : pmCopy;
  if (BitCount == 24) {
    SelectRoutines<3>(*this, PixelMode);
  } else if (BitCount == 32) {
    SelectRoutines<4>(*this, PixelMode);
  } else {
    GetPixel = &PixelBytes;
    SetPixel = &NoSetPixel;
    BlendPixel = &NoBlendPixel;
  }
}

void TDIB::PutPixel(int X, int Y, uint32_t Color) {
  DecodeCompressed();  // a change: the pixels are written directly
  // Coordinates are relative to the origin. A point outside the clip is ignored without an error.
  const TRect Limit = DrawableArea(*this, ClipRect);
  if (X >= Limit.left && X < Limit.right && Y >= Limit.top && Y < Limit.bottom) SetPixel(*this, X, Y, Color);
}

// --- 5 construction and size ---

TDIB::TDIB() { SetImage(EmptyImage()); }

// The default constructor runs first, so the object is complete when NewImage throws, and the
// destructor then gives back the reference to the empty image. Sizes below 1 become 1.
TDIB::TDIB(int Width, int Height, int BitCount, bool MemoryOnly) : TDIB() {
  SetImage(
      NewImage(std::max(Width, 1), std::max(Height, 1), BitCount, MemoryOnly, TPixelFormat::ForBitCount(BitCount)));
}

// Only the image is duplicated: origin, clip and DPI are not taken over. An empty source gives an
// empty bitmap, and CopyPixels false a zeroed one of the same shape.
TDIB::TDIB(const TDIB& Source, bool CopyPixels) : TDIB() {
  UsePixels(Source);
  if (!Source.Empty()) SetImage(CopyImage(*Source.Image, Source.MemoryOnly(), CopyPixels));
}

// The buffer remains the caller's and must outlive each use of the image. The stride is the
// caller's too and may be longer than a row needs.
std::unique_ptr<TDIB> TDIB::CreateOnBuffer(void* Bits, int Width, int Height, int Stride, int BitCount) {
  if (!ValidBitCount(BitCount)) throw EInvalidGraphic(u"DIB is invalid");
  auto Bitmap = std::make_unique<TDIB>();
  auto* Image = new TExternalImage;
  Image->BitCount = BitCount;
  Image->Width = std::max(Width, 1);
  Image->Height = std::max(Height, 1);
  Image->Stride = Stride;
  // Multiplied in 64 bits and capped, so a large buffer does not overflow the 32-bit field.
  Image->Size = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Stride) * Image->Height, INT32_MAX));
  Image->PixelFormat = TPixelFormat::ForBitCount(BitCount);
  Image->MemoryOnly = true;
  Image->ColorCount = ColorCountOf(BitCount);
  Image->Bits = static_cast<uint8_t*>(Bits);
  try {
    WriteBitmapInfo(*Image);
  } catch (...) {
    // No bitmap holds the image yet, so nothing else would release it.
    Image->Release();
    throw;
  }
  FillFixedPalette(*Image);
  SyncColorTable(*Image);
  Bitmap->SetImage(Image);
  // Set after SetImage, which clears ExternalBits as long as External is false.
  Bitmap->External = true;
  Bitmap->ExternalBits = static_cast<uint8_t*>(Bits);
  return Bitmap;
}

TDIB::~TDIB() {
  if (FVector) FVector->Release();
  // The canvas is detached before the image goes, since releasing the last reference can delete
  // the device context it draws on.
  if (FCanvas) FCanvas->SetHandle(nullptr);
  FCanvas.reset();
  Image->Release();
}

const char16_t* TDIB::ClassName() const { return u"TDIB"; }

void TDIB::SetImage(TDIBSharedImage* NewImage) {
  // The new image is referenced before the old one is released, so setting the same image again
  // cannot destroy it in between.
  NewImage->Reference();
  TDIBSharedImage* Old = Image;
  Image = NewImage;
  if (Old) Old->Release();
  // A bitmap stops counting as external once it gets an image with memory of its own, for example
  // through MakePrivate or SetBitCount.
  External = External && dynamic_cast<TExternalImage*>(Image) != nullptr;
  if (!External) ExternalBits = nullptr;
  BitCount = Image->BitCount;
  // This is 0 for 1 and 4 bits, whose pixels have no byte address of their own; code for them
  // works from the start of the row.
  BytesPerPixel = BitCount / 8;
  Stride = Image->Stride;
  FWidth = Image->Width;
  FHeight = Image->Height;
  PixelFormatPtr = &Image->PixelFormat;
  PixelFormat = Image->PixelFormat;
  BitmapInfo = Image->BitmapInfo;
  ColorTable = Image->ColorTable;
  // Data points at the origin's pixel, not at the first one. With origin (10, 2), a stride of 400
  // and 32 bits, it lies 2 * 400 + 10 * 4 = 840 bytes into the image.
  Data = Image->Bits
             ? Image->Bits + static_cast<ptrdiff_t>(OriginY) * Stride + static_cast<ptrdiff_t>(OriginX) * BytesPerPixel
             : nullptr;
  AttachVector();
  if (FCanvas) FCanvas->SetHandle(Image->DC);
  // The clip goes back to the whole image, in coordinates relative to the origin. Callers that
  // want to keep theirs save and restore it, as MakePrivate and ReplaceImage do.
  ClipRect = TRect{-OriginX, -OriginY, FWidth - OriginX, FHeight - OriginY};
  SetPixelMode(PixelMode);
}

bool TDIB::Empty() const { return Image->Bits == nullptr; }

bool TDIB::MemoryOnly() const { return Image->MemoryOnly; }

// A real change of size, depth or masks gives a new zeroed image: the old pixels are not carried
// over, so callers that need them copy the bitmap first.
void TDIB::SetSize(int Width, int Height, int NewBitCount) {
  if (Width <= 0 || Height <= 0) {
    if (!Empty()) MakeEmpty();
    return;
  }
  // An unchanged depth keeps the bitmap's own masks, which matters for 16-bit images with other
  // masks than 5-5-5.
  const TPixelFormat Format = NewBitCount == BitCount ? PixelFormat : TPixelFormat::ForBitCount(NewBitCount);
  if (!Empty() && Width == FWidth && Height == FHeight && NewBitCount == BitCount && Format == Image->PixelFormat)
    return;
  SetImage(NewImage(Width, Height, NewBitCount, Image->MemoryOnly, Format));
  Changed();
}

// An empty bitmap becomes an 8-bit one. While the other dimension is still 0, SetSize leaves the
// bitmap empty.
void TDIB::SetWidth(int Value) { SetSize(Value, FHeight, Empty() ? 8 : BitCount); }

void TDIB::SetHeight(int Value) { SetSize(FWidth, Value, Empty() ? 8 : BitCount); }

void TDIB::MakeEmpty() {
  SetImage(EmptyImage());
  Changed();
}

// To be called before writing to pixels that other bitmaps may share. An image with one reference
// is used as it is, and otherwise the copy keeps the same storage kind.
void TDIB::MakePrivate() {
  if (Image->Compressed) {
    DecodeCompressed();
    return;
  }
  if (Empty() || Image->RefCount() <= 1) return;
  // SetImage would reset the clip, yet the caller's drawing area should not change because the
  // pixels moved.
  const TRect Clip = ClipRect;
  SetImage(CopyImage(*Image, Image->MemoryOnly, true));
  ClipRect = Clip;
}

uint8_t* TDIB::Bits() const {
  // The platform may queue drawing calls; they have to be finished before the memory is read or
  // written directly.
  if (Image->DC) sys::GdiFlush();
  return Image->Bits;
}

// Y counts rows from the top of the image and ignores the origin, unlike PixelPtr.
uint8_t* TDIB::ScanLine(int Y) const {
  uint8_t* First = Bits();
  return First ? First + static_cast<ptrdiff_t>(Y) * Stride : nullptr;
}

// --- 6 bit-count conversion ---

namespace {

// The leftmost pixel sits in the highest bits of its byte. For 4 bits and X = 3, Bit is 12, so the
// index is the low half of byte 1.
int ReadIndex(const uint8_t* Row, int X, int BitCount) {
  const int Bit = X * BitCount;
  return (Row[Bit / 8] >> (8 - BitCount - Bit % 8)) & ((1 << BitCount) - 1);
}

// Rewrites only the bits of one pixel and keeps its neighbours in the same byte. Index bits that
// do not fit are dropped.
void WriteIndex(uint8_t* Row, int X, int BitCount, int Index) {
  const int Bit = X * BitCount;
  const int Shift = 8 - BitCount - Bit % 8;
  const int Mask = ((1 << BitCount) - 1) << Shift;
  uint8_t& Byte = Row[Bit / 8];
  Byte = static_cast<uint8_t>((Byte & ~Mask) | ((Index << Shift) & Mask));
}

// The reserved byte of a palette entry is ignored; palette colours count as opaque.
uint32_t ColorOf(const sys::RGBQUAD& Q) { return 0xFF000000u | (Q.rgbRed << 16) | (Q.rgbGreen << 8) | Q.rgbBlue; }

// Any pixel as 0xAARRGGBB; alpha 255 unless the image has 32 bits.
uint32_t ReadColor(const TDIBSharedImage& Image, const uint8_t* Row, int X) {
  switch (Image.BitCount) {
    case 16: {
      uint16_t V;
      std::memcpy(&V, Row + X * 2, 2);
      uint8_t R, G, B;
      Image.PixelFormat.Unpack(V, R, G, B);
      return 0xFF000000u | (R << 16) | (G << 8) | B;
    }
    case 24: {
      const uint8_t* P = Row + X * 3;
      return 0xFF000000u | (P[2] << 16) | (P[1] << 8) | P[0];
    }
    case 32:
      return Word(Row + X * 4);
    default:
      return ColorOf(Image.ColorTable[ReadIndex(Row, X, Image.BitCount)]);
  }
}

// The nearest entry of the fixed palette: the top bits of each channel, or brightness for 1 bit.
int FixedIndex(int BitCount, uint32_t Color) {
  const int R = ByteOf(Color, 2), G = ByteOf(Color, 1), B = ByteOf(Color, 0);
  // The weights add up to 1000, so the threshold is half brightness without any division. Pure
  // green gives 149685 and becomes white, pure red gives 76245 and becomes black.
  if (BitCount == 1) return R * 299 + G * 587 + B * 114 >= 128 * 1000 ? 1 : 0;
  const TFixedSplit S = FixedSplit(BitCount);
  // Keeps the top bits of each channel: at 8 bits, red 255, green 0, blue 255 gives 7 << 5 | 0 | 3
  // = 227.
  return ((R >> (8 - S.Red)) << (S.Green + S.Blue)) | ((G >> (8 - S.Green)) << S.Blue) | (B >> (8 - S.Blue));
}

// For palette images the index refers to the fixed palette, so the target must still have the
// table that NewImage gave it. Alpha is lost at every depth but 32.
void WriteColor(const TDIBSharedImage& Image, uint8_t* Row, int X, uint32_t Color) {
  switch (Image.BitCount) {
    case 16: {
      const auto V =
          static_cast<uint16_t>(Image.PixelFormat.Pack(ByteOf(Color, 2), ByteOf(Color, 1), ByteOf(Color, 0)));
      std::memcpy(Row + X * 2, &V, 2);
      return;
    }
    case 24:
      // Copies the three low bytes of the colour, which a little-endian machine stores as blue,
      // green, red.
      std::memcpy(Row + X * 3, &Color, 3);
      return;
    case 32:
      SetWord(Row + X * 4, Color);
      return;
    default:
      WriteIndex(Row, X, Image.BitCount, FixedIndex(Image.BitCount, Color));
  }
}

// Indices are kept between palette images when the new count holds them; everything else goes by colour.
void ConvertPixels(const TDIBSharedImage& From, TDIBSharedImage& To) {
  // From 4 to 8 bits the indices stay and the 16 colours are copied over the first entries, so no
  // colour changes. From 8 to 4 bits each pixel is matched to the fixed palette instead.
  const bool KeepIndices = From.BitCount <= 8 && To.BitCount <= 8 && To.BitCount >= From.BitCount;
  if (KeepIndices) {
    std::memcpy(To.ColorTable, From.ColorTable, 4 * From.ColorCount);
    SyncColorTable(To);
  }
  for (int Y = 0; Y < From.Height; ++Y) {
    const uint8_t* Src = From.Bits + static_cast<ptrdiff_t>(Y) * From.Stride;
    uint8_t* Dst = To.Bits + static_cast<ptrdiff_t>(Y) * To.Stride;
    for (int X = 0; X < From.Width; ++X) {
      if (KeepIndices)
        WriteIndex(Dst, X, To.BitCount, ReadIndex(Src, X, From.BitCount));
      else
        WriteColor(To, Dst, X, ReadColor(From, Src, X));
    }
  }
}

}  // namespace

// Zero or less empties the bitmap, and an empty one becomes a zeroed image of at least 1 by 1.
// Otherwise the pixels are converted into a new image, so bitmaps that share the old one keep
// their depth.
void TDIB::SetBitCount(int NewBitCount) {
  if (NewBitCount <= 0) {
    MakeEmpty();
    return;
  }
  if (Empty()) {
    SetSize(std::max(FWidth, 1), std::max(FHeight, 1), NewBitCount);
    return;
  }
  if (NewBitCount == BitCount) return;
  UsePixels(*this);
  TDIBSharedImage* Old = Image;
  // SetImage releases the old image, perhaps its last reference, but its pixels are still needed
  // for the conversion.
  Old->Reference();
  try {
    SetImage(NewImage(FWidth, FHeight, NewBitCount, Old->MemoryOnly, TPixelFormat::ForBitCount(NewBitCount)));
  } catch (...) {
    // When the new image cannot be made, the extra reference is returned and the bitmap keeps its
    // old pixels and depth.
    Old->Release();
    throw;
  }
  ConvertPixels(*Old, *Image);
  Old->Release();
  Changed();
}

// --- 7 origin and clip ---

void TDIB::SetClipRect(const TRect& Rect, int Flags) {
  ClipRect = Rect;
  // Bit 0 of Flags passes the clip on to the vector renderer as well. That one counts from the
  // corner of the image, hence the added origin.
  if ((Flags & 1) && FVector)
    FVector->SetClipBox(Rect.left + OriginX, Rect.top + OriginY, Rect.right + OriginX, Rect.bottom + OriginY);
}

// Can only shrink the clip. The result tells whether anything is left to draw in.
bool TDIB::IntersectClip(const TRect& Rect, int Flags) {
  SetClipRect(Intersect(ClipRect, Rect), Flags);
  return !ClipIsEmpty();
}

void TDIB::ResetClip() { ClipRect = TRect{-OriginX, -OriginY, FWidth - OriginX, FHeight - OriginY}; }

bool TDIB::ClipIsEmpty() const { return IsEmpty(ClipRect); }

bool TDIB::ClipIntersects(const TRect& Rect) const { return !IsEmpty(Intersect(ClipRect, Rect)); }

// An empty rectangle is never contained, even if its corner lies inside the clip.
bool TDIB::ClipContains(const TRect& Rect) const {
  return !IsEmpty(Rect) && Rect.left >= ClipRect.left && Rect.top >= ClipRect.top && Rect.right <= ClipRect.right &&
         Rect.bottom <= ClipRect.bottom;
}

// The step is relative to the current origin. The clip moves the other way and so covers the same
// pixels as before: after a step of 10 to the right, a left edge of 0 becomes -10.
void TDIB::MoveOrigin(int DX, int DY, int Flags) {
  OriginX += DX;
  OriginY += DY;
  if (Data) Data += static_cast<ptrdiff_t>(DY) * Stride + static_cast<ptrdiff_t>(DX) * BytesPerPixel;
  ClipRect = Offset(ClipRect, -DX, -DY);
  if ((Flags & 1) && FVector) {
    // The transform starts afresh, so it is given the whole origin and not just this step.
    FVector->ResetTransform();
    FVector->Translate(OriginX, OriginY);
  }
}

// --- 8 channel operations ---

void TDIB::SetAlphaOpaque(const TRect& Rect) {
  UsePixels(*this);
  const TRect R = DrawableArea(*this, Rect);
  // Without the loaded kernel nothing is changed. The OR sets alpha to 255 and leaves the colour
  // bytes alone.
  if (IsEmpty(R) || BitCount != 32 || !Ipp.ippsOrC_32u_I) return;
  for (int Y = R.top; Y < R.bottom; ++Y)
    Ipp.ippsOrC_32u_I(0xFF000000u, reinterpret_cast<Ipp32u*>(PixelPtr(R.left, Y)), RectWidth(R));
}

void TDIB::ScaleColors(const TRect& Rect, double Factor) {
  UsePixels(*this);
  const TRect R = DrawableArea(*this, Rect);
  // Written as a negation so that a NaN is refused together with negative factors.
  if (IsEmpty(R) || !(Factor >= 0)) return;
  // The factor in steps of 1/256: 1.5 becomes 384, and a byte of 100 becomes 100 * 384 >> 8 = 150.
  // The cap keeps the product within an int.
  const int Multiplier = RoundEven(std::min(Factor, 65536.0) * 256);
  if (BitCount == 32) {
    // All four bytes are scaled, alpha included.
    for (int Y = R.top; Y < R.bottom; ++Y) {
      uint8_t* P = PixelPtr(R.left, Y);
      for (int I = 0; I < RectWidth(R) * 4; ++I)
        P[I] = static_cast<uint8_t>(std::min<int64_t>(255, (int64_t{P[I]} * Multiplier) >> 8));
    }
  } else if (BitCount == 24) {
    // The kernel takes an 8-bit multiplier and a right shift, so larger values are halved while
    // the shift shrinks: 384 with shift 8 becomes 192 with shift 7, again 1.5. Once the shift is
    // used up, 255 is enough to saturate any byte above 0.
    int M = Multiplier, Shift = 8;
    while (M > 255 && Shift > 0) {
      M >>= 1;
      --Shift;
    }
    const auto Byte = static_cast<Ipp8u>(std::min(M, 255));
    const Ipp8u Value[3] = {Byte, Byte, Byte};
    IppCall(Ipp.ippiMulC_8u_C3IRSfs, Value, PixelPtr(R.left, R.top), Stride, IppiSize{RectWidth(R), RectHeight(R)},
            Shift);
  }
}

void TDIB::Premultiply(const TRect& Rect) {
  UsePixels(*this);
  const TRect R = DrawableArea(*this, Rect);
  if (IsEmpty(R) || BitCount != 32) return;
  IppCall(Ipp.ippiAlphaPremul_8u_AC4IR, PixelPtr(R.left, R.top), Stride, IppiSize{RectWidth(R), RectHeight(R)});
}

void TDIB::Unpremultiply(const TRect& Rect) {
  UsePixels(*this);
  const TRect R = DrawableArea(*this, Rect);
  if (IsEmpty(R) || BitCount != 32) return;
  for (int Y = R.top; Y < R.bottom; ++Y)
    for (int X = R.left; X < R.right; ++X) {
      const uint32_t P = Word(PixelPtr(X, Y));
      const uint32_t A = P >> 24;
      // Alpha 0 would divide by zero, and alpha 255 changes nothing.
      if (A == 0 || A == 255) continue;
      uint32_t Out = P & 0xFF000000u;
      // With alpha 128 a stored 64 becomes 64 * 255 / 128 = 127. The limit is for colour bytes
      // larger than their alpha, whose quotient would spill into the next channel.
      for (int I = 0; I < 3; ++I) Out |= std::min<uint32_t>(255, ByteOf(P, I) * 255u / A) << (8 * I);
      SetPixel(*this, X, Y, Out);
    }
}

void TDIB::BoxBlur(const TRect& Rect, int MaskWidth, int MaskHeight, int AnchorX, int AnchorY) {
  UsePixels(*this);
  if (FWidth < Rect.left + MaskWidth + 2 * AnchorX || FHeight < Rect.top + MaskHeight + 2 * AnchorY) return;
  // The anchor is the position inside the mask that receives the result, so it has to lie within
  // it.
  if (MaskWidth < 1 || MaskHeight < 1 || AnchorX < 0 || AnchorY < 0 || AnchorX >= MaskWidth || AnchorY >= MaskHeight)
    return;
  // Only pixels whose whole mask lies inside the area change, so the filter reads nothing outside it.
  const TRect A = DrawableArea(*this, Rect);
  // With a 5 by 5 mask, anchor 2 and an area from 0 to 100, the pixels from 2 up to but not
  // including 98 change.
  const TRect R{A.left + AnchorX, A.top + AnchorY, A.right - (MaskWidth - 1 - AnchorX),
                A.bottom - (MaskHeight - 1 - AnchorY)};
  if (IsEmpty(R)) return;
  const auto Kernel = BitCount == 32 ? Ipp.ippiFilterBox_8u_C4IR : BitCount == 24 ? Ipp.ippiFilterBox_8u_C3IR : nullptr;
  IppCall(Kernel, PixelPtr(R.left, R.top), Stride, IppiSize{RectWidth(R), RectHeight(R)},
          IppiSize{MaskWidth, MaskHeight}, IppiPoint{AnchorX, AnchorY});
}

// --- 9 copies ---

namespace {

// Works from the start of the image and adds the origin itself, because Data cannot point at a
// column when several pixels share a byte. Only indices are copied; the destination keeps its
// colour table.
void CopyIndices(const TDIB& From, const TRect& S, TDIB& To, int X, int Y) {
  for (int Row = 0; Row < RectHeight(S); ++Row) {
    const uint8_t* Src = From.Image->Bits + static_cast<ptrdiff_t>(S.top + From.OriginY + Row) * From.Stride;
    uint8_t* Dst = To.Image->Bits + static_cast<ptrdiff_t>(Y + To.OriginY + Row) * To.Stride;
    for (int Col = 0; Col < RectWidth(S); ++Col)
      WriteIndex(Dst, X + To.OriginX + Col, To.BitCount, ReadIndex(Src, S.left + From.OriginX + Col, From.BitCount));
  }
}

// Expects areas that are already clipped, and depths that are either equal or both at least 24.
void CopyRows(const TDIB& From, const TRect& S, TDIB& To, int X, int Y) {
  const IppiSize Roi{RectWidth(S), RectHeight(S)};
  const uint8_t* Src = From.PixelPtr(S.left, S.top);
  uint8_t* Dst = To.PixelPtr(X, Y);
  // Joins both depths into one case label: 32 bits to 24 bits is 3224.
  const int Pair = From.BitCount * 100 + To.BitCount;
  switch (Pair) {
    case 3232:
      IppCall(Ipp.ippiCopy_8u_C4R, Src, From.Stride, Dst, To.Stride, Roi);
      return;
    case 2424:
      IppCall(Ipp.ippiCopy_8u_C3R, Src, From.Stride, Dst, To.Stride, Roi);
      return;
    case 3224:
      IppCall(Ipp.ippiCopy_8u_AC4C3R, Src, From.Stride, Dst, To.Stride, Roi);
      return;
    case 2432:
      // Both kernels are checked up front: the copy does not write alpha, so without the OR that
      // follows the pixels would keep whatever alpha was there.
      if (!Ipp.ippiCopy_8u_C3AC4R || !Ipp.ippsOrC_32u_I) return;
      Ipp.ippiCopy_8u_C3AC4R(Src, From.Stride, Dst, To.Stride, Roi);
      for (int Row = 0; Row < Roi.height; ++Row)
        Ipp.ippsOrC_32u_I(0xFF000000u, reinterpret_cast<Ipp32u*>(Dst + static_cast<ptrdiff_t>(Row) * To.Stride),
                          Roi.width);
      return;
    default:
      if (From.BitCount < 8) {
        CopyIndices(From, S, To, X, Y);
        return;
      }
      if (!Ipp.ippsMove_8u) return;
      // Here both depths are 8 or both 16, so a row is a plain block of bytes.
      for (int Row = 0; Row < Roi.height; ++Row)
        Ipp.ippsMove_8u(Src + static_cast<ptrdiff_t>(Row) * From.Stride, Dst + static_cast<ptrdiff_t>(Row) * To.Stride,
                        Roi.width * From.BytesPerPixel);
  }
}

}  // namespace

void TDIB::DrawTo(TDIB* Dest, int X, int Y, const TRect& SrcRect) const {
  if (!Dest || Empty() || Dest->Empty()) return;
  UsePixels(*this);
  UsePixels(*Dest);
  // Equal depths, and 24 with 32 in either direction, have copy routines of their own.
  const bool Direct = BitCount == Dest->BitCount || (BitCount >= 24 && Dest->BitCount >= 24);
  if (!Direct) {
    // Mixed palette and packed depths go through a converted copy.
    TDIB Converted(*this, true);
    // Now both depths are equal, so the call below takes the direct way and recurses no further.
    // The converted copy has its origin at the corner, which is why the source rectangle is moved
    // by this bitmap's origin.
    Converted.SetBitCount(Dest->BitCount);
    Converted.DrawTo(Dest, X, Y, Offset(SrcRect, OriginX, OriginY));
    return;
  }
  TRect S = SrcRect;
  if (ClipCopyArea(*this, *Dest, X, Y, S)) CopyRows(*this, S, *Dest, X, Y);
}

namespace {

TippiAlphaCompC_8u_C4R AlphaCompKernel(int BitCount) {
  return BitCount == 32 ? Ipp.ippiAlphaCompC_8u_C4R : BitCount == 24 ? Ipp.ippiAlphaCompC_8u_C3R : nullptr;
}

// Only 32-bit images have device contexts here, so mixed depths meet on 32-bit device copies of the area,
// blended by the platform, and the result goes back into the destination.
void PlatformBlend(const TDIB& Src, const TRect& S, TDIB& Dest, int X, int Y, int Opacity) {
  const int W = RectWidth(S), H = RectHeight(S);
  TDIB From(W, H, 32, false), To(W, H, 32, false);
  // Also brings 24-bit pixels to 32 bits with alpha 255. The destination's present pixels are
  // fetched next, because the blend needs something to mix with.
  Src.DrawTo(&From, 0, 0, S);
  Dest.DrawTo(&To, 0, 0, TRect{X, Y, X + W, Y + H});
  // Per-pixel alpha is used only for a 32-bit source, and the platform expects its colours already
  // multiplied by alpha. Otherwise Opacity alone decides.
  const sys::BYTE Format = Src.BitCount == 32 ? sys::AC_SRC_ALPHA : sys::BYTE{0};
  sys::AlphaBlend(To.Handle(), 0, 0, W, H, From.Handle(), 0, 0, W, H,
                  sys::BLENDFUNCTION{sys::AC_SRC_OVER, 0, static_cast<sys::BYTE>(Opacity), Format});
  To.DrawTo(&Dest, X, Y, To.BoundsRect());
}

}  // namespace

// Mixes with one constant opacity: 0 or less draws nothing, and above 255 counts as 255.
void TDIB::CrossFadeTo(TDIB* Dest, int X, int Y, const TRect& SrcRect, int Opacity) const {
  if (!Dest || Opacity <= 0) return;
  UsePixels(*this);
  UsePixels(*Dest);
  TRect S = SrcRect;
  if (!ClipCopyArea(*this, *Dest, X, Y, S)) return;
  const int Alpha = std::min(Opacity, 255);
  if (BitCount != Dest->BitCount) {
    PlatformBlend(*this, S, *Dest, X, Y, Alpha);
    return;
  }
  uint8_t* To = Dest->PixelPtr(X, Y);
  // The destination is both the second source and the target. With opacity 51, a channel of 200
  // over 100 comes out at about 120.
  IppCall(AlphaCompKernel(BitCount), PixelPtr(S.left, S.top), Stride, static_cast<Ipp8u>(Alpha), To, Dest->Stride,
          Ipp8u{255}, To, Dest->Stride, IppiSize{RectWidth(S), RectHeight(S)}, ippAlphaOver);
}

void TDIB::Composite(const TDIB* Src2, sys::POINT Src2Pos, TDIB* Dest, sys::POINT DestPos, const TRect& SrcRect, int Op,
                     int Alpha1, int Alpha2) const {
  // The kernels take one pixel size for both sources and the target, so mixed depths are refused
  // and not converted.
  if (!Src2 || !Dest || BitCount != Src2->BitCount || BitCount != Dest->BitCount) return;
  if (Op < ippAlphaOver || Op > ippAlphaPlusPremul) return;
  for (const TDIB* B : {static_cast<const TDIB*>(this), Src2, static_cast<const TDIB*>(Dest)}) UsePixels(*B);
  int X = DestPos.x, Y = DestPos.y;
  TRect S = SrcRect;
  if (!ClipCopyArea(*this, *Dest, X, Y, S)) return;
  // Moves the second source along with the clipping of the first: if SrcRect starts at 10 and S at
  // 15, the second area also starts 5 further on.
  const TRect S2 = Offset(S, Src2Pos.x - SrcRect.left, Src2Pos.y - SrcRect.top);
  // If the second source does not cover the whole area, nothing is drawn at all.
  if (Intersect(S2, PixelArea(*Src2)) != S2) return;
  IppCall(AlphaCompKernel(BitCount), PixelPtr(S.left, S.top), Stride, static_cast<Ipp8u>(std::clamp(Alpha1, 0, 255)),
          Src2->PixelPtr(S2.left, S2.top), Src2->Stride, static_cast<Ipp8u>(std::clamp(Alpha2, 0, 255)),
          Dest->PixelPtr(X, Y), Dest->Stride, IppiSize{RectWidth(S), RectHeight(S)}, static_cast<IppiAlphaType>(Op));
}

void TDIB::CopyWithBorder(TDIB* Dest, int X, int Y, bool Replicate, const TRect& Border, const TRect& SrcRect) const {
  if (!Dest || BitCount != Dest->BitCount || (BitCount != 24 && BitCount != 32)) return;
  UsePixels(*this);
  UsePixels(*Dest);
  const TRect S = Intersect(SrcRect, PixelArea(*this));
  if (IsEmpty(S) || Border.left < 0 || Border.top < 0 || Border.right < 0 || Border.bottom < 0) return;
  // X and Y are the outer corner, border included; the picture itself starts at X + Border.left, Y
  // + Border.top. A source that was clipped makes the target smaller as well.
  const TRect Target{X, Y, X + RectWidth(S) + Border.left + Border.right,
                     Y + RectHeight(S) + Border.top + Border.bottom};
  // The kernels write the whole target, so it must fit the destination's drawable area.
  if (DrawableArea(*Dest, Target) != Target) return;
  const IppiSize SrcRoi{RectWidth(S), RectHeight(S)}, DstRoi{RectWidth(Target), RectHeight(Target)};
  const uint8_t* From = PixelPtr(S.left, S.top);
  uint8_t* To = Dest->PixelPtr(X, Y);
  const bool Four = BitCount == 32;
  // Either the edge pixels are repeated outwards, or the border becomes zero, which at 32 bits is
  // fully transparent.
  if (Replicate) {
    IppCall(Four ? Ipp.ippiCopyReplicateBorder_8u_C4R : Ipp.ippiCopyReplicateBorder_8u_C3R, From, Stride, SrcRoi, To,
            Dest->Stride, DstRoi, Border.top, Border.left);
    return;
  }
  const Ipp8u Zero[4] = {0, 0, 0, 0};
  IppCall(Four ? Ipp.ippiCopyConstBorder_8u_C4R : Ipp.ippiCopyConstBorder_8u_C3R, From, Stride, SrcRoi, To,
          Dest->Stride, DstRoi, Border.top, Border.left, Zero);
}

// --- 10 device output (source rectangles in pixels of the bitmap, not origin-relative) ---

void TDIB::ReplaceImage(bool NewMemoryOnly) {
  // Changes only where the pixels live, so the clip that SetImage resets is put back.
  const TRect Clip = ClipRect;
  SetImage(CopyImage(*Image, NewMemoryOnly, true));
  ClipRect = Clip;
}

// Gives a 32-bit image with a device context whatever the source was. Callers check for an empty
// bitmap first, since SetBitCount would turn that into a 1 by 1 image.
std::unique_ptr<TDIB> TDIB::DeviceCopy() const {
  auto Copy = std::make_unique<TDIB>(*this, true);
  Copy->SetBitCount(32);
  if (Copy->MemoryOnly()) Copy->ReplaceImage(false);
  return Copy;
}

namespace {

// The platform has no palette objects: realising one only keeps the shared table entry current.
void RealizePalette(TDIBSharedImage& Image) {
  // Nothing to do for images without a colour table, or while the entry still matches the table.
  if (Image.ColorCount == 0 || (Image.Palette && !Image.PaletteDirty)) return;
  ReleasePalette(Image.Palette);
  Image.Palette = AcquirePalette(Image.ColorTable, Image.ColorCount);
  Image.PaletteDirty = false;
}

}  // namespace

void TDIB::Draw(TCanvas* Canvas, const TRect& Rect) {
  UsePixels(*this);
  if (!Canvas || Empty()) return;
  RealizePalette(*Image);
  // The device copies read 24 and 32-bit pixels only.
  std::unique_ptr<TDIB> Copy = BitCount >= 24 ? nullptr : DeviceCopy();
  const TDIB& Src = Copy ? *Copy : *this;
  const sys::HDC DC = Canvas->Handle();
  // This mode drops surplus rows and columns when shrinking instead of combining them. The canvas
  // gets its earlier mode back at the end, unless the call failed and returned 0.
  const int OldMode = sys::SetStretchBltMode(DC, sys::COLORONCOLOR);
  // Memory-only images have no device context to copy from, so the platform gets their bits and
  // header instead. A DeviceCopy takes the other way.
  if (Src.MemoryOnly())
    sys::StretchDIBits(DC, Rect.left, Rect.top, RectWidth(Rect), RectHeight(Rect), 0, 0, Src.FWidth, Src.FHeight,
                       Src.Image->Bits, Src.BitmapInfo, sys::DIB_RGB_COLORS, Canvas->CopyMode);
  else
    sys::StretchBlt(DC, Rect.left, Rect.top, RectWidth(Rect), RectHeight(Rect), Src.Image->DC, 0, 0, Src.FWidth,
                    Src.FHeight, Canvas->CopyMode);
  if (OldMode) sys::SetStretchBltMode(DC, OldMode);
}

void TDIB::DrawToDC(sys::HDC DC, int X, int Y, const TRect& SrcRect) {
  UsePixels(*this);
  if (Empty()) return;
  std::unique_ptr<TDIB> Copy = BitCount >= 24 ? nullptr : DeviceCopy();
  const TDIB& Src = Copy ? *Copy : *this;
  // What is cut off at the left or top moves the target as well: if SrcRect starts at -5, S starts
  // at 0 and drawing begins at X + 5.
  const TRect S = Intersect(SrcRect, Src.BoundsRect());
  if (IsEmpty(S)) return;
  // This call counts the source row from the bottom edge: rows 10 to 30 of an image 100 high are
  // passed as 70.
  if (Src.MemoryOnly())
    sys::SetDIBitsToDevice(DC, X + S.left - SrcRect.left, Y + S.top - SrcRect.top, RectWidth(S), RectHeight(S), S.left,
                           Src.FHeight - S.bottom, 0, Src.FHeight, Src.Image->Bits, Src.BitmapInfo,
                           sys::DIB_RGB_COLORS);
  else
    sys::BitBlt(DC, X + S.left - SrcRect.left, Y + S.top - SrcRect.top, RectWidth(S), RectHeight(S), Src.Image->DC,
                S.left, S.top, sys::SRCCOPY);
}

void TDIB::AlphaBlendToDC(sys::HDC DC, int X, int Y, int Opacity, const TRect& SrcRect) {
  UsePixels(*this);
  if (Opacity == 0 || Empty()) return;
  // The platform blends from a device context only, so a memory-only image costs a full copy at
  // each call.
  std::unique_ptr<TDIB> Copy = Image->DC ? nullptr : DeviceCopy();
  const TDIB& Src = Copy ? *Copy : *this;
  const TRect S = Intersect(SrcRect, Src.BoundsRect());
  if (IsEmpty(S)) return;
  // A negative opacity means its absolute value with the pixels' own alpha ignored: -128 blends
  // the whole area at 128. Widened to 64 bits because the smallest int has no positive
  // counterpart.
  const auto Constant = static_cast<sys::BYTE>(std::min<int64_t>(std::abs(int64_t{Opacity}), 255));
  const bool PerPixel = BitCount == 32 && Opacity >= 0;
  const sys::BLENDFUNCTION Blend{sys::AC_SRC_OVER, 0, Constant, PerPixel ? sys::AC_SRC_ALPHA : sys::BYTE{0}};
  sys::AlphaBlend(DC, X + S.left - SrcRect.left, Y + S.top - SrcRect.top, RectWidth(S), RectHeight(S), Src.Image->DC,
                  S.left, S.top, RectWidth(S), RectHeight(S), Blend);
}

TCanvas* TDIB::Canvas() {
  // Devices hold 32-bit pixels only; a canvas on another depth would draw nowhere.
  if (!Empty() && BitCount != 32) throw EInvalidOperation(u"A DIB canvas needs 32 bits per pixel");
  // Drawing on the canvas must not show up in bitmaps that share the image, so it is separated
  // before its device context is handed out.
  MakePrivate();
  if (!Empty() && MemoryOnly()) ReplaceImage(false);
  // Created once and owned by the bitmap, so the caller must not delete it. SetImage points it at
  // each new image's context.
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
  FCanvas->SetHandle(Image->DC);
  return FCanvas.get();
}

// Null for empty and memory-only images.
sys::HDC TDIB::Handle() { return Image->DC; }

// --- 11 resampling ---

namespace {

// These flags lie above the interpolation codes and are combined with them; Resample has to strip
// them before a code reaches the kernel.
constexpr int BorderZero = 0x10000, BorderReplicate = 0x20000, BorderFlags = BorderZero | BorderReplicate;
constexpr int EdgeBorder = 3;

TippiResizeSqrPixel_8u_C4R ResizeKernel(int BitCount) {
  switch (BitCount) {
    case 8:
      return Ipp.ippiResizeSqrPixel_8u_C1R;
    case 24:
      return Ipp.ippiResizeSqrPixel_8u_C3R;
    case 32:
      return Ipp.ippiResizeSqrPixel_8u_C4R;
    default:
      return nullptr;
  }
}

IppiRect RoiOf(const TRect& R) { return IppiRect{R.left, R.top, RectWidth(R), RectHeight(R)}; }

}  // namespace

// Maps SrcRect's corner to DestRect's corner, plus the extra shifts, at the given factors. Both
// bitmaps need the same depth, and it has to be 8, 24 or 32 bits.
void TDIB::Resample(const TDIB* Source, const TRect& SrcRect, const TRect& DestRect, int Interpolation, double XFactor,
                    double YFactor, double XShift, double YShift) {
  if (!Source || Source->Empty() || Empty() || Source->BitCount != BitCount || IsEmpty(SrcRect)) return;
  if (Interpolation & BorderFlags) {
    // A copy with a border gives the kernel defined pixels beyond the edges; its inner corner still
    // lands on DestRect's corner.
    TDIB Bordered(RectWidth(SrcRect) + 2 * EdgeBorder, RectHeight(SrcRect) + 2 * EdgeBorder, BitCount, true);
    Source->CopyWithBorder(&Bordered, 0, 0, (Interpolation & BorderReplicate) != 0,
                           TRect{EdgeBorder, EdgeBorder, EdgeBorder, EdgeBorder}, SrcRect);
    // The source corner now lies 3 pixels inside the bordered copy, so 3 * XFactor is taken off
    // the shift. With the flags stripped, this call goes straight to the kernel.
    Resample(&Bordered, Bordered.BoundsRect(), DestRect, Interpolation & ~BorderFlags, XFactor, YFactor,
             XShift - EdgeBorder * XFactor, YShift - EdgeBorder * YFactor);
    return;
  }
  const auto Kernel = ResizeKernel(BitCount);
  if (!Kernel || !Ipp.ippiResizeGetBufSize) return;
  UsePixels(*Source);
  UsePixels(*this);
  // The kernel gets the start of each image and not its origin, so rectangles are turned into
  // pixels of the image.
  const TRect SrcAbs = Offset(SrcRect, Source->OriginX, Source->OriginY);
  const TRect DestAbs = Offset(DestRect, OriginX, OriginY);
  const TRect S = Intersect(SrcAbs, Source->BoundsRect());
  const TRect D = Intersect(DestAbs, Offset(DrawableArea(*this, DestRect), OriginX, OriginY));
  if (IsEmpty(S) || IsEmpty(D)) return;
  int BufferSize = 0;
  // The working memory depends on both areas and the interpolation. If the kernel library refuses
  // the combination, the destination is left as it is.
  if (Ipp.ippiResizeGetBufSize(RoiOf(S), RoiOf(D), BytesPerPixel, Interpolation, &BufferSize) != ippStsNoErr) return;
  std::vector<Ipp8u> Buffer(static_cast<size_t>(std::max(BufferSize, 1)));
  // The kernel computes target = factor * source + shift, so the shift has to undo the scaled
  // source position: source left 10, factor 2 and target left 50 give 50 - 20 = 30, and 2 * 10 +
  // 30 is 50 again. The unclipped corners are used, so clipping does not slide the picture.
  Kernel(Source->Image->Bits, IppiSize{Source->FWidth, Source->FHeight}, Source->Stride, RoiOf(S), Image->Bits, Stride,
         RoiOf(D), XFactor, YFactor, XShift + DestAbs.left - SrcAbs.left * XFactor,
         YShift + DestAbs.top - SrcAbs.top * YFactor, Interpolation, Buffer.data());
}

// The vertical factor comes first. Bit 0 of Flags picks nearest neighbour, bit 1 rules out
// supersampling and bit 2 keeps the factors exactly as given.
void TDIB::Rescale(int Flags, double YFactor, double XFactor) {
  if (Empty() || !(XFactor > 0) || !(YFactor > 0)) return;
  int Code;
  if (Flags & 1) {
    Code = IPPI_INTER_NN;
    // Nearest neighbour only picks pixels, so 8-bit indices stay valid and need no conversion. The
    // other depths converted here have no kernel.
    if (BitCount < 8 || BitCount == 16) SetBitCount(24);
  } else {
    // Supersampling is for shrinking and is chosen when either factor is below 1. It mixes pixels,
    // which makes no sense for palette indices, hence the change to 24 bits below.
    Code = (!(Flags & 2) && std::min(XFactor, YFactor) < 1) ? IPPI_INTER_SUPER : IPPI_INTER_LANCZOS;
    Code += Flags & BorderFlags;
    if (BitCount < 24) SetBitCount(24);
  }
  auto* Strip = dynamic_cast<TDIBmp*>(this);
  // Holds the old pixels, since SetSize below replaces them with zeroed ones. It is a strip so
  // that FrameBounds can find the old frames.
  TDIBmp Copy(*this, true);
  const int OldWidth = FWidth, OldHeight = FHeight;
  int NewWidth = RoundEven(XFactor * FWidth);
  int Frames = 1, FrameW = 0;
  if (Strip) {
    Frames = Strip->FrameCount();
    // Each frame gets a whole number of pixels: three frames of 10 at 1.25 become 12 wide each and
    // the strip 36, not round(37.5).
    FrameW = std::max(RoundEven(XFactor * Strip->FrameWidth()), 1);
    NewWidth = SumOfSizes(int64_t{FrameW} * Frames, 0, 0);
    Copy.CVCount = Frames;
  }
  SetSize(std::max(NewWidth, 1), std::max(RoundEven(YFactor * FHeight), 1), BitCount);
  // A negative count stores the frame width, so it has to follow the new one.
  if (Strip && Strip->CVCount < 0) Strip->CVCount = -FrameW;
  if (!(Flags & 4)) {
    // Rounding has changed the ratio, so the factors are taken from the real sizes and the picture
    // fills the target: in the example 36 / 30 = 1.2 instead of 1.25.
    XFactor = static_cast<double>(FWidth) / OldWidth;
    YFactor = static_cast<double>(FHeight) / OldHeight;
  }
  const TRect Whole = Offset(BoundsRect(), -OriginX, -OriginY);
  if (!Strip || Frames < 2 || Code == IPPI_INTER_NN) {
    Resample(&Copy, Copy.BoundsRect(), Whole, Code, XFactor, YFactor, 0, 0);
  } else {
    // Frames are scaled one by one, or the filter would mix pixels of neighbouring frames at their
    // common edge.
    for (int I = 0; I < Frames; ++I)
      Resample(&Copy, Copy.FrameBounds(I), Offset(Strip->FrameBounds(I), -OriginX, -OriginY), Code + IPPI_SUBPIXEL_EDGE,
               XFactor, YFactor, 0, 0);
  }
  Changed();
}

void TDIB::SetDPI(int NewDPI, int Flags) {
  // Anything below 96 counts as 96, for the old value too, so going from 0 to 144 scales by 1.5.
  NewDPI = std::max(NewDPI, 96);
  if (NewDPI == DPI) return;
  const double Factor = static_cast<double>(NewDPI) / std::max(DPI, 96);
  Rescale(Flags, Factor, Factor);
  // Stored only after scaling; if Rescale throws, the bitmap still reports its old resolution.
  DPI = NewDPI;
}

// --- 12 margins ---

namespace {

// Mode 1: every inner row spreads its first and last pixels over the side margins, then the first and
// last inner rows are repeated over the top and bottom margins.
void RepeatEdges(TDIB& B, const TRect& Inner) {
  // Rows come before the top and bottom margins, so the rows copied there already have their side
  // margins filled, and the corners take the colour of the nearest inner corner. Inner must not be
  // empty.
  const int Bpp = B.BytesPerPixel;
  uint8_t* Bits = B.Bits();
  for (int Y = Inner.top; Y < Inner.bottom; ++Y) {
    uint8_t* Row = Bits + static_cast<ptrdiff_t>(Y) * B.Stride;
    for (int X = 0; X < Inner.left; ++X) std::memcpy(Row + X * Bpp, Row + Inner.left * Bpp, Bpp);
    for (int X = Inner.right; X < B.Width(); ++X) std::memcpy(Row + X * Bpp, Row + (Inner.right - 1) * Bpp, Bpp);
  }
  const size_t RowBytes = static_cast<size_t>(B.Width()) * Bpp;
  for (int Y = 0; Y < Inner.top; ++Y)
    std::memcpy(Bits + static_cast<ptrdiff_t>(Y) * B.Stride, Bits + static_cast<ptrdiff_t>(Inner.top) * B.Stride,
                RowBytes);
  for (int Y = Inner.bottom; Y < B.Height(); ++Y)
    std::memcpy(Bits + static_cast<ptrdiff_t>(Y) * B.Stride, Bits + static_cast<ptrdiff_t>(Inner.bottom - 1) * B.Stride,
                RowBytes);
}

}  // namespace

// Each field of Margins is the number of pixels to add on that side; a negative one cuts pixels
// off. If nothing remains, the bitmap becomes empty.
void TDIB::AddMargins(const TRect& Margins, int Mode, uint32_t Color) {
  if (Empty()) return;
  const TDIB Copy(*this, true);
  SetSize(SumOfSizes(FWidth, Margins.left, Margins.right), SumOfSizes(FHeight, Margins.top, Margins.bottom), BitCount);
  if (Empty()) return;
  TRect Src = Copy.BoundsRect();
  TRect M = Margins;
  // A negative margin moves into the source rectangle and is then set to 0: with -5 on the left,
  // Src.left becomes 5 and the picture starts at column 0.
  if (M.left < 0) Src.left -= std::exchange(M.left, 0);
  if (M.top < 0) Src.top -= std::exchange(M.top, 0);
  if (M.right < 0) Src.right += std::exchange(M.right, 0);
  if (M.bottom < 0) Src.bottom += std::exchange(M.bottom, 0);
  Copy.DrawTo(this, M.left - OriginX, M.top - OriginY, Src);
  const TRect Inner{M.left, M.top, FWidth - M.right, FHeight - M.bottom};
  if (Mode == 1) {
    if (!IsEmpty(Inner)) RepeatEdges(*this, Inner);
  } else {
    // The top and bottom bands take the full width and so include the corners; the side bands only
    // span the rows between them.
    const TRect Bands[4] = {{0, 0, FWidth, Inner.top},
                            {0, Inner.bottom, FWidth, FHeight},
                            {0, Inner.top, Inner.left, Inner.bottom},
                            {Inner.right, Inner.top, FWidth, Inner.bottom}};
    for (const TRect& Band : Bands) FillRect(Offset(Band, -OriginX, -OriginY), Color, 256);
  }
  Changed();
}

namespace {

// A pixel counts as clear only when all four bytes are 0, so colour under a zero alpha still
// counts as content.
bool RowIsClear(const TDIB& B, int Y, int Left, int Right) {
  const uint8_t* Row = B.Image->Bits + static_cast<ptrdiff_t>(Y) * B.Stride;
  for (int X = Left; X < Right; ++X)
    if (Word(Row + X * 4) != 0) return false;
  return true;
}

bool ColumnIsClear(const TDIB& B, int X, int Top, int Bottom) {
  for (int Y = Top; Y < Bottom; ++Y)
    if (Word(B.Image->Bits + static_cast<ptrdiff_t>(Y) * B.Stride + X * 4) != 0) return false;
  return true;
}

}  // namespace

void TDIB::Trim() {
  if (Empty() || BitCount != 32) return;
  UsePixels(*this);
  // The rows are read straight from the image, so queued drawing has to reach it first.
  if (Image->DC) sys::GdiFlush();
  // Rows are trimmed first, so the columns are only tested over the rows that remain. If every
  // pixel is clear, Top meets Bottom and Left meets Right, and AddMargins ends with an empty
  // bitmap.
  int Top = 0, Bottom = FHeight, Left = 0, Right = FWidth;
  while (Top < Bottom && RowIsClear(*this, Top, 0, FWidth)) ++Top;
  while (Bottom > Top && RowIsClear(*this, Bottom - 1, 0, FWidth)) --Bottom;
  while (Left < Right && ColumnIsClear(*this, Left, Top, Bottom)) ++Left;
  while (Right > Left && ColumnIsClear(*this, Right - 1, Top, Bottom)) --Right;
  // Adds up over repeated calls, so the sum still gives the position within the untrimmed picture.
  TrimLeft += Left;
  TrimTop += Top;
  AddMargins(TRect{-Left, -Top, Right - FWidth, Bottom - FHeight}, 0, 0);
}

// --- 13 assignment ---

void TDIB::Assign(const TPersistent* Source) {
  if (!Source) {
    MakeEmpty();
    return;
  }
  // Tested before the general graphic case below, which would also match a bitmap and redraw it at
  // 24 bits.
  if (const auto* Other = dynamic_cast<const TDIB*>(Source)) {
    // Shares the image instead of copying pixels. The origin stays this bitmap's own, and the clip
    // goes back to the whole image.
    SetImage(Other->Image);
    DPI = Other->DPI;
    Changed();
    return;
  }
  if (const auto* Picture = dynamic_cast<const TPicture*>(Source)) {
    // A picture without a graphic passes null here and so empties the bitmap.
    Assign(Picture->Graphic());
    return;
  }
  const auto* Graphic = dynamic_cast<const TGraphic*>(Source);
  if (!Graphic) {
    TGraphic::Assign(Source);
    return;
  }
  if (Graphic->Empty()) {
    MakeEmpty();
    return;
  }
  // Another kind of image is drawn in, then kept at 24 bits.
  TDIB Drawn(Graphic->Width(), Graphic->Height(), 32, false);
  // Drawn starts zeroed, so parts that the graphic leaves transparent end up black at 24 bits.
  Drawn.Canvas()->StretchDraw(Drawn.BoundsRect(), const_cast<TGraphic*>(Graphic));
  Drawn.SetBitCount(24);
  // The reference taken here keeps the image alive when Drawn goes out of scope.
  SetImage(Drawn.Image);
  Changed();
}

std::unique_ptr<TGraphic> TDIB::CreateEmpty() const { return std::make_unique<TDIB>(); }

// --- 14 strips ---

namespace {

// Round-to-nearest of the value plus 0.49999997: a quotient rounded up, exact ones kept.
int RoundUp(double V) { return RoundEven(V + 0.49999997); }

}  // namespace

const char16_t* TDIBmp::ClassName() const { return u"TDIBmp"; }

std::unique_ptr<TGraphic> TDIBmp::CreateEmpty() const { return std::make_unique<TDIBmp>(); }

// A source that is not a strip leaves the frame count and draw mode as they were.
void TDIBmp::Assign(const TPersistent* Source) {
  // The strip fields first, so that the change notification sees them.
  if (const auto* Strip = dynamic_cast<const TDIBmp*>(Source)) {
    CVCount = Strip->CVCount;
    DrawMode = Strip->DrawMode;
  }
  TDIB::Assign(Source);
}

int TDIBmp::FrameCount() const {
  if (CVCount > 0) return CVCount;
  // With 100 pixels and a count of -30 there are 3 frames; the 10 pixels left over belong to none.
  return CVCount < 0 ? Width() / -CVCount : 1;
}

int TDIBmp::FrameWidth() const { return RectWidth(FrameBounds(0)); }

// A count of 0 counts as one frame. With a negative count, frames sit -CVCount pixels apart.
TRect TDIBmp::FrameBounds(int Index) const {
  const int Count = CVCount == 0 ? 1 : CVCount;
  // A positive count that does not divide the width is rounded up: 100 pixels in 3 frames give
  // frames 34 wide that start at 0, 34 and 67.
  const int W = Count < 0 ? -Count : RoundUp(static_cast<double>(Width()) / Count);
  int Left = -Index;
  if (Index > 0) Left = Count < 0 ? W * Index : RoundUp(static_cast<double>(Width()) / Count * Index);
  return TRect{Left, 0, Left + W, Height()};
}

void TDIBmp::DrawArea(TDIB* Dest, int X, int Y, const TRect& SrcRect) const {
  if (!Dest) return;
  // Per-pixel alpha needs both the alpha draw mode and 32-bit pixels; anything else is a plain
  // copy.
  if (DrawMode != dmAlphaBlend || BitCount != 32) {
    DrawTo(Dest, X, Y, SrcRect);
    return;
  }
  if (Dest->BitCount == 32) {
    BlendTo(Dest, X, Y, SrcRect, 256);
    return;
  }
  // Other depths: the platform's blend with constant alpha 255 and per-pixel alpha.
  UsePixels(*this);
  UsePixels(*Dest);
  TRect S = SrcRect;
  if (ClipCopyArea(*this, *Dest, X, Y, S)) PlatformBlend(*this, S, *Dest, X, Y, 255);
}

// The frames need no handling here, because TDIB::Rescale recognises a strip itself.
void TDIBmp::Rescale(int Flags, double YFactor, double XFactor) { TDIB::Rescale(Flags, YFactor, XFactor); }

// --- 15 scratch pool ---

namespace {

// A pooled bitmap remembers whether it was asked for as memory-only: a freed one has no pixels to tell.
class TScratchDIB : public TDIB {
 public:
  TScratchDIB(int Width, int Height, bool MemoryOnly)
      : TDIB(Width, Height, 32, MemoryOnly), WantsMemoryOnly(MemoryOnly) {}
  const bool WantsMemoryOnly;
};

TQuickList*& PoolSlot() {
  static TQuickList* Pool = nullptr;
  return Pool;
}

// The list holds plain pointers, and FreeScratch is what deletes the bitmaps behind them.
TQuickList& Pool() {
  TQuickList*& Slot = PoolSlot();
  if (!Slot) Slot = new TQuickList(false);
  return *Slot;
}

// A larger bitmap is used as it is, so callers have to go by the clip and not by Width and Height.
// Its pixels are left over from earlier use and are not cleared.
TDIB* TakeScratch(TScratchDIB& B, int Width, int Height) {
  if (B.Empty() || B.Width() < Width || B.Height() < Height) {
    const TDIB Fresh(Width, Height, 32, B.WantsMemoryOnly);
    B.Assign(&Fresh);
  }
  // Comes before the clip is set, because MoveOrigin shifts the clip too. Setting the clip then
  // also removes the mark that the bitmap is free.
  B.MoveOrigin(-B.OriginX, -B.OriginY, 0);
  B.ClipRect = TRect{0, 0, Width, Height};
  return &B;
}

void FreeScratch(bool BusyToo) {
  TQuickList* List = PoolSlot();
  if (!List) return;
  // Runs backwards, since deleting an item moves the later ones down.
  for (int32_t I = List->Count - 1; I >= 0; --I) {
    auto* B = static_cast<TScratchDIB*>(List->Items[I]);
    if (!BusyToo && B->ClipRect.left != ScratchFree) continue;
    delete B;
    List->Delete(I);
  }
}

}  // namespace

// The pool keeps ownership: the caller returns the bitmap through ReleaseScratch and must not
// delete it.
TDIB* AcquireScratch(int Width, int Height, bool MemoryOnly) {
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  TQuickList& List = Pool();
  for (int32_t I = 0; I < List.Count; ++I) {
    auto* B = static_cast<TScratchDIB*>(List.Items[I]);
    // A memory-only request takes any free bitmap, but one that needs a device context cannot use
    // a memory-only one.
    if (B->ClipRect.left == ScratchFree && (MemoryOnly || !B->WantsMemoryOnly)) return TakeScratch(*B, Width, Height);
  }
  auto* B = new TScratchDIB(Width, Height, MemoryOnly);
  List.Add(B);
  return TakeScratch(*B, Width, Height);
}

void ReleaseScratch(TDIB* Bitmap) {
  // Null and bitmaps that did not come from the pool are ignored.
  auto* B = dynamic_cast<TScratchDIB*>(Bitmap);
  if (!B) return;
  // Memory-only bitmaps give up their pixels at once, while the others keep theirs for the next
  // request. This has to come before the mark, because MakeEmpty resets the clip and would wipe it
  // out.
  if (B->WantsMemoryOnly) B->MakeEmpty();
  B->ClipRect.left = ScratchFree;
}

// Bitmaps still in use stay in the pool; they go at finalisation.
void EmptyScratchPool() { FreeScratch(false); }

// --- 16 start-up ---

namespace {

// Stays null if the library could not be loaded; start-up goes on all the same.
sys::HMODULE KernelLibrary = nullptr;
bool Started = false;

}  // namespace

sys::HMODULE DIBmpLibrary() { return KernelLibrary; }

// Later calls do nothing until FinalizeDIBmp has run. The library is loaded before the two steps
// that receive its handle.
void InitDIBmp() {
  if (Started) return;
  Started = true;
  InitDIBmpGfx();
  KernelLibrary = LoadSharedLibrary(u"dsp_ippv2", true);
  LoadIppKernels(KernelLibrary);
  InitDIBmpAgg(KernelLibrary);
  EmptyImage();
  Pool();
  RegisterDIBmpFiles();
}

void FinalizeDIBmp() {
  if (!Started) return;
  Started = false;
  UnregisterDIBmpFiles();
  // Includes bitmaps still in use, so pointers from AcquireScratch are invalid from here on.
  FreeScratch(true);
  delete std::exchange(PoolSlot(), nullptr);
  FinalizeDIBmpAgg();
  // The function pointers are cleared before the library is unloaded, so that none of them leads
  // into code that is gone.
  ClearIppKernels();
  if (KernelLibrary) sys::FreeLibrary(std::exchange(KernelLibrary, nullptr));
  // Gives back only the unit's own reference; empty bitmaps that still exist keep the image alive
  // through theirs.
  if (TDIBSharedImage* Empty = std::exchange(EmptyImageSlot(), nullptr)) Empty->Release();
  FreePalettes();
}
