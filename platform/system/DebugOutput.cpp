/*
 * Writes debug text and message boxes as UTF-8 lines to standard error and records them through
 * RecordDebugLine. MessageBox shows no dialog and answers IDOK at once.
 */
#include "DebugOutput.h"

#include <unistd.h>

#include <utility>

#include "DebugCapture.h"
#include "Unicode.h"

namespace sys {

namespace {

// One write per line, so that lines from several threads do not mix.
void Emit(const std::u16string& Line) {
  const std::string Text = "trovanella: " + Utf16ToUtf8(Line) + "\n";
  size_t Done = 0;
  while (Done < Text.size()) {
    // write may accept only part of the text, so the loop goes on from there; an error drops the
    // rest.
    const ssize_t Wrote = ::write(STDERR_FILENO, Text.data() + Done, Text.size() - Done);
    if (Wrote <= 0) break;
    Done += static_cast<size_t>(Wrote);
  }
}

}  // namespace

void OutputDebugString(const char16_t* Text) {
  std::u16string Line = Text ? Text : u"";
  // The order matters: taking off the newline first exposes the carriage return of a "\r\n"
  // ending. Only one line ending is removed.
  if (!Line.empty() && Line.back() == u'\n') Line.pop_back();
  if (!Line.empty() && Line.back() == u'\r') Line.pop_back();
  Emit(u"[debug] " + Line);
  detail::RecordDebugLine(std::move(Line));
}

int MessageBox(HWND /*Owner*/, const char16_t* Text, const char16_t* Caption, UINT /*Type*/) {
  std::u16string Line = u"[message box] " + std::u16string(Caption ? Caption : u"Error") + u": " + (Text ? Text : u"");
  Emit(Line);
  detail::RecordDebugLine(std::move(Line));
  return IDOK;
}

}  // namespace sys
