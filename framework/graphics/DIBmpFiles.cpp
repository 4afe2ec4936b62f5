// Sections: the loaded image; layouts of images; the TDIB methods; registration.
#include "DIBmpFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BmpFormat.h"
#include "BmpRle.h"
#include "Clipbrd.h"
#include "DIBmp.h"
#include "PngFormat.h"
#include "Streams.h"
#include "TgaFormat.h"
#include "TypeInfo.h"

namespace {

// Converts between DPI and the pixels per metre of image files: 96 DPI is written as 3780, and
// 3780 / 39.37 reads back as 96.
constexpr double InchesPerMetre = 39.37007874015748;

// ---- The loaded image: a memory-only image over the record's pixels, its header block beside them.

class TLoadedImage : public TDIBSharedImage {
 public:
  explicit TLoadedImage(TBitmapRecord&& Record);

 protected:
  // Bits and BitmapInfo point into this object's own vectors, so they are cleared before the base
  // method runs and it never sees memory it did not allocate.
  void FreeHandle() override {
    Bits = nullptr;
    BitmapInfo = nullptr;
    TDIBSharedImage::FreeHandle();
  }

 private:
  TPixelMemory Pixels;
  std::vector<uint8_t> Block;
};

bool HasMasks(const TBitmapLayout& L) { return L.Masks[0] | L.Masks[1] | L.Masks[2]; }

// Explicit masks win. Without them 16-bit images get the default 16-bit format and every other
// depth, palette images included, the 24-bit one.
TPixelFormat FormatOf(const TBitmapLayout& L) {
  if (HasMasks(L)) return TPixelFormat::FromMasks(L.Masks[0], L.Masks[1], L.Masks[2]);
  return TPixelFormat::ForBitCount(L.BitCount == 16 ? 16 : 24);
}

// Consumes the record: the pixels are moved in, and the layout is completed in place before the
// header block is built from it.
TLoadedImage::TLoadedImage(TBitmapRecord&& Record) : Pixels(std::move(Record.Pixels)) {
  TBitmapLayout& L = Record.Layout;
  BitCount = L.BitCount;
  Width = L.Width;
  Height = L.Height;
  Stride = static_cast<int32_t>(StrideOf(Width, BitCount));
  Compressed = L.Compression != 0;
  // RLE data has no fixed row length, so its size is the byte count that was read.
  Size = Compressed ? static_cast<int32_t>(Pixels.size()) : Stride * Height;
  MemoryOnly = true;
  PaletteDirty = true;
  PixelFormat = FormatOf(L);
  // A 16-bit layout without masks gets the default ones written back, so that the header block is
  // made from the same channels as PixelFormat.
  if (BitCount == 16 && !HasMasks(L)) {
    L.Masks[0] = PixelFormat.Red.Mask;
    L.Masks[1] = PixelFormat.Green.Mask;
    L.Masks[2] = PixelFormat.Blue.Mask;
  }
  ColorCount = BitCount <= 8 ? 1 << BitCount : 0;
  // A file may carry fewer colours than its depth allows. Those present are copied, then the
  // layout takes the full table back, so the header block has 2^BitCount entries: 16 for 4 bits,
  // 256 for 8.
  std::copy_n(L.Colors, std::min(L.ColorCount, ColorCount), ColorTable);
  L.ColorCount = ColorCount;
  std::copy_n(ColorTable, ColorCount, L.Colors);
  TMemoryStream Header;
  WriteBmpHeaderBlock(Header, L, Size);
  const auto* First = static_cast<const uint8_t*>(Header.Memory());
  Block.assign(First, First + Header.Size());
  // The block is read through a BITMAPINFO pointer, so it is padded to at least that size;
  // BitmapInfoSize below keeps the unpadded length. BitmapInfo must be set after this resize,
  // which can move the storage.
  Block.resize(std::max(Block.size(), sizeof(sys::BITMAPINFO)));
  Bits = Pixels.data();
  BitmapInfo = reinterpret_cast<sys::BITMAPINFO*>(Block.data());
  BitmapInfoSize = static_cast<int32_t>(Header.Size());
  // The colour table ends the header block, so its start is counted back from the end: 1064 bytes
  // with 256 colours give 1064 - 1024 = 40.
  ColorTableOffset = BitmapInfoSize - 4 * ColorCount;
}

// ---- Layouts of images

TBitmapLayout LayoutOf(const TDIBSharedImage& Image) {
  TBitmapLayout L;
  L.Width = Image.Width;
  L.Height = Image.Height;
  L.BitCount = Image.BitCount;
  if (Image.Compressed) L.Compression = Image.BitCount == 4 ? BI_RLE4 : BI_RLE8;
  const TPixelFormat& F = Image.PixelFormat;
  // 16-bit pixels have more than one common channel layout, so their masks are always stated;
  // 32-bit ones only when they differ from the default.
  if (Image.BitCount == 16 || (Image.BitCount == 32 && F != TPixelFormat::ForBitCount(32))) {
    L.Masks[0] = F.Red.Mask;
    L.Masks[1] = F.Green.Mask;
    L.Masks[2] = F.Blue.Mask;
  }
  L.ColorCount = Image.ColorCount;
  std::copy_n(Image.ColorTable, Image.ColorCount, L.Colors);
  return L;
}

int32_t DataSizeOf(const TDIBSharedImage& Image) {
  return Image.Compressed ? Image.Size : Image.Stride * Image.Height;
}

// The pixels of Image as plain rows, decoding RLE data.
TBitmapRecord PlainCopy(const TDIBSharedImage& Image) {
  TBitmapRecord Record;
  Record.Layout = LayoutOf(Image);
  TBitmapLayout& L = Record.Layout;
  Record.Pixels = TPixelMemory(PixelBytes(L.Width, L.Height, L.BitCount));
  if (Image.Compressed)
    DecodeRle(L, Image.Bits, static_cast<size_t>(Image.Size), Record.Pixels.data());
  else
    std::memcpy(Record.Pixels.data(), Image.Bits, Record.Pixels.size());
  // Cleared only after decoding, because DecodeRle is handed the layout with its compression still
  // set.
  L.Compression = 0;
  return Record;
}

// Straight alpha to premultiplied, rounding to nearest.
void PremultiplyRecord(TBitmapRecord& Record) {
  // Expects four-byte pixels with alpha last. A channel of 200 at alpha 128 becomes (25600 + 127)
  // / 255 = 100; alpha 255 leaves it as it was, alpha 0 gives 0.
  for (size_t I = 0; I + 4 <= Record.Pixels.size(); I += 4) {
    uint8_t* P = Record.Pixels.data() + I;
    for (int C = 0; C < 3; ++C) P[C] = static_cast<uint8_t>((P[C] * P[3] + 127) / 255);
  }
}

// The extension with its dot, ASCII letters raised. A dot before the last slash belongs to a
// directory, so "a.b/c" gives an empty string.
std::u16string UpperExtension(const std::u16string& FileName) {
  const size_t Dot = FileName.rfind(u'.');
  const size_t Slash = FileName.rfind(u'/');
  if (Dot == std::u16string::npos || (Slash != std::u16string::npos && Slash > Dot)) return {};
  std::u16string Ext = FileName.substr(Dot);
  for (char16_t& C : Ext)
    if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - u'a' + u'A');
  return Ext;
}

