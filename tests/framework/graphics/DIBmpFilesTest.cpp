// Bitmap files and streams: BMP (all bit counts, core headers, masks, RLE), PNG, TGA, the form property,
// the clipboard, and every way a file can be bad.
#include "DIBmpFiles.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <tuple>

#include "Clipbrd.h"
#include "DIBmp.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "PngFormat.h"
#include "Streams.h"
#include "SysUtils.h"
#include "TypeInfo.h"
#include "Unicode.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Little-endian bytes appended to a file being made.
struct TFileBytes {
  // Each method returns the object itself, so a header can be written as one chain in file order.
  TBytes Bytes;
  TFileBytes& U8(uint32_t V) {
    Bytes.push_back(static_cast<uint8_t>(V));
    return *this;
  }
  // U8 keeps the low byte of what it gets, so the low half goes first and higher bits need no
  // mask: 0x4D42 becomes 0x42, 0x4D, the letters BM.
  TFileBytes& U16(uint32_t V) { return U8(V).U8(V >> 8); }
  TFileBytes& U32(uint32_t V) { return U16(V).U16(V >> 16); }
  TFileBytes& Raw(std::initializer_list<uint8_t> List) {
    Bytes.insert(Bytes.end(), List);
    return *this;
  }
};

struct TInfo {
  // The defaults describe a plain 2 x 2 file of 8 bits. A positive height means that the bottom
  // row comes first in the file, a negative one that the top row does.
  int32_t Width = 2, Height = 2;
  int BitCount = 8;
  uint32_t Compression = 0, SizeImage = 0, ColorsUsed = 0;
};

// A BMP file: file header, 40-byte info header, then Rest (masks, colours, pixels).
TBytes BmpFile(const TInfo& I, const TBytes& Rest) {
  TFileBytes F;
  // The pixel offset is always 54, even when Rest begins with masks or colours. The tests still
  // expect the right picture, so the reader has to find the pixels behind the tables rather than
  // by this field.
  F.U16(0x4D42).U32(14 + 40 + static_cast<uint32_t>(Rest.size())).U32(0).U32(54);
  // These fields have fixed places that the tests for bad files patch: header size at 14, width at
  // 18, height at 22, bit count at 28, compression at 30 and colours used at 46.
  F.U32(40).U32(static_cast<uint32_t>(I.Width)).U32(static_cast<uint32_t>(I.Height)).U16(1).U16(I.BitCount);
  F.U32(I.Compression).U32(I.SizeImage).U32(0).U32(0).U32(I.ColorsUsed).U32(0);
  F.Bytes.insert(F.Bytes.end(), Rest.begin(), Rest.end());
  return F.Bytes;
}

// Colour table of Count grey entries (index * 16), 4 bytes each.
TBytes GreyTable(int Count) {
  TFileBytes F;
  // The product is cut to a byte, so the greys repeat every 16 entries: entry 1 is 16, and entry
  // 255 is 4080 modulo 256 = 240.
  for (int I = 0; I < Count; ++I) F.U8(I * 16).U8(I * 16).U8(I * 16).U8(0);
  return F.Bytes;
}

TBytes Concat(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// Bytes given to one of the bitmap's stream readers.
void LoadWith(void (TDIB::*Reader)(TStream*), TDIB& Bitmap, const TBytes& Bytes) {
  // Writing leaves the position at the end, so it goes back to 0 before the reader, passed as a
  // member pointer, is called.
  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  Stream.SetPosition(0);
  (Bitmap.*Reader)(&Stream);
}
void Load(TDIB& Bitmap, const TBytes& Bytes) { LoadWith(&TDIB::LoadFromStream, Bitmap, Bytes); }
void LoadPng(TDIB& Bitmap, const TBytes& Bytes) { LoadWith(&TDIB::LoadPngFromStream, Bitmap, Bytes); }
void LoadTga(TDIB& Bitmap, const TBytes& Bytes) { LoadWith(&TDIB::LoadTgaFromStream, Bitmap, Bytes); }

// The bytes are copied out because the stream and its memory end with this function. An empty
// stream gives an empty vector.
TBytes Saved(const TDIB& Bitmap) {
  TMemoryStream Stream;
  Bitmap.SaveToStream(&Stream);
  const auto* First = static_cast<const uint8_t*>(Stream.Memory());
  return TBytes(First, First + Stream.Size());
}

// Index or value of the pixel at (X, Y), whatever the bit count.
uint32_t PixelValue(const TDIB& B, int X, int Y) {
  const uint8_t* Row = B.Image->Bits + Y * B.Stride;
  if (B.BitCount < 8) {
    const int Bit = X * B.BitCount;
    // The leftmost pixel sits in the highest bits. With 4 bits and X = 1, Bit is 4 and the shift 8
    // - 4 - 4 = 0, which takes the low nibble; X = 0 shifts by 4 and takes the high one.
    return (Row[Bit / 8] >> (8 - B.BitCount - Bit % 8)) & ((1u << B.BitCount) - 1);
  }
  // Starts at 0 because a pixel of 8, 16 or 24 bits fills the low bytes only, the host being
  // little-endian.
  uint32_t V = 0;
  std::memcpy(&V, Row + X * (B.BitCount / 8), static_cast<size_t>(B.BitCount / 8));
  return V;
}

// Rows come top first, as they lie in memory, and without their padding, so bitmaps can be
// compared by their visible pixels alone.
std::vector<std::vector<uint32_t>> Picture(const TDIB& B) {
  std::vector<std::vector<uint32_t>> Rows(static_cast<size_t>(B.Height()));
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) Rows[static_cast<size_t>(Y)].push_back(PixelValue(B, X, Y));
  return Rows;
}

class DIBmpFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitDIBmp();
    RegisterDIBmpFiles();
  }
  // A 32-bit bitmap with a known picture, to see that failed loads leave it alone.
  void SetUp() override {
    Known.SetSize(3, 2, 32);
    Known.FillRect(TRect{0, 0, 3, 2}, 0xFF102030, 256);
    KnownImage = Known.Image;
  }
  void ExpectKnownKept() const {
    // Comparing the pointer is stricter than comparing pixels: a failed load may not even swap in
    // an equal copy.
    EXPECT_EQ(Known.Image, KnownImage);
    EXPECT_EQ(Known.Width(), 3);
    EXPECT_EQ(PixelValue(Known, 2, 1), 0xFF102030u);
  }
  // Gives a path and creates nothing; the tests that write there also remove the file.
  static std::u16string TempFile(const std::string& Name) {
    return sys::Utf8ToUtf16((std::filesystem::temp_directory_path() / ("dibmpfiles-" + Name)).string());
  }

  TDIB Known;
  TDIBSharedImage* KnownImage = nullptr;
};

// ---- BMP

TEST_F(DIBmpFilesTest, EveryBitCountSurvivesARoundTrip) {
  for (int BitCount : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(BitCount);
    TDIB Source(5, 3, BitCount, true);
    // The pattern also fills the row padding, which Picture leaves out, so padding need not
    // survive.
    for (int I = 0; I < Source.Image->Size; ++I) Source.Image->Bits[I] = static_cast<uint8_t>(I * 37 + 11);
    // The order is blue, green, red and a fourth byte, which the comparison at the end skips by
    // looking at three bytes.
    for (int I = 0; I < Source.Image->ColorCount; ++I) Source.ColorTable[I] = {uint8_t(I), uint8_t(I * 3), 9, 0};
    const TBytes File = Saved(Source);
    uint32_t FileSize = 0, Offset = 0;
    std::memcpy(&FileSize, &File[2], 4);
    std::memcpy(&Offset, &File[10], 4);
    EXPECT_EQ(FileSize, File.size());
    // The pixels must be the last part of the file, so their offset is the file's length less the
    // image size.
    EXPECT_EQ(Offset, File.size() - static_cast<size_t>(Source.Image->Size));

    TDIB Copy;
    Load(Copy, File);
    ASSERT_EQ(Copy.BitCount, BitCount);
    EXPECT_EQ(Picture(Copy), Picture(Source));
    EXPECT_EQ(Copy.PixelFormat, Source.PixelFormat);
    EXPECT_TRUE(Copy.MemoryOnly());
    for (int I = 0; I < Source.Image->ColorCount; ++I)
      EXPECT_EQ(std::memcmp(&Copy.ColorTable[I], &Source.ColorTable[I], 3), 0) << I;
  }
}

TEST_F(DIBmpFilesTest, EmptyBitmapsWriteNothingAndEmptyStreamsLoadNothing) {
  EXPECT_TRUE(Saved(TDIB()).empty());
  // For this reader an empty stream is no error and the bitmap stays as it was. The PNG reader
  // raises on the same input, see BadPngRaisesLibpngsErrorAndKeepsThePreviousImage.
  Load(Known, {});
  ExpectKnownKept();
}

TEST_F(DIBmpFilesTest, CoreHeadersAndBottomUpRowsAreRead) {
  TFileBytes F;
  // File size and pixel offset are left at 0, so the reader may depend on neither.
  F.U16(0x4D42).U32(0).U32(0).U32(0);
  F.U32(12).U16(3).U16(2).U16(1).U16(4);  // 3 x 2, 4 bits, 3-byte colours
  // Sixteen entries of blue, green and red, without the fourth byte that the longer header's table
  // has.
  for (int I = 0; I < 16; ++I) F.U8(I).U8(2 * I).U8(3 * I);
  // Three pixels of 4 bits take two bytes, and each row is padded to four.
  F.Raw({0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0});  // bottom row 1 2 3, top row 4 5 6
  TDIB B;
  Load(B, F.Bytes);
  EXPECT_EQ(Picture(B), (std::vector<std::vector<uint32_t>>{{4, 5, 6}, {1, 2, 3}}));
  EXPECT_EQ(B.ColorTable[5].rgbBlue, 5);
  EXPECT_EQ(B.ColorTable[5].rgbGreen, 10);
  EXPECT_EQ(B.ColorTable[5].rgbRed, 15);
}

