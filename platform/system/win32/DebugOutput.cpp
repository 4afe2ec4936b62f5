#include "DebugOutput.h"

#include <mutex>
#include <utility>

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

// Records the line when the capture is on; false when it is off.
bool Record(std::u16string Line) {
  Capture& C = TheCapture();
  std::lock_guard<std::mutex> Guard(C.Lock);
  if (C.On) C.Lines.push_back(std::move(Line));
  return C.On;
}

}  // namespace

void OutputDebugString(const char16_t* Text) {
  ::OutputDebugStringW(Wide(Text ? Text : u""));
  std::u16string Line = Text ? Text : u"";
  if (!Line.empty() && Line.back() == u'\n') Line.pop_back();
  if (!Line.empty() && Line.back() == u'\r') Line.pop_back();
  Record(std::move(Line));
}

int MessageBox(HWND Owner, const char16_t* Text, const char16_t* Caption, UINT Type) {
  const char16_t* Shown = Caption ? Caption : u"Error";
  if (Record(u"[message box] " + std::u16string(Shown) + u": " + (Text ? Text : u""))) return IDOK;
  return ::MessageBoxW(Owner, Wide(Text ? Text : u""), Wide(Shown), Type);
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
