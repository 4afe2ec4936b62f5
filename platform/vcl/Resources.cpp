/*
 * Maps resource names to texts in one process-wide table, passing names through IdentKey both when
 * storing and when searching.
 */
#include "Resources.h"

#include <map>

#include "TypeInfo.h"

namespace {

// Built on first call, so static initialisers of other units can register whatever the start-up
// order.
std::map<std::u16string, std::u16string>& Table() {
  static std::map<std::u16string, std::u16string> Resources;
  return Resources;
}

}  // namespace

void RegisterResource(const std::u16string& Name, std::u16string Text) { Table()[IdentKey(Name)] = std::move(Text); }

const std::u16string* FindResource(const std::u16string& Name) {
  auto Found = Table().find(IdentKey(Name));
  return Found == Table().end() ? nullptr : &Found->second;
}