TEST_F(DIBmpFilesTest, MasksGiveThePixelFormatAndAreWrittenBack) {
  TFileBytes Rest;
  Rest.U32(0xF800).U32(0x07E0).U32(0x001F);  // 5-6-5
  // Two pixels of 16 bits make exactly four bytes, so the row needs no padding.
  Rest.U16(0xF800).U16(0x07E0);              // one row, top first
  const TBytes File = BmpFile({2, -1, 16, 3, 0, 0}, Rest.Bytes);
  TDIB B;
  Load(B, File);
  EXPECT_EQ(B.PixelFormat, TPixelFormat::FromMasks(0xF800, 0x07E0, 0x001F));
  uint8_t R, G, Bl;
  B.PixelFormat.Unpack(PixelValue(B, 1, 0), R, G, Bl);
  // The second pixel has all six green bits set, and 63 has to unpack to the full 255.
  EXPECT_EQ(G, 255);
  TDIB Again;
  // Reading the saved file back shows that the masks were written, since the format could not be
  // known without them.
  Load(Again, Saved(B));
  EXPECT_EQ(Again.PixelFormat, B.PixelFormat);
  EXPECT_EQ(Picture(Again), Picture(B));
}

struct TRleCase {
  const char* Name;
  int Width, Height, BitCount;
  TBytes Data;
  std::vector<std::vector<uint32_t>> Top;  // expected picture, top row first
};

TEST_F(DIBmpFilesTest, RunLengthDataDecodesRunsLiteralsDeltasAndEscapes) {
  // In the first case 3, 7 puts three sevens on the bottom row, 0, 0 goes one row up, 2, 9 writes
  // two nines there and 0, 1 ends the data. Pixels that no code reaches are 0. In the delta case
  // 0, 2, 2, 1 moves from column 1 of the bottom row to column 3 of the row above it, where the 6
  // lands.
  const TRleCase Cases[] = {
      {"rle8 runs and end of line", 4, 2, 8, {3, 7, 0, 0, 2, 9, 0, 1}, {{9, 9, 0, 0}, {7, 7, 7, 0}}},
      {"rle8 odd literal is padded", 4, 1, 8, {0, 3, 1, 2, 3, 0, 1, 5, 0, 1}, {{1, 2, 3, 5}}},
      {"rle8 delta right and down", 4, 3, 8, {1, 4, 0, 2, 2, 1, 1, 6, 0, 1},
       {{0, 0, 0, 0}, {0, 0, 0, 6}, {4, 0, 0, 0}}},
      {"rle8 without end code", 2, 1, 8, {2, 8}, {{8, 8}}},
      {"rle4 runs alternate nibbles", 5, 1, 4, {5, 0x12, 0, 1}, {{1, 2, 1, 2, 1}}},
      {"rle4 literal of three", 4, 2, 4, {0, 3, 0x34, 0x50, 0, 0, 1, 0xF0, 0, 1}, {{15, 0, 0, 0}, {3, 4, 5, 0}}},
  };
  for (const TRleCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Compression 1 goes with 8 bits and 2 with 4 bits; a mismatch counts as a bad file, as
    // BadFilesRaiseDibIsInvalidAndKeepThePreviousImage shows.
    const uint32_t Compression = C.BitCount == 8 ? 1 : 2;
    const TInfo Info{C.Width, C.Height, C.BitCount, Compression, static_cast<uint32_t>(C.Data.size()), 0};
    const TBytes File = BmpFile(Info, Concat(GreyTable(1 << C.BitCount), C.Data));
    TDIB B;
    Load(B, File);
    // Loading keeps the codes as they are. Pixels can be read only after DecodeCompressed, because
    // PixelValue would take the codes for colours.
    EXPECT_TRUE(B.Image->Compressed);
    TDIB Again;
    Load(Again, Saved(B));
    EXPECT_TRUE(Again.Image->Compressed) << "compressed data is written as read";
    B.DecodeCompressed();
    EXPECT_FALSE(B.Image->Compressed);
    EXPECT_EQ(Picture(B), C.Top);
    Again.DecodeCompressed();
    EXPECT_EQ(Picture(Again), C.Top);
  }
}

