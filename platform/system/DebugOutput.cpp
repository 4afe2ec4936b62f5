#include "DebugOutput.h"

#include <unistd.h>

#include <mutex>
#include <utility>

#include "Unicode.h"

namespace sys {

namespace {

struct Capture {
  std::mutex Lock;
  bool On = false;
  std::vector<std::u16string> Lines;
};

Capture& TheCapture() {
  static auto* C = new Capture;  // never destroyed: output may come during exit
  return *C;
}

// One write per line, so that lines from several threads do not mix.
void Emit(const std::u16string& Line) {
  const std::string Text = "trovanella: " + Utf16ToUtf8(Line) + "\n";
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t Wrote = ::write(STDERR_FILENO, Text.data() + Done, Text.size() - Done);
    if (Wrote <= 0) break;
    Done += static_cast<size_t>(Wrote);
  }
}

void Record(std::u16string Line) {
  Capture& C = TheCapture();
  std::lock_guard<std::mutex> Guard(C.Lock);
  if (C.On) C.Lines.push_back(std::move(Line));
}

}  // namespace

void OutputDebugString(const char16_t* Text) {
  std::u16string Line = Text ? Text : u"";
  if (!Line.empty() && Line.back() == u'\n') Line.pop_back();
  if (!Line.empty() && Line.back() == u'\r') Line.pop_back();
  Emit(u"[debug] " + Line);
  Record(std::move(Line));
}

int MessageBox(HWND /*Owner*/, const char16_t* Text, const char16_t* Caption, UINT /*Type*/) {
  std::u16string Line = u"[message box] " + std::u16string(Caption ? Caption : u"Error") + u": " + (Text ? Text : u"");
  Emit(Line);
  Record(std::move(Line));
  return IDOK;
}

void CaptureDebugOutput(bool On) {
  Capture& C = TheCapture();
  std::lock_guard<std::mutex> Guard(C.Lock);
  C.On = On;
  if (!On) C.Lines.clear();
}

std::vector<std::u16string> TakeDebugOutput() {
  Capture& C = TheCapture();
  std::lock_guard<std::mutex> Guard(C.Lock);
  return std::exchange(C.Lines, {});
}

}  // namespace sys
