// libpng reports errors by a long jump; every libpng call therefore runs as a step of TPngCodec::Run,
// in frames that hold nothing with a destructor, and the C++ exception is raised only after the jump.
#include "PngFormat.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "Streams.h"
#include "Unicode.h"

namespace {

// Handed to libpng as both its error pointer and its I/O pointer, so the callbacks reach the
// stream and the message buffer through it.
struct TPngIo {
  TStream* Stream;
  // A fixed array needs no allocation or destructor in OnError, which the jump leaves abruptly;
  // longer text is cut to 199 characters.
  char Message[200];
};

// Must not return to libpng. The text is copied before the jump because it may live in a frame the
// jump abandons.
void OnError(png_structp Png, png_const_charp Message) {
  auto* Io = static_cast<TPngIo*>(png_get_error_ptr(Png));
  std::snprintf(Io->Message, sizeof Io->Message, "%s", Message);
  png_longjmp(Png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// A stream error becomes a libpng error, so it unwinds through libpng's own jump.
int32_t Transfer(TPngIo* Io, png_bytep Data, size_t Length, bool Reading) {
  try {
    const auto Count = static_cast<int32_t>(Length);
    return Reading ? Io->Stream->Read(Data, Count) : Io->Stream->Write(Data, Count);
  } catch (...) {
    // The exception must not cross libpng's C frames. The -1 fails the callers' length comparison,
    // and they call png_error once this handler has ended.
    return -1;
  }
}

void OnRead(png_structp Png, png_bytep Data, size_t Length) {
  auto* Io = static_cast<TPngIo*>(png_get_io_ptr(Png));
  if (Transfer(Io, Data, Length, true) != static_cast<int32_t>(Length)) png_error(Png, "Read Error");
}

void OnWrite(png_structp Png, png_bytep Data, size_t Length) {
  auto* Io = static_cast<TPngIo*>(png_get_io_ptr(Png));
  if (Transfer(Io, Data, Length, false) != static_cast<int32_t>(Length)) png_error(Png, "Write Error");
}

void OnFlush(png_structp) {}

[[noreturn]] void Raise(const TPngIo& Io) { throw EPngError(sys::Utf8ToUtf16(Io.Message)); }

struct TPngHeader {
  uint32_t Width = 0, Height = 0;
  int BitCount = 24;
  int32_t PixelsPerUnit = 0;
};

// One libpng read or write session over a stream. Run performs a step under libpng's jump: the step's
// frame must hold nothing with a destructor.
class TPngCodec {
 public:
  // The preset message covers a creation that returns null without reporting an error. Destroy is
  // called by hand here because a throwing constructor never runs the destructor.
  TPngCodec(TStream& Stream, bool AWriting) : Io{&Stream, "out of memory"}, Writing(AWriting) {
    Png = Writing ? png_create_write_struct(PNG_LIBPNG_VER_STRING, &Io, OnError, OnWarning)
                  : png_create_read_struct(PNG_LIBPNG_VER_STRING, &Io, OnError, OnWarning);
    if (Png) Info = png_create_info_struct(Png);
    if (!Info) {
      Destroy();
      Raise(Io);
    }
    if (Writing)
      png_set_write_fn(Png, &Io, OnWrite, OnFlush);
    else
      png_set_read_fn(Png, &Io, OnRead);
  }
  ~TPngCodec() { Destroy(); }
  // libpng keeps the address of Io, so a copy would share the handles and point back into the
  // first object.
  TPngCodec(const TPngCodec&) = delete;
  TPngCodec& operator=(const TPngCodec&) = delete;

  template <typename F>
  void Run(F Step) {
    // TryStep has returned by now, so the throw starts from an ordinary C++ frame.
    if (!TryStep(Step)) Raise(Io);
  }

  png_structp Png = nullptr;
  png_infop Info = nullptr;

 private:
  template <typename F>
  bool TryStep(F& Step) {
    // The jump target is valid only while this frame is live, so it is set anew for each step.
    if (setjmp(png_jmpbuf(Png))) return false;
    Step();
    return true;
  }
  void Destroy() {
    if (Writing)
      png_destroy_write_struct(&Png, &Info);
    else
      png_destroy_read_struct(&Png, &Info, nullptr);
  }

  TPngIo Io;
  bool Writing;
};

void ReadHeader(png_structp Png, png_infop Info, TPngHeader& Header) {
  png_read_info(Png, Info);
  const int Type = png_get_color_type(Png, Info);
  // Only 8-bit RGBA keeps its alpha. A 16-bit RGBA image, for example, takes the 24-bit path:
  // scaled to 8 bits, then stripped to three channels.
  Header.BitCount = Type == PNG_COLOR_TYPE_RGB_ALPHA && png_get_bit_depth(Png, Info) == 8 ? 32 : 24;
  if (Header.BitCount == 24) {
    png_set_scale_16(Png);
    png_set_palette_to_rgb(Png);
    png_set_expand_gray_1_2_4_to_8(Png);
    png_set_gray_to_rgb(Png);
    png_set_strip_alpha(Png);
  }
  png_set_bgr(Png);
  png_set_interlace_handling(Png);
  // Applies the transformations above to Info, so the depth and channel checks below see the rows
  // as they will be delivered.
  png_read_update_info(Png, Info);
  // The rows must be exactly what the record's memory was made for.
  if (png_get_bit_depth(Png, Info) != 8 || png_get_channels(Png, Info) * 8 != Header.BitCount)
    png_error(Png, "unexpected row layout");
  Header.Width = png_get_image_width(Png, Info);
  Header.Height = png_get_image_height(Png, Info);
  png_uint_32 X = 0, Y = 0;
  int Unit = 0;
  // Without a pHYs chunk, or with a value too large for int32_t, PixelsPerUnit stays 0.
  if (png_get_pHYs(Png, Info, &X, &Y, &Unit) && X <= 0x7FFFFFFF) Header.PixelsPerUnit = static_cast<int32_t>(X);
}

void WriteImage(png_structp Png, png_infop Info, const TPngWriteJob& Job, png_bytepp Rows) {
  png_set_IHDR(Png, Info, static_cast<png_uint_32>(Job.Width), static_cast<png_uint_32>(Job.Height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const auto Ppm = static_cast<png_uint_32>(Job.PixelsPerMetre);
  png_set_pHYs(Png, Info, Ppm, Ppm, PNG_RESOLUTION_METER);
  if (Job.Uncompressed) png_set_compression_level(Png, 0);
  png_write_info(Png, Info);
  png_set_bgr(Png);
  // The file is RGB, so on writing the filler makes libpng skip each pixel's fourth byte, and
  // alpha is not saved. It has to follow png_write_info, which sets the colour type that
  // png_set_filler checks.
  if (Job.BitCount == 32) png_set_filler(Png, 0, PNG_FILLER_AFTER);
  png_write_image(Png, Rows);
  png_write_end(Png, nullptr);
}

}  // namespace

TBitmapRecord ReadPng(TStream& Stream) {
  TPngCodec Codec(Stream, false);
  TPngHeader Header;
  // Reading takes two steps because the buffer size is known only after the header; the memory and
  // row table are allocated between them, outside any frame a jump would cross.
  Codec.Run([&] { ReadHeader(Codec.Png, Codec.Info, Header); });
  TBitmapRecord Record;
  TBitmapLayout& L = Record.Layout;
  Record.Pixels = TPixelMemory(PixelBytes(Header.Width, Header.Height, Header.BitCount));
  L.Width = static_cast<int32_t>(Header.Width);
  L.Height = static_cast<int32_t>(Header.Height);
  L.BitCount = Header.BitCount;
  L.PixelsPerUnit = Header.PixelsPerUnit;
  const auto Stride = static_cast<size_t>(StrideOf(L.Width, L.BitCount));
  std::vector<png_bytep> Rows(Header.Height);
  // Image row 0 goes to the start of the memory, so the record is stored top row first.
  for (size_t Y = 0; Y < Rows.size(); ++Y) Rows[Y] = Record.Pixels.data() + Y * Stride;
  Codec.Run([&] {
    png_read_image(Codec.Png, Rows.data());
    // Reads on to the end chunk, so a file cut off after its pixel data still fails.
    png_read_end(Codec.Png, nullptr);
  });
  return Record;
}

void WritePng(TStream& Stream, const TPngWriteJob& Job) {
  // Built outside the step because a vector has a destructor; the step only borrows its data.
  std::vector<png_bytep> Rows(static_cast<size_t>(Job.Height));
  for (size_t Y = 0; Y < Rows.size(); ++Y)
    Rows[Y] = const_cast<png_bytep>(Job.Bits) + Y * static_cast<size_t>(Job.Stride);
  TPngCodec Codec(Stream, true);
  Codec.Run([&] { WriteImage(Codec.Png, Codec.Info, Job, Rows.data()); });
}