// Shapes write pixels directly, so a compressed image is decoded before them, not drawn over as codes.
TEST_F(DIBmpFilesTest, ShapesDecodeACompressedImageFirst) {
  const TBytes Data = {3, 7, 0, 0, 2, 9, 0, 1};
  const TBytes File = BmpFile({4, 2, 8, 1, static_cast<uint32_t>(Data.size()), 0}, Concat(GreyTable(256), Data));
  TDIB B;
  Load(B, File);
  ASSERT_TRUE(B.Image->Compressed);
  B.FillDisc(0xFFFFFFFF, 1, 1, 0, 3, 1);
  EXPECT_FALSE(B.Image->Compressed);
  // The expected picture is the decoded one without a trace of the disc, so this tests the
  // decoding and not the drawing.
  EXPECT_EQ(Picture(B), (std::vector<std::vector<uint32_t>>{{9, 9, 0, 0}, {7, 7, 7, 0}}));
}

// A valid 2 x 2 8-bit file, then one fault at a time.
TEST_F(DIBmpFilesTest, BadFilesRaiseDibIsInvalidAndKeepThePreviousImage) {
  const TBytes Pixels = {1, 2, 0, 0, 3, 4, 0, 0};
  // The good file has 54 header bytes, 1024 bytes of colours and two rows padded to four bytes,
  // 1086 in all. Each cut or patch below is measured against that layout.
  const TBytes Good = BmpFile({}, Concat(GreyTable(256), Pixels));
  // Overwrites bytes of a copy and leaves the length alone. Patching one byte changes the low byte
  // of a field, which is enough because the higher bytes of these fields are 0.
  auto With = [&](size_t At, std::initializer_list<uint8_t> Bytes) {
    TBytes Bad = Good;
    std::copy(Bytes.begin(), Bytes.end(), Bad.begin() + static_cast<ptrdiff_t>(At));
    return Bad;
  };
  // Builds an 8-bit run-length file two pixels wide whose SizeImage matches the data, so that the
  // codes themselves are the fault.
  auto Rle = [](int Height, const TBytes& Data) {
    return BmpFile({2, Height, 8, 1, static_cast<uint32_t>(Data.size()), 0}, Concat(GreyTable(256), Data));
  };
  // Some limits at work: a cut at 300 bytes ends inside the colour table, which needs 54 + 1024.
  // The overlapping masks 0xF800 and 0x0F00 share the bit 0x0800. Three line ends in a picture of
  // two rows leave the following run no row to go to. A SizeImage of 100 with two bytes of data
  // runs off the stream. Run-length data with a negative height is refused even though its codes
  // are valid.
  const std::pair<const char*, TBytes> Cases[] = {
      {"short file header", TBytes(Good.begin(), Good.begin() + 5)},
      {"magic BX", With(0, {'B', 'X'})},
      {"header size 20", With(14, {20})},
      {"header size 124", With(14, {124})},
      {"bit count 7", With(28, {7})},
      {"rle8 on 4 bits", BmpFile({2, 2, 4, 1, 0, 0}, GreyTable(16))},
      {"rle4 on 8 bits", With(30, {2})},
      {"masks on 24 bits", BmpFile({2, 2, 24, 3, 0, 0}, TBytes(40))},
      {"compression 4", With(30, {4})},
      {"pixels one byte short", TBytes(Good.begin(), Good.end() - 1)},
      {"width 0", With(18, {0})},
      {"height 0", With(22, {0})},
      {"size overflows", BmpFile({0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0, 0}, {})},
      {"header cut short", TBytes(Good.begin(), Good.begin() + 30)},
      {"colour table cut short", TBytes(Good.begin(), Good.begin() + 300)},
      {"overlapping masks", BmpFile({1, 1, 16, 3, 0, 0}, {0, 0xF8, 0, 0, 0, 0x0F, 0, 0, 0x1F, 0, 0, 0, 0, 0})},
      {"zero mask", BmpFile({1, 1, 16, 3, 0, 0}, {0, 0, 0, 0, 0xE0, 7, 0, 0, 0x1F, 0, 0, 0, 0, 0})},
      {"rle run leaves the row", Rle(2, {3, 1, 0, 1})},
      {"rle literal leaves the row", Rle(2, {0, 3, 1, 2, 3, 0, 0, 1})},
      {"rle delta leaves the row", Rle(2, {0, 2, 3, 0, 0, 1})},
      {"rle delta leaves the picture", Rle(2, {0, 2, 0, 3, 0, 1})},
      {"rle rows past the picture", Rle(2, {0, 0, 0, 0, 0, 0, 1, 1})},
      {"rle literal past the data", Rle(2, {0, 4, 1, 2})},
      {"rle data past the stream", BmpFile({2, 2, 8, 1, 100, 0}, Concat(GreyTable(256), {0, 1}))},
      {"rle top row first", Concat(BmpFile({2, -2, 8, 1, 2, 0}, GreyTable(256)), {0, 1})},
  };
  for (const auto& [Name, Bytes] : Cases) {
    SCOPED_TRACE(Name);
    // Caught by hand so that the message can be compared too; an exception of another type escapes
    // and fails the test.
    try {
      Load(Known, Bytes);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& E) {
      EXPECT_EQ(E.Message, u"DIB is invalid");
    }
    // Known is loaded into again in every round, so one image has to survive all the failures in a
    // row.
    ExpectKnownKept();
  }
  // What is no fault: the good file itself, and a colour count above 256 (300), of which the first 256
  // entries are read, the pixels following them.
  const std::pair<const char*, TBytes> Readable[] = {{"the good file", Good}, {"300 colours", With(46, {44, 1})}};
  // The bytes 44, 1 at offset 46 make 44 + 256 = 300 colours. The picture is bottom row first in
  // the file, so 3 4 ends up on top.
  for (const auto& [Name, Bytes] : Readable) {
    SCOPED_TRACE(Name);
    TDIB B;
    Load(B, Bytes);
    EXPECT_EQ(Picture(B), (std::vector<std::vector<uint32_t>>{{3, 4}, {1, 2}}));
    EXPECT_EQ(std::tuple(B.ColorTable[1].rgbRed, B.ColorTable[255].rgbGreen), std::tuple(16, 240));
  }
}

