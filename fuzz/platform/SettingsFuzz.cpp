// Feeds arbitrary bytes to the settings-file parser as if they were the file. Whatever comes in,
// the parser must not crash, and it either gives a whole store or an empty one with a reason;
// the UTF-8 conversions it leans on must round-trip well-formed text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Registry.h"
#include "SettingsParser.h"
#include "Unicode.h"

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace sys;
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);

  settings::Tree Tree;
  settings::ParseError Error;
  if (settings::Parse(Bytes, Tree, Error)) {
    for (const auto& [Where, Key] : Tree) {
      Check(Where.first == settings::RootCurrentUser || Where.first == settings::RootLocalMachine);
      Check(settings::NormalizePath(Where.second) == Where.second);
      for (const settings::Value& V : Key.Values) {
        Check(V.Folded == settings::FoldCase(V.Name));
        Check(V.Type != REG_DWORD || V.Data.size() == 4);
      }
    }
  } else {
    Check(!Error.Problem.empty());
    Check(Tree.size() == 2);
    for (const auto& [Where, Key] : Tree) Check(Where.second.empty() && Key.Values.empty());
  }

  const std::u16string Wide = Utf8ToUtf16(Bytes);
  const std::string Back = Utf16ToUtf8(Wide);
  Check(IsValidUtf8(Back));
  if (IsValidUtf8(Bytes)) Check(Back == Bytes);
  return 0;
}
