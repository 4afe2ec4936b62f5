#pragma once
// Errors the host reports to its user. Bad input (files, arguments) exits with status 2.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "NativeFiles.h"

namespace host {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The refusal of a folder named as a file to read, or empty when Path names none. Some platforms open a
// folder for reading and others do not: asking first refuses it alike on all.
inline std::string FolderAsFile(const std::string& Path) {
  std::error_code Unknown;
  if (!std::filesystem::is_directory(portable::NativePath(Path), Unknown)) return {};
  return "cannot read " + Path + ": " + std::strerror(EISDIR);
}

}  // namespace host