// ---- PNG

// A PNG made by libpng's simplified writer from rows in the given format.
TBytes EncodePng(int Width, int Height, png_uint_32 Format, const TBytes& Pixels, const TBytes& Map = {}) {
  // The struct starts zeroed, as libpng expects of it before the version is set.
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  Image.width = static_cast<png_uint_32>(Width);
  Image.height = static_cast<png_uint_32>(Height);
  Image.format = Format;
  // A map entry is three bytes, red, green and blue; formats without a palette pass an empty map
  // and get a null pointer.
  Image.colormap_entries = static_cast<png_uint_32>(Map.size() / 3);
  const void* Colors = Map.empty() ? nullptr : Map.data();
  png_alloc_size_t Size = 0;
  // With no memory given, libpng just reports the size needed; the second call writes into a
  // buffer of that size. The row stride of 0 means rows without padding.
  EXPECT_TRUE(png_image_write_to_memory(&Image, nullptr, &Size, 0, Pixels.data(), 0, Colors));
  TBytes Out(Size);
  EXPECT_TRUE(png_image_write_to_memory(&Image, Out.data(), &Size, 0, Pixels.data(), 0, Colors));
  Out.resize(Size);
  return Out;
}

TEST_F(DIBmpFilesTest, PngWithAlphaBecomesPremultiplied32Bits) {
  const TBytes Rgba = {200, 100, 50, 128, 1, 2, 3, 255};
  for (bool Premultiplied : {true, false}) {
    TDIB B;
    // Set before the load, because the flag decides how the pixels are stored while they are read.
    B.PremultipliedAlpha = Premultiplied;
    LoadPng(B, EncodePng(2, 1, PNG_FORMAT_RGBA, Rgba));
    ASSERT_EQ(B.BitCount, 32);
    EXPECT_TRUE(B.MemoryOnly());
    // Adding 127 before the division rounds to the nearest: 200 * 128 = 25600, plus 127 is 25727,
    // and divided by 255 that is 100. In the same way 100 becomes 50 and 50 becomes 25. The second
    // pixel has alpha 255 and is the same either way.
    auto Scaled = [&](int C) { return Premultiplied ? (C * 128 + 127) / 255 : C; };
    EXPECT_EQ(PixelValue(B, 0, 0), 0x80000000u | Scaled(200) << 16 | Scaled(100) << 8 | Scaled(50));
    EXPECT_EQ(PixelValue(B, 1, 0), 0xFF010203u);
  }
}

TEST_F(DIBmpFilesTest, OtherPngsBecome24BitsWithoutTransparency) {
  struct TCase {
    const char* Name;
    png_uint_32 Format;
    TBytes Pixels, Map;
    uint32_t First, Second;  // expected 0xRRGGBB
  };
  // For grey the one value fills all three channels, and its alpha, 0 or 9 here, is dropped
  // without darkening the colour. The palette case uses indices 1 and 0, so the second map colour,
  // 90, 80, 70, comes first.
  const TCase Cases[] = {
      {"rgb", PNG_FORMAT_RGB, {10, 20, 30, 40, 50, 60}, {}, 0x0A141E, 0x28323C},
      {"grey", PNG_FORMAT_GRAY, {7, 250}, {}, 0x070707, 0xFAFAFA},
      {"grey and alpha", PNG_FORMAT_GA, {7, 0, 250, 9}, {}, 0x070707, 0xFAFAFA},
      {"palette", PNG_FORMAT_RGB_COLORMAP, {1, 0}, {1, 2, 3, 90, 80, 70}, 0x5A5046, 0x010203},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDIB B;
    LoadPng(B, EncodePng(2, 1, C.Format, C.Pixels, C.Map));
    ASSERT_EQ(B.BitCount, 24);
    EXPECT_EQ(PixelValue(B, 0, 0) & 0xFFFFFF, C.First);
    EXPECT_EQ(PixelValue(B, 1, 0) & 0xFFFFFF, C.Second);
  }
}

