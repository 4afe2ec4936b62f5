#pragma once
// What a writer to a C stream wrote, read back: a temporary file stands in for standard output (a
// memory stream would do, but not every C library has one).
#include <cstdio>
#include <string>

namespace testing_support {

class WrittenText {
 public:
  WrittenText();
  ~WrittenText();
  WrittenText(const WrittenText&) = delete;
  WrittenText& operator=(const WrittenText&) = delete;

  std::FILE* File() { return Stream; }
  // Everything written so far; writing goes on at the end.
  std::string Text() const;

 private:
  std::FILE* Stream;
};

}  // namespace testing_support
