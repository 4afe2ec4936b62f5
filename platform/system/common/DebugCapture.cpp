/*
 * Keeps one process-wide list of text lines and an on/off flag, both guarded by one mutex. Lines
 * are kept only while the flag is on. Taking the lines empties the list but leaves the flag alone.
 */
#include "DebugCapture.h"

#include <mutex>
#include <utility>
#include <vector>

#include "DebugOutput.h"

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

}  // namespace

bool detail::RecordDebugLine(std::u16string Line) {
  Capture& C = TheCapture();
  std::lock_guard<std::mutex> Guard(C.Lock);
  if (C.On) C.Lines.push_back(std::move(Line));
  // Read under the same lock as the push, so true means that this very line was stored.
  return C.On;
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