TEST_F(DIBmpFilesTest, PngRoundTripKeepsColoursAndTheResolution) {
  struct TCase {
    int DPI, Expected;
  };
  // PNG keeps the resolution in whole pixels per metre. 144 per inch is 5669 per metre, which
  // converts back to 143.99, so the reader must round: cutting off the fraction would give 143.
  for (const TCase& C : {TCase{144, 144}, TCase{96, 96}, TCase{300, 300}}) {
    TDIB Source(3, 2, 32, true);
    for (int I = 0; I < Source.Image->Size; ++I) Source.Image->Bits[I] = static_cast<uint8_t>(I * 29 + 3);
    Source.DPI = C.DPI;
    TMemoryStream Stream;
    Source.SavePngToStream(&Stream, 0);
    Stream.SetPosition(0);
    TDIB Copy;
    Copy.LoadPngFromStream(&Stream);
    EXPECT_EQ(Copy.DPI, C.Expected);
    // The source has 32 bits, but the copy comes back with 24, which is why the source's top byte
    // is masked off in the comparison.
    ASSERT_EQ(Copy.BitCount, 24);
    for (int Y = 0; Y < 2; ++Y)
      for (int X = 0; X < 3; ++X) EXPECT_EQ(PixelValue(Copy, X, Y), PixelValue(Source, X, Y) & 0xFFFFFF);
  }
}

TEST_F(DIBmpFilesTest, PngResolutionNeverGoesBelow96) {
  TDIB B;
  LoadPng(B, EncodePng(1, 1, PNG_FORMAT_GRAY, {1}));  // no pHYs
  EXPECT_EQ(B.DPI, 96);
}

TEST_F(DIBmpFilesTest, CompressionOptionWritesLevelZero) {
  TDIB Flat(64, 64, 24, true);
  auto Size = [&](int Options) {
    TMemoryStream Stream;
    Flat.SavePngToStream(&Stream, Options);
    return Stream.Size();
  };
  // Option 1 stores the pixels without packing them, so the stream holds at least 64 * 64 * 3 =
  // 12288 bytes. The plain picture packs well, so option 0 must stay under a tenth of that stream.
  EXPECT_GE(Size(1), 64 * 64 * 3);
  EXPECT_LT(Size(0) * 10, Size(1));
}

TEST_F(DIBmpFilesTest, PngOfFewerBitsIsWrittenFromTheirColours) {
  TDIB Indexed(2, 1, 8, true);
  // The table's order is blue, green, red, so {30, 20, 10} is expected as 0x0A141E. The first
  // pixel keeps index 0 and the second is set to 5.
  Indexed.ColorTable[0] = {30, 20, 10, 0};
  Indexed.ColorTable[5] = {3, 2, 1, 0};
  Indexed.Image->Bits[1] = 5;
  TMemoryStream Stream;
  Indexed.SavePngToStream(&Stream, 0);
  Stream.SetPosition(0);
  TDIB Copy;
  Copy.LoadPngFromStream(&Stream);
  EXPECT_EQ(PixelValue(Copy, 0, 0), 0x0A141Eu);
  EXPECT_EQ(PixelValue(Copy, 1, 0), 0x010203u);
}

TEST_F(DIBmpFilesTest, BadPngRaisesLibpngsErrorAndKeepsThePreviousImage) {
  const TBytes Good = EncodePng(2, 2, PNG_FORMAT_RGB, TBytes(12, 9));
  // A file cut in half, bytes without a PNG signature, and no bytes at all. The text of the error
  // is libpng's, so the test asks only that there is one.
  const TBytes Cases[] = {TBytes(Good.begin(), Good.begin() + Good.size() / 2), TBytes(40, 'x'), {}};
  for (const TBytes& Bytes : Cases) {
    try {
      LoadPng(Known, Bytes);
      ADD_FAILURE() << "loaded";
    } catch (const EPngError& E) {
      EXPECT_FALSE(E.Message.empty());
    }
    ExpectKnownKept();
  }
}

// ---- TGA

TBytes TgaFile(int Type, int Width, int Height, int Bits, const TBytes& Pixels) {
  TFileBytes F;
  // The header is 18 bytes long. The descriptor at its end is 0, which puts the bottom row first
  // in the file.
  F.U8(0).U8(0).U8(Type).U16(0).U16(0).U8(0).U16(0).U16(0).U16(Width).U16(Height).U8(Bits).U8(0);
  F.Bytes.insert(F.Bytes.end(), Pixels.begin(), Pixels.end());
  return F.Bytes;
}

