/*
 * Builds the fonts folder's path from the Windows folder at each call, keeping no state.
 */
#include "InstalledFonts.h"

namespace sys {

std::u16string GetSystemFontsFolder() {
  wchar_t Folder[MAX_PATH];
  const UINT Length = ::GetWindowsDirectoryW(Folder, MAX_PATH);
  // A Length of MAX_PATH or more is the size needed, with no usable path in Folder.
  if (Length == 0 || Length >= MAX_PATH) return {};
  std::u16string Path(reinterpret_cast<const char16_t*>(Folder), Length);
  if (Path.back() != u'\\') Path += u'\\';
  return Path + u"Fonts\\";
}

}  // namespace sys
