#pragma once
// A PNG file that the host wrote, read back for comparison.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace host::fixture {

// The PNG's pixels as opaque B, G, R, A words, top row first, or nothing.
inline std::vector<uint32_t> ReadPicture(const std::filesystem::path& File, int& Width, int& Height) {
  png_image Image = {};
  Image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> Pixels;
  if (!png_image_begin_read_from_file(&Image, File.string().c_str())) return Pixels;
  Image.format = PNG_FORMAT_BGRA;
  Width = static_cast<int>(Image.width);
  Height = static_cast<int>(Image.height);
  Pixels.resize(static_cast<size_t>(Width) * Height);
  if (!png_image_finish_read(&Image, nullptr, Pixels.data(), 0, nullptr)) Pixels.clear();
  return Pixels;
}

}  // namespace host::fixture