std::unique_ptr<TGraphic> NewDIBmp() { return std::make_unique<TDIBmp>(); }

}  // namespace

// ---- The TDIB methods

void TDIB::LoadFromStream(TStream* Stream) {
  // When the file header reader answers false, nothing more is read and the current image stays.
  if (ReadBmpFileHeader(*Stream)) ReadData(Stream);
}

void TDIB::ReadData(TStream* Stream) {
  auto Loaded = std::make_unique<TLoadedImage>(ReadBmpData(*Stream));
  // release gives up ownership before the call, so from here the image belongs to SetImage.
  SetImage(Loaded.release());
  Changed();
}

void TDIB::SaveToStream(TStream* Stream) const {
  if (Empty()) return;
  // The header goes out before the pixels and needs their size up front; WriteData derives layout
  // and size in the same way, so the two agree.
  WriteBmpFileHeader(*Stream, LayoutOf(*Image), DataSizeOf(*Image));
  WriteData(Stream);
}

void TDIB::WriteData(TStream* Stream) const {
  if (Empty()) return;
  // GDI batches its drawing; without the flush, pending output could be missing from the bits read
  // here.
  if (Image->DC) sys::GdiFlush();
  WriteBmpData(*Stream, LayoutOf(*Image), Image->Bits, DataSizeOf(*Image));
}

