#include "Controls.h"

std::u16string GetLongHint(std::u16string_view Hint) {
  const auto Bar = Hint.find(u'|');
  return std::u16string(Bar == std::u16string_view::npos ? Hint : Hint.substr(Bar + 1));
}
