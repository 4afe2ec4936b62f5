#pragma once
// Editor pictures as PNG files: 8-bit RGB (24-bit pixels), the top row first, written with libpng.
#include <cstdint>
#include <vector>

#include "EditorPicture.h"

namespace host {

// The PNG file's bytes. Throws std::invalid_argument for a picture whose pixels do not match its size,
// std::runtime_error when libpng fails.
std::vector<uint8_t> EncodePng(const EditorPicture& Picture);

}  // namespace host
