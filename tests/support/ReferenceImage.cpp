/*
 * Compares a drawn picture with a stored PNG, channel by channel. The pixels are first converted
 * to the straight RGBA that PNG files hold, then either written as the new reference or checked
 * against the old one. On a mismatch the actual picture is saved in the temporary folder and the
 * failure message names it.
 */
#include "ReferenceImage.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace testing_support {
namespace {

struct TImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;
};

// Takes rows of premultiplied BGRA, Stride bytes apart, and returns tightly packed RGBA.
TImage ToStraightRgba(const uint8_t* Pixels, int Width, int Height, int Stride) {
  TImage Image{Width, Height, std::vector<uint8_t>(static_cast<size_t>(Width) * Height * 4)};
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      const uint8_t* P = Pixels + static_cast<ptrdiff_t>(Y) * Stride + X * 4;
      uint8_t* Q = &Image.Rgba[(static_cast<size_t>(Y) * Width + X) * 4];
      const int A = P[3];
      // Index 2 - C swaps blue and red. Dividing by alpha undoes the premultiplication: 64 at
      // alpha 128 becomes 127. Alpha 0 would divide by zero, so it gives black, and a colour above
      // its alpha is capped at 255.
      for (int C = 0; C < 3; ++C) Q[C] = A == 0 ? 0 : static_cast<uint8_t>(std::min(255, P[2 - C] * 255 / A));
      Q[3] = static_cast<uint8_t>(A);
    }
  return Image;
}

bool ReadPng(const std::string& Path, TImage& Image) {
  png_image Png{};
  Png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&Png, Path.c_str())) return false;
  // Set between the two read calls: libpng then converts any file to four channels, and
  // PNG_IMAGE_SIZE depends on this format.
  Png.format = PNG_FORMAT_RGBA;
  Image.Width = static_cast<int>(Png.width);
  Image.Height = static_cast<int>(Png.height);
  Image.Rgba.resize(PNG_IMAGE_SIZE(Png));
  const bool Done = png_image_finish_read(&Png, nullptr, Image.Rgba.data(), 0, nullptr) != 0;
  png_image_free(&Png);
  return Done;
}

bool WritePng(const std::string& Path, const TImage& Image) {
  png_image Png{};
  Png.version = PNG_IMAGE_VERSION;
  Png.width = static_cast<png_uint_32>(Image.Width);
  Png.height = static_cast<png_uint_32>(Image.Height);
  Png.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&Png, Path.c_str(), 0, Image.Rgba.data(), 0, nullptr) != 0;
}

}  // namespace

::testing::AssertionResult MatchesReference(const std::string& Name, const uint8_t* Pixels, int Width, int Height,
                                            int Stride, int Tolerance) {
  const TImage Actual = ToStraightRgba(Pixels, Width, Height, Stride);
  const std::string Path = std::string(TROVANELLA_REFERENCES_DIR) + Name + ".png";
  const char* Update = std::getenv("TROVANELLA_UPDATE_REFERENCES");
  // Only the exact value 1 rewrites the reference; the test then succeeds without comparing
  // anything.
  if (Update && std::string(Update) == "1") {
    std::filesystem::create_directories(TROVANELLA_REFERENCES_DIR);
    if (!WritePng(Path, Actual)) return ::testing::AssertionFailure() << "cannot write " << Path;
    return ::testing::AssertionSuccess();
  }
  TImage Expected;
  if (!ReadPng(Path, Expected)) return ::testing::AssertionFailure() << "no reference image " << Path;
  const std::string Saved = (std::filesystem::temp_directory_path() / (Name + ".actual.png")).string();
  if (Expected.Width != Width || Expected.Height != Height) {
    WritePng(Saved, Actual);
    return ::testing::AssertionFailure() << Name << ": size " << Width << "x" << Height << ", reference "
                                         << Expected.Width << "x" << Expected.Height << "; actual in " << Saved;
  }
  // The sizes are equal here, so both buffers have the same length. A difference equal to
  // Tolerance still passes.
  for (size_t I = 0; I < Actual.Rgba.size(); ++I)
    if (std::abs(Actual.Rgba[I] - Expected.Rgba[I]) > Tolerance) {
      WritePng(Saved, Actual);
      // Four bytes make a pixel: at Width 10, byte 47 is channel 3 of pixel 11, reported as (1,
      // 1).
      const size_t Pixel = I / 4;
      return ::testing::AssertionFailure() << Name << ": pixel (" << Pixel % Width << ", " << Pixel / Width
                                           << ") channel " << I % 4 << " is " << int(Actual.Rgba[I]) << ", reference "
                                           << int(Expected.Rgba[I]) << "; actual in " << Saved;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
