/*
 * Turns the text a user gives for a parameter into an index and a value the plugin accepts. The
 * constructor asks the plugin once for names and limits, and later lookups use that copy alone.
 * ParseAssignment splits the text, has Find resolve the name and then ParseValue check the number
 * against that parameter's range. Bad input ends in an InputError that says what was expected.
 */
#include "Parameters.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "HostError.h"

namespace host {

namespace {

constexpr int32_t ScaledFlag = 0x20;
constexpr int32_t ScaledFull = 65536;

std::string Lower(std::string Text) {
  // Takes unsigned char because std::tolower is undefined for negative values other than EOF.
  std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return std::tolower(C); });
  return Text;
}

std::string Trim(const std::string& Text) {
  const auto First = Text.find_first_not_of(" \t");
  if (First == std::string::npos) return {};
  return Text.substr(First, Text.find_last_not_of(" \t") - First + 1);
}

bool ParseInteger(const std::string& Text, int32_t& Value) {
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value);
  // The whole text must be the number: "12x" stops before End, and a value too large for int32_t
  // sets Error.
  return Error == std::errc() && Ptr == End && !Text.empty();
}

}  // namespace

// Drops two characters for each leading caret, so "^a^bGain" becomes "Gain". A lone "^" at the end
// stays, having no second character.
std::string StripFormatCodes(const std::string& Name) {
  size_t At = 0;
  while (At + 1 < Name.size() && Name[At] == '^') At += 2;
  return Name.substr(At);
}

ParameterTable::ParameterTable(PluginInstance& Plugin) {
  for (int32_t i = 0; i < Plugin.Info()->ParamCount; ++i)
    Parameters.push_back({StripFormatCodes(Plugin.QueryName(0, i)), Plugin.AccessParameter(i, 0, ScaledFlag),
                          Plugin.AccessParameter(i, ScaledFull, ScaledFlag)});
}

int32_t ParameterTable::Find(const std::string& NameOrIndex) const {
  const std::string Wanted = Lower(Trim(NameOrIndex));
  int32_t Index;
  // An index wins over a name, so a parameter called "3" is found by name only if the table has no
  // index 3.
  if (ParseInteger(Wanted, Index) && Index >= 0 && Index < static_cast<int32_t>(Parameters.size())) return Index;
  for (size_t i = 0; i < Parameters.size(); ++i)
    if (Lower(Parameters[i].Name) == Wanted) return static_cast<int32_t>(i);
  std::string Choices;
  for (size_t i = 0; i < Parameters.size(); ++i)
    Choices += (i ? ", " : "") + std::to_string(i) + " \"" + Parameters[i].Name + "\"";
  throw InputError("unknown parameter \"" + Trim(NameOrIndex) + "\"; choose one of: " + Choices);
}

int32_t ParameterTable::ParseValue(int32_t Index, const std::string& Text) const {
  // Index is not checked here; it must come from Find or otherwise lie within the table.
  const ParameterInfo& P = Parameters[Index];
  int32_t Value;
  if (!ParseInteger(Trim(Text), Value) || Value < P.Min || Value > P.Max)
    throw InputError("value \"" + Trim(Text) + "\" is not valid for \"" + P.Name + "\"; choose a whole number from " +
                     std::to_string(P.Min) + " to " + std::to_string(P.Max));
  return Value;
}

std::pair<int32_t, int32_t> ParseAssignment(const ParameterTable& Table, const std::string& Assignment) {
  // Splits at the last "=", so a name may contain one: "A=B=5" sets "A=B" to 5.
  const auto Equals = Assignment.rfind('=');
  if (Equals == std::string::npos) throw InputError("--set expects NAME=VALUE, got \"" + Assignment + "\"");
  const int32_t Index = Table.Find(Assignment.substr(0, Equals));
  return {Index, Table.ParseValue(Index, Assignment.substr(Equals + 1))};
}

}  // namespace host

