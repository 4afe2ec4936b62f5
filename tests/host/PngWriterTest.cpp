// Editor pictures as PNG files: read back with libpng, every pixel in its place and the top row first.
#include <gtest/gtest.h>
#include <png.h>

#include <stdexcept>

#include "PngWriter.h"

namespace {

using host::EditorPicture;

// Decodes PNG bytes to RGB rows, top row first; also tells whether the file is 8-bit RGB without alpha.
struct Decoded {
  uint32_t Width = 0, Height = 0;
  bool Rgb24 = false;
  std::vector<uint8_t> Rgb;
};

Decoded Decode(const std::vector<uint8_t>& Bytes) {
  png_image Image = {};
  Image.version = PNG_IMAGE_VERSION;
  Decoded Result;
  if (!png_image_begin_read_from_memory(&Image, Bytes.data(), Bytes.size())) return Result;
  Result.Rgb24 = Image.format == PNG_FORMAT_RGB;
  Image.format = PNG_FORMAT_RGB;
  Result.Width = Image.width;
  Result.Height = Image.height;
  Result.Rgb.resize(PNG_IMAGE_SIZE(Image));
  if (!png_image_finish_read(&Image, nullptr, Result.Rgb.data(), 0, nullptr)) Result.Rgb.clear();
  return Result;
}

// Blue, green, red bytes as the plugin lays them out, rows bottom first: row 0 in memory is the bottom.
EditorPicture Picture(int32_t Width, int32_t Height) {
  EditorPicture P{Width, Height, {}};
  for (int32_t MemoryRow = 0; MemoryRow < Height; ++MemoryRow)
    for (int32_t X = 0; X < Width; ++X) {
      const int32_t Top = Height - 1 - MemoryRow;  // the row as seen, counted from the top
      P.Pixels.push_back(static_cast<uint8_t>(200 + X));    // blue
      P.Pixels.push_back(static_cast<uint8_t>(100 + Top));  // green
      P.Pixels.push_back(static_cast<uint8_t>(X * 16 + Top));  // red
    }
  return P;
}

TEST(PngWriterTest, PictureReadsBackTopRowFirstInRgbOrder) {
  const std::pair<int32_t, int32_t> Sizes[] = {{1, 1}, {3, 2}, {5, 7}, {333, 4}};
  for (const auto& [Width, Height] : Sizes) {
    SCOPED_TRACE(std::to_string(Width) + " x " + std::to_string(Height));
    const Decoded D = Decode(host::EncodePng(Picture(Width, Height)));
    ASSERT_EQ(D.Width, static_cast<uint32_t>(Width));
    ASSERT_EQ(D.Height, static_cast<uint32_t>(Height));
    EXPECT_TRUE(D.Rgb24) << "an 8-bit RGB file without alpha";
    ASSERT_EQ(D.Rgb.size(), static_cast<size_t>(Width) * Height * 3);
    for (int32_t Top = 0; Top < Height; ++Top)
      for (int32_t X = 0; X < Width; ++X) {
        const uint8_t* Pixel = &D.Rgb[(static_cast<size_t>(Top) * Width + X) * 3];
        ASSERT_EQ(Pixel[0], static_cast<uint8_t>(X * 16 + Top)) << "red at " << X << ", " << Top;
        ASSERT_EQ(Pixel[1], static_cast<uint8_t>(100 + Top)) << "green at " << X << ", " << Top;
        ASSERT_EQ(Pixel[2], static_cast<uint8_t>(200 + X)) << "blue at " << X << ", " << Top;
      }
  }
}

TEST(PngWriterTest, PixelsThatDoNotFitTheSizeAreRefused) {
  EditorPicture Short = Picture(4, 3);
  Short.Pixels.pop_back();
  const EditorPicture Cases[] = {Short, {0, 3, {}}, {4, 0, {}}, {-1, -1, {0, 0, 0}}};
  for (const EditorPicture& P : Cases) EXPECT_THROW(host::EncodePng(P), std::invalid_argument);
}

}  // namespace