void TDIB::LoadPngFromStream(TStream* Stream) {
  TBitmapRecord Record = ReadPng(*Stream);
  if (Record.Layout.BitCount == 32 && PremultipliedAlpha) PremultiplyRecord(Record);
  // Taken before the record is moved from in the next statement.
  const auto PixelsPerInch = std::lround(Record.Layout.PixelsPerUnit / InchesPerMetre);
  auto Loaded = std::make_unique<TLoadedImage>(std::move(Record));
  SetImage(Loaded.release());
  // A resolution below 96, or none (0), counts as 96; 5906 pixels per metre give 150.
  DPI = static_cast<int32_t>(std::max<long>(96, PixelsPerInch));
  Changed();
}

void TDIB::LoadTgaFromStream(TStream* Stream) {
  TBitmapRecord Record = ReadTga(*Stream);
  if (!Record.Layout.Width) {
    MakeEmpty();
    return;
  }
  auto Loaded = std::make_unique<TLoadedImage>(std::move(Record));
  SetImage(Loaded.release());
  Changed();
}

void TDIB::SavePngToStream(TStream* Stream, int Options) const {
  // Compressed images and depths other than 24 and 32 go through a temporary 24-bit copy, which
  // then takes the direct path below. This bitmap keeps its own depth and compression.
  if (Empty() || Image->Compressed || (BitCount != 24 && BitCount != 32)) {
    TDIB Converted;
    Converted.SetImage(new TLoadedImage(PlainCopy(*Image)));
    Converted.SetBitCount(24);
    Converted.DPI = DPI;
    Converted.SavePngToStream(Stream, Options);
    return;
  }
  if (Image->DC) sys::GdiFlush();
  TPngWriteJob Job;
  Job.Width = Image->Width;
  Job.Height = Image->Height;
  Job.BitCount = BitCount;
  Job.Stride = Image->Stride;
  Job.Bits = Image->Bits;
  Job.PixelsPerMetre = static_cast<int32_t>(std::lround(std::max(DPI, 96) * InchesPerMetre));
  Job.Uncompressed = Options & 1;
  WritePng(*Stream, Job);
}

// The drawing methods call this before writing pixels directly, since RLE data has no addressable
// rows. It does nothing for plain images.
void TDIB::DecodeCompressed() {
  if (!Image->Compressed) return;
  // Restored after the swap, so that a drawing call which triggers the decoding still honours the
  // caller's clip.
  const TRect Clip = ClipRect;
  SetImage(new TLoadedImage(PlainCopy(*Image)));
  ClipRect = Clip;
}

void TDIB::LoadFromFile(const std::u16string& FileName) {
  const std::u16string Ext = UpperExtension(FileName);
  if (Ext == u".BMP" || Ext == u".PNG" || Ext == u".TGA") {
    TFileStream Stream(FileName, fmOpenRead);
    if (Ext == u".BMP")
      LoadFromStream(&Stream);
    else if (Ext == u".PNG")
      LoadPngFromStream(&Stream);
    else
      LoadTgaFromStream(&Stream);
    return;
  }
  TPicture Picture;
  Picture.LoadFromFile(FileName);
  Assign(&Picture);
  // An image taken over from the picture may not be memory-only; copying it gives the same kind of
  // image as the direct readers above.
  if (!Empty() && !Image->MemoryOnly) SetImage(new TLoadedImage(PlainCopy(*Image)));
}

