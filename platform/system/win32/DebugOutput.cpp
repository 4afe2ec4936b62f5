/*
 * Sends text to the platform and also offers it to the shared recorder. Debug output takes both
 * ways, while a message box appears only if the recorder turns the line down.
 */
#include "DebugOutput.h"

#include <utility>

#include "DebugCapture.h"

namespace sys {

void OutputDebugString(const char16_t* Text) {
  ::OutputDebugStringW(Wide(Text ? Text : u""));
  std::u16string Line = Text ? Text : u"";
  // Strips one line ending at most: "a\r\n" is recorded as "a", and "a\n\n" keeps its first
  // newline.
  if (!Line.empty() && Line.back() == u'\n') Line.pop_back();
  if (!Line.empty() && Line.back() == u'\r') Line.pop_back();
  detail::RecordDebugLine(std::move(Line));
}

int MessageBox(HWND Owner, const char16_t* Text, const char16_t* Caption, UINT Type) {
  const char16_t* Shown = Caption ? Caption : u"Error";
  if (detail::RecordDebugLine(u"[message box] " + std::u16string(Shown) + u": " + (Text ? Text : u""))) return IDOK;
  return ::MessageBoxW(Owner, Wide(Text ? Text : u""), Wide(Shown), Type);
}

}  // namespace sys
