// libpng reports errors by a long jump, so the frame that sets the jump holds nothing with a destructor
// and the C++ exception is thrown only after libpng's structures are gone.
#include "PngWriter.h"

#include <png.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

namespace host {

namespace {

// Handed to libpng twice, as its error pointer and as its I/O pointer. Message is a plain array,
// so recording an error allocates nothing.
struct PngOutput {
  std::vector<uint8_t>* Bytes;
  char Message[160];
};

// libpng does not allow an error handler to return, so this one jumps back to the setjmp in
// WriteImage. Messages over 159 characters are cut.
void OnError(png_structp Png, png_const_charp Message) {
  auto* Out = static_cast<PngOutput*>(png_get_error_ptr(Png));
  std::snprintf(Out->Message, sizeof Out->Message, "%s", Message);
  png_longjmp(Png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp Png, png_bytep Data, size_t Length) {
  auto* Out = static_cast<PngOutput*>(png_get_io_ptr(Png));
  bool Stored = true;
  try {
    Out->Bytes->insert(Out->Bytes->end(), Data, Data + Length);
  } catch (const std::bad_alloc&) {
    Stored = false;
  }
  // Raised outside the handler because png_error jumps away, and a jump out of a catch block would
  // skip the end of the exception. The exception itself must not travel through libpng's C frames.
  if (!Stored) png_error(Png, "out of memory");
}

void OnFlush(png_structp) {}

bool WriteImage(png_structp Png, png_infop Info, PngOutput* Out, const EditorPicture& Picture, png_bytepp Rows) {
  if (setjmp(png_jmpbuf(Png))) return false;
  png_set_write_fn(Png, Out, OnWrite, OnFlush);
  png_set_IHDR(Png, Info, static_cast<png_uint_32>(Picture.Width), static_cast<png_uint_32>(Picture.Height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(Png, Info);
  // The pixels lie blue first in memory, while PNG stores red first; libpng swaps them as it
  // writes.
  png_set_bgr(Png);
  png_write_image(Png, Rows);
  png_write_end(Png, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const EditorPicture& Picture) {
  const size_t Stride = static_cast<size_t>(Picture.Width) * 3;
  // Rows carry no padding: a 2 x 3 picture needs exactly 18 bytes. A negative size wraps to a huge
  // number here, but the sign tests below reject it.
  const bool Fits = Picture.Pixels.size() == Stride * static_cast<size_t>(Picture.Height);
  if (Picture.Width <= 0 || Picture.Height <= 0 || !Fits)
    throw std::invalid_argument("a picture of " + std::to_string(Picture.Width) + " x " +
                                std::to_string(Picture.Height) + " pixels needs 3 bytes a pixel");
  // The file's first row is the picture's top row, the last in memory.
  std::vector<png_bytep> Rows(static_cast<size_t>(Picture.Height));
  // With 3 rows of 6 bytes, Rows[0] points at byte 12 and Rows[2] at byte 0.
  for (size_t Y = 0; Y < Rows.size(); ++Y)
    Rows[Y] = const_cast<png_bytep>(Picture.Pixels.data() + (Rows.size() - 1 - Y) * Stride);
  std::vector<uint8_t> Bytes;
  // The preset message serves failures that never reach OnError, such as a null info structure.
  PngOutput Out = {&Bytes, "out of memory"};
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &Out, OnError, OnWarning);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  const bool Written = Info && WriteImage(Png, Info, &Out, Picture, Rows.data());
  png_destroy_write_struct(&Png, &Info);
  if (!Written) throw std::runtime_error(std::string("cannot encode the picture as PNG: ") + Out.Message);
  return Bytes;
}

}  // namespace host
