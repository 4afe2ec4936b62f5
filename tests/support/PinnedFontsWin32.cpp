// On Windows the installed fonts are the platform's list under HKEY_LOCAL_MACHINE, and Wine fills it with
// the machine's fonts. This process sees that root replaced by a volatile key of the user's whose list
// names the test faces alone, as fontconfig lists them on Linux with the build's configuration (DejaVu
// Sans, also given for Arial and Tahoma). The platform's fonts folder stays the framework's first folder:
// it must hold no faces, as in a fresh Wine prefix, or the aliases' files would be taken from there.
#include <windows.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "InstalledFonts.h"
#include "PinnedFonts.h"
#include "Registry.h"
#include "Unicode.h"

namespace testing_support {
namespace {

// The full name and file of each test face, in the order fontconfig gives them: the faces, then the
// substitutes for the two faces that forms name.
std::vector<std::pair<std::u16string, std::string>> PinnedFaces() {
  std::vector<std::pair<std::u16string, std::string>> Faces = {{u"DejaVu Sans", "DejaVuSans.ttf"},
                                                               {u"DejaVu Sans Bold", "DejaVuSans-Bold.ttf"}};
  for (const char16_t* Family : {u"Arial", u"Tahoma"})
    for (int Style = 0; Style < 4; ++Style) {
      const bool Bold = Style & 1, Italic = Style & 2;
      Faces.emplace_back(std::u16string(Family) + (Bold ? u" Bold" : u"") + (Italic ? u" Italic" : u""),
                         Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    }
  return Faces;
}

const wchar_t* Wide(const std::u16string& Text) { return reinterpret_cast<const wchar_t*>(Text.c_str()); }

// A key that lives no longer than the Wine session (or the Windows session); null when it cannot be made.
HKEY CreateVolatileKey(HKEY Parent, const std::u16string& Path) {
  HKEY Key = nullptr;
  if (::RegCreateKeyExW(Parent, Wide(Path), 0, nullptr, REG_OPTION_VOLATILE, sys::KEY_ALL_ACCESS, nullptr, &Key,
                        nullptr) != sys::ERROR_SUCCESS)
    return nullptr;
  return Key;
}

// A key of this process's own, so that test programs running at once do not share one.
HKEY CreateMachineStandIn() {
  const std::u16string Path = u"Software\\Trovanella\\Tests\\PinnedMachine\\" +
                              sys::Utf8ToUtf16(std::to_string(::GetCurrentProcessId()));
  ::RegDeleteTreeW(sys::HKEY_CURRENT_USER, Wide(Path));
  return CreateVolatileKey(sys::HKEY_CURRENT_USER, Path);
}

bool WriteFaces(HKEY Machine) {
  const HKEY Fonts = CreateVolatileKey(Machine, sys::InstalledFontsKey);
  if (!Fonts) return false;
  bool Written = true;
  for (const auto& [Name, File] : PinnedFaces()) {
    const std::u16string Value = Name + u" (TrueType)";
    const std::u16string Data = sys::Utf8ToUtf16(TROVANELLA_TEST_FONTS_DIR + File);
    Written &= ::RegSetValueExW(Fonts, Wide(Value), 0, sys::REG_SZ, reinterpret_cast<const BYTE*>(Data.c_str()),
                                static_cast<DWORD>((Data.size() + 1) * sizeof(char16_t))) == sys::ERROR_SUCCESS;
  }
  ::RegCloseKey(Fonts);
  return Written;
}

// The first face file in Folder, or empty.
std::string FaceIn(const std::u16string& Folder) {
  std::error_code Error;
  for (const auto& Entry : std::filesystem::directory_iterator(std::filesystem::path(Wide(Folder)), Error)) {
    std::string Ext = Entry.path().extension().string();
    for (char& C : Ext) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Ext == ".ttf" || Ext == ".ttc" || Ext == ".otf" || Ext == ".fon") return Entry.path().filename().string();
  }
  return {};
}

}  // namespace

::testing::AssertionResult UsePinnedFonts() {
  const HKEY Machine = CreateMachineStandIn();
  if (!Machine || !WriteFaces(Machine))
    return ::testing::AssertionFailure() << "the list of test faces could not be written to the user's settings";
  const LONG Result = ::RegOverridePredefKey(sys::HKEY_LOCAL_MACHINE, Machine);
  ::RegCloseKey(Machine);
  if (Result != sys::ERROR_SUCCESS)
    return ::testing::AssertionFailure() << "the platform's list of installed fonts could not be replaced (" << Result
                                         << ")";
  const std::string Face = FaceIn(sys::GetSystemFontsFolder());
  if (!Face.empty())
    return ::testing::AssertionFailure() << "the platform's fonts folder " << PinnedFontsFolder() << " holds " << Face
                                         << ": pictures of text would depend on it (run the tests in a prefix of their "
                                         << "own: scripts/wine-session.sh)";
  return ::testing::AssertionSuccess();
}

std::string PinnedFontsFolder() { return sys::Utf16ToUtf8(sys::GetSystemFontsFolder()); }

}  // namespace testing_support
