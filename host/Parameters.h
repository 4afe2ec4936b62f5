#pragma once
// The plugin's parameters as the host learns them through the contract: names from QueryName (without
// the leading "^" formatting codes), ranges from AccessParameter with the 0..65536 scaling alone.
#include <string>
#include <vector>

#include "PluginInstance.h"

namespace host {

// AccessParameter's flags for a set that the editor's control follows.
constexpr int32_t SetAndUpdate = 0x11;

struct ParameterInfo {
  std::string Name;
  int32_t Min;
  int32_t Max;
};

class ParameterTable {
 public:
  explicit ParameterTable(PluginInstance& Plugin);
  explicit ParameterTable(std::vector<ParameterInfo> Parameters) : Parameters(std::move(Parameters)) {}

  const std::vector<ParameterInfo>& All() const { return Parameters; }

  // The index of a parameter given by its index or its name (any letter case); throws InputError
  // listing the valid choices.
  int32_t Find(const std::string& NameOrIndex) const;
  // A value for parameter Index in its range; throws InputError naming the range.
  int32_t ParseValue(int32_t Index, const std::string& Text) const;

 private:
  std::vector<ParameterInfo> Parameters;
};

// "NAME=VALUE" of a --set option, resolved against the table: (index, value).
std::pair<int32_t, int32_t> ParseAssignment(const ParameterTable& Table, const std::string& Assignment);

// The name without the leading "^x" formatting codes.
std::string StripFormatCodes(const std::string& Name);

}  // namespace host