void TDIB::SaveToFile(const std::u16string& FileName, int Options) const {
  // Options matters for PNG alone; any other extension, or none, gets the BMP stream.
  if (UpperExtension(FileName) != u".PNG") {
    TFileStream Stream(FileName, fmCreate);
    SaveToStream(&Stream);
    return;
  }
  // Encoded in memory first, so that a failure leaves no half file.
  TMemoryStream Encoded;
  SavePngToStream(&Encoded, Options);
  Encoded.SaveToFile(FileName);
}

void TDIB::LoadFromClipboardFormat(uint16_t Format, const std::vector<uint8_t>& Data) {
  if (Format != CF_DIB) TGraphic::LoadFromClipboardFormat(Format, Data);
  TMemoryStream Stream;
  Stream.WriteBuffer(Data.data(), static_cast<int32_t>(Data.size()));
  // Writing left the position at the end, so ReadData would find nothing without this. CF_DIB
  // blocks have no file header, hence ReadData and not LoadFromStream.
  Stream.SetPosition(0);
  ReadData(&Stream);
}

// An empty bitmap yields an empty block, still marked CF_DIB.
void TDIB::SaveToClipboardFormat(uint16_t& Format, std::vector<uint8_t>& Data) const {
  TMemoryStream Stream;
  WriteData(&Stream);
  const auto* First = static_cast<const uint8_t*>(Stream.Memory());
  Data.assign(First, First + Stream.Size());
  Format = CF_DIB;
}

// ---- Registration

void RegisterDIBmpFiles() {
  // The initialiser of a local static runs once, so repeated calls do not register the classes
  // again. Each parent is registered before the class derived from it.
  static const bool Registered = [] {
    RegisterClass<TGraphic, TPersistent>(u"TGraphic");
    RegisterClass<TDIB, TGraphic>(
        u"TDIB", {BinaryProperty(
                     u"DIB", [](TPersistent* P, TStream* S) { static_cast<TDIB*>(P)->ReadData(S); },
                     [](const TPersistent* P, TStream* S) { static_cast<const TDIB*>(P)->WriteData(S); },
                     [](const TPersistent* P) { return !static_cast<const TDIB*>(P)->Empty(); })});
    auto GetCount = [](const TDIBmp& B) { return B.CVCount; };
    auto SetCount = [](TDIBmp& B, int64_t V) { B.CVCount = static_cast<int32_t>(V); };
    auto GetMode = [](const TDIBmp& B) { return B.DrawMode; };
    auto SetMode = [](TDIBmp& B, TDIBmpDrawMode V) { B.DrawMode = V; };
    RegisterClass<TDIBmp, TDIB>(
        u"TDIBmp", {IntegerProperty<TDIBmp>(u"CVCount", GetCount, SetCount, 1),
                    EnumProperty<TDIBmp>(u"DrawMode", GetMode, SetMode,
                                         {u"dmNormal", u"dmTransparent", u"dmBlend", u"dmAlphaBlend"}, dmNormal)});
    return true;
  }();
  (void)Registered;
  // Outside the guard above, so that a call after UnregisterDIBmpFiles puts these registrations
  // back.
  TPicture::RegisterFileFormat(u"dib", u"Device Independent Bitmap", NewDIBmp);
  TPicture::RegisterClipboardFormat(CF_DIB, NewDIBmp);
}

// The factory function is the key here, so both registrations must be made with this same
// NewDIBmp. The form filer's classes stay registered.
void UnregisterDIBmpFiles() { TPicture::UnregisterGraphicClass(NewDIBmp); }
