/*
 * Writer and reader share one temporary file and its single position; closing it deletes it.
 */
#include "WrittenText.h"

#include <stdexcept>

namespace testing_support {

WrittenText::WrittenText() : Stream(std::tmpfile()) {
  if (!Stream) throw std::runtime_error("no temporary file for the written text");
}

WrittenText::~WrittenText() { std::fclose(Stream); }

std::string WrittenText::Text() const {
  // C requires a flush or reposition between writing and reading one stream.
  std::fflush(Stream);
  std::rewind(Stream);
  std::string Text;
  char Buffer[512];
  while (const size_t n = std::fread(Buffer, 1, sizeof Buffer, Stream)) Text.append(Buffer, n);
  // Leaves the shared position where later writes append.
  std::fseek(Stream, 0, SEEK_END);
  return Text;
}

}  // namespace testing_support