TEST_F(DIBmpFilesTest, TgaTrueColourRowsStartAtTheBottom) {
  struct TCase {
    int Bits, BitCount;
    TBytes Pixels;
    std::vector<std::vector<uint32_t>> Top;
  };
  // The file's rows are not padded: with 24 bits each takes 6 bytes, so the second begins at byte
  // 7 of the data. 15 bits are stored as 16, and the top bit of a 16-bit pixel is kept, as 0x8001
  // shows.
  const TCase Cases[] = {
      {24, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {{0x090807, 0x0C0B0A}, {0x030201, 0x060504}}},
      {32, 32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       {{0x0C0B0A09, 0x100F0E0D}, {0x04030201, 0x08070605}}},
      {15, 16, {1, 0, 2, 0, 3, 0, 4, 0}, {{3, 4}, {1, 2}}},
      {16, 16, {1, 0x80, 2, 0, 3, 0, 4, 0}, {{3, 4}, {0x8001, 2}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Bits);
    TDIB B;
    LoadTga(B, TgaFile(2, 2, 2, C.Bits, C.Pixels));
    ASSERT_EQ(B.BitCount, C.BitCount);
    EXPECT_EQ(Picture(B), C.Top);
  }
}

TEST_F(DIBmpFilesTest, TgaOfOtherTypesHasTheSizeOnlyAndZeroSizeIsEmpty) {
  TDIB B;
  // Type 10 is not decoded: the bitmap gets its size and blank pixels, and the three bytes of data
  // are not looked at.
  LoadTga(B, TgaFile(10, 3, 2, 24, {1, 2, 3}));
  EXPECT_EQ(B.Width(), 3);
  EXPECT_EQ(B.Height(), 2);
  EXPECT_EQ(Picture(B), (std::vector<std::vector<uint32_t>>(2, std::vector<uint32_t>(3, 0))));
  // The bitmap still holds the 3 x 2 image, so a width of 0 has to drop what was there.
  LoadTga(B, TgaFile(2, 0, 2, 24, {}));
  EXPECT_TRUE(B.Empty());
}

TEST_F(DIBmpFilesTest, BadTgaRaisesDibIsInvalidAndKeepsThePreviousImage) {
  // Ten bytes are fewer than the header's 18, and 11 bytes are one short of the 2 * 2 * 3 that the
  // picture needs.
  const std::pair<const char*, TBytes> Cases[] = {
      {"short header", TBytes(10)},
      {"7 bits", TgaFile(2, 1, 1, 7, {0})},
      {"true colour of 4 bits", TgaFile(2, 2, 1, 4, {0, 0})},
      {"rows cut short", TgaFile(2, 2, 2, 24, TBytes(11))},
  };
  for (const auto& [Name, Bytes] : Cases) {
    SCOPED_TRACE(Name);
    EXPECT_THROW(LoadTga(Known, Bytes), EInvalidGraphic);
    ExpectKnownKept();
  }
}

// ---- Files

TEST_F(DIBmpFilesTest, FilesAreWrittenAsPngOnlyForThePngExtensionInAnyCase) {
  // The first bytes tell the formats apart, whatever the file is called. A name with another
  // extension or none gets a BMP.
  const std::pair<const char*, const char*> Cases[] = {
      {"a.png", "\x89PNG"}, {"b.PNG", "\x89PNG"}, {"c.Png", "\x89PNG"},
      {"d.bmp", "BM"},      {"e.txt", "BM"},      {"noextension", "BM"},
  };
  for (const auto& [Name, Magic] : Cases) {
    SCOPED_TRACE(Name);
    const std::u16string Path = TempFile(Name);
    Known.SaveToFile(Path);
    TMemoryStream Written;
    Written.LoadFromFile(Path);
    // Stops before the comparison, which reads up to four bytes.
    ASSERT_GE(Written.Size(), 4);
    EXPECT_EQ(std::memcmp(Written.Memory(), Magic, std::strlen(Magic)), 0);
    std::filesystem::remove(sys::Utf16ToUtf8(Path));
  }
}

TEST_F(DIBmpFilesTest, FilesLoadByTheirExtension) {
  const char* Names[] = {"known.bmp", "known.PNG", "known.dib"};
  for (const char* Name : Names) {
    SCOPED_TRACE(Name);
    const std::u16string Path = TempFile(Name);
    Known.SaveToFile(Path);
    TDIB B;
    B.LoadFromFile(Path);
    EXPECT_TRUE(B.MemoryOnly());
    // The top byte is masked off because the PNG comes back with 24 bits and the BMP with 32.
    EXPECT_EQ(PixelValue(B, 2, 1) & 0xFFFFFF, 0x102030u);
    std::filesystem::remove(sys::Utf16ToUtf8(Path));
  }
  const std::u16string Tga = TempFile("small.tga");
  TMemoryStream Stream;
  // Built by hand, as SaveToFile writes PNG or BMP and has no TGA form.
  const TBytes Bytes = TgaFile(2, 1, 1, 24, {1, 2, 3});
  Stream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  Stream.SaveToFile(Tga);
  TDIB B;
  B.LoadFromFile(Tga);
  EXPECT_EQ(PixelValue(B, 0, 0), 0x030201u);
  std::filesystem::remove(sys::Utf16ToUtf8(Tga));
  EXPECT_THROW(B.LoadFromFile(TempFile("missing.bmp")), EFOpenError);
  // This file does not exist either, yet the error is not the one for opening, so the extension is
  // judged before the file is opened.
  EXPECT_THROW(B.LoadFromFile(TempFile("unknown.xyz")), EInvalidGraphic);
}

// ---- Form property and clipboard

class TGlyphOwner : public TComponent {
 public:
  using TComponent::TComponent;
  TDIBmp Glyph;
};

// The property list wants a getter that takes a const owner, while reading a form has to change
// the glyph, hence the cast. The glyph is a member of its owner, so the pointer is good for as
// long as the owner lives.
TPersistent* GlyphOf(const TGlyphOwner& Owner) { return &const_cast<TGlyphOwner&>(Owner).Glyph; }

TEST_F(DIBmpFilesTest, FormsCarryTheBitmapAsBinaryDibData) {
  // The class has to be registered before the first write, as the writer learns of the Glyph
  // property from here.
  RegisterClass<TGlyphOwner, TComponent>(u"TGlyphOwner", {ClassProperty<TGlyphOwner>(u"Glyph", GlyphOf)});
  TGlyphOwner Owner(nullptr);
  Owner.SetName(u"Owner");
  EXPECT_EQ(WriteComponent(&Owner), u"object Owner: TGlyphOwner\nend\n") << "an empty glyph is not written";
  Owner.Glyph.Assign(&Known);
  Owner.Glyph.CVCount = 3;
  const std::u16string Text = WriteComponent(&Owner);
  EXPECT_NE(Text.find(u"  Glyph.DIB = {\n"), std::u16string::npos);
  EXPECT_NE(Text.find(u"  Glyph.CVCount = 3\n"), std::u16string::npos);

  TGlyphOwner Copy(nullptr);
  // Reads into an object that already exists; the last argument is the name that errors report as
  // their source.
  ReadComponent(Text, &Copy, u"Glyph");
  EXPECT_EQ(Picture(Copy.Glyph), Picture(Known));
  EXPECT_EQ(Copy.Glyph.CVCount, 3);
  try {
    // The bytes 0C 00 00 00 are a little-endian 12, the size of a core header, and then the data
    // stops. The 2 in the expected message is the line of the text where the property stands.
    ReadComponent(u"object Owner: TGlyphOwner\n  Glyph.DIB = {0C000000}\nend\n", &Copy, u"Glyph");
    ADD_FAILURE() << "bad data read";
  } catch (const EFilerError& E) {
    EXPECT_EQ(E.Message, u"Glyph(2): property Glyph.DIB: DIB is invalid");
  }
  // The failed read leaves the glyph from the successful one in place.
  EXPECT_EQ(Picture(Copy.Glyph), Picture(Known));
}

TEST_F(DIBmpFilesTest, TheClipboardCarriesCfDib) {
  Clipboard().Assign(&Known);
  // The clipboard owns the block, so the pointer is used only until Clear at the end of the test.
  const TBytes* Block = Clipboard().GetAsHandle(CF_DIB);
  ASSERT_NE(Block, nullptr);
  TMemoryStream Data;
  Known.WriteData(&Data);
  // The block must equal what WriteData writes, byte for byte.
  EXPECT_EQ(*Block, TBytes(static_cast<uint8_t*>(Data.Memory()), static_cast<uint8_t*>(Data.Memory()) + Data.Size()));

  TDIB Pasted;
  Pasted.Assign(&Clipboard());
  EXPECT_EQ(Picture(Pasted), Picture(Known));
  TPicture Held;
  Held.Assign(&Clipboard());
  // The picture starts without a graphic and has to choose the class itself from the clipboard's
  // format. Passing this check also makes the static_cast that follows valid.
  ASSERT_NE(dynamic_cast<TDIBmp*>(Held.Graphic()), nullptr);
  EXPECT_EQ(Picture(*static_cast<TDIBmp*>(Held.Graphic())), Picture(Known));
  // The block is good, so it is the format number alone that is refused.
  EXPECT_THROW(Pasted.LoadFromClipboardFormat(2, *Block), EInvalidGraphic);
  // The clipboard is shared by the whole process, so it is emptied for the tests that come later.
  Clipboard().Clear();
}

}  // namespace
