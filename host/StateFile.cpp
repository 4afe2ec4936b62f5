/*
 * Moves a PluginState between three forms: packed bytes, the struct in memory and an editable
 * text. The bytes are little-endian and hold the version, the parameters, then for each key a
 * target count followed by its 16-bit targets. The number of parameters is not stored, so
 * DecodeState has to be told it. ParseStateText lays the lines of a text over a copy of given
 * defaults, while FormatStateText writes out all parameters and keys. Problems found here in
 * either kind of input are thrown as InputError.
 */
#include "StateFile.h"

#include <algorithm>
#include <sstream>

#include "HostError.h"

namespace host {

namespace {

constexpr int32_t Version = 2;
constexpr int MinTarget = -12;
constexpr int MaxTarget = 23;

// Low byte first, whatever the machine's own order. The shift works on the unsigned value, so -2
// goes out as FE FF FF FF.
void PutInt32(std::vector<uint8_t>& Out, int32_t V) {
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * i)));
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> Bytes) : Bytes(Bytes) {}
  int32_t Int32(const char* What) {
    Need(4, What);
    uint32_t V = 0;
    for (int i = 0; i < 4; ++i) V |= static_cast<uint32_t>(Bytes[At + i]) << (8 * i);
    At += 4;
    return static_cast<int32_t>(V);
  }
  int16_t Int16(const char* What) {
    Need(2, What);
    // The bytes are joined as an int and the cast brings the sign back: F4 FF becomes 0xFFF4,
    // which is -12.
    const auto V = static_cast<int16_t>(Bytes[At] | (Bytes[At + 1] << 8));
    At += 2;
    return V;
  }
  size_t Offset() const { return At; }
  size_t Left() const { return Bytes.size() - At; }

 private:
  // Throws before At moves, so the message gives the offset where the incomplete value starts. At
  // never passes the end, hence Left() cannot wrap around.
  void Need(size_t Count, const char* What) {
    if (Left() < Count)
      throw InputError(std::string("the state ends inside ") + What + " at byte " + std::to_string(At));
  }
  // Only a view: the caller's bytes must outlive the Reader.
  std::span<const uint8_t> Bytes;
  size_t At = 0;
};

std::string Trim(const std::string& Text) {
  const auto First = Text.find_first_not_of(" \t\r");
  if (First == std::string::npos) return {};
  return Text.substr(First, Text.find_last_not_of(" \t\r") - First + 1);
}

[[noreturn]] void LineError(int Line, const std::string& What) {
  throw InputError("line " + std::to_string(Line) + ": " + What);
}

std::vector<int16_t> ParseTargets(const std::string& Text, int Line) {
  std::vector<int16_t> Targets;
  std::istringstream In(Text);
  std::string Word;
  while (In >> Word) {
    size_t Used = 0;
    int T = 0;
    try {
      T = std::stoi(Word, &Used);
    } catch (const std::exception&) {
      // stoi throws when there are no digits or the number overflows an int. Word is never empty
      // here, so zero makes the length check below refuse it, just as "4x" fails with 1 of 2
      // characters used.
      Used = 0;
    }
    if (Used != Word.size() || T < MinTarget || T > MaxTarget)
      LineError(Line, "target \"" + Word + "\" is not a whole number from -12 to 23");
    // Compared as numbers, so "4" and "+4" count as the same target.
    if (std::find(Targets.begin(), Targets.end(), T) != Targets.end())
      LineError(Line, "target " + Word + " is given twice");
    Targets.push_back(static_cast<int16_t>(T));
  }
  return Targets;
}

int ParseKey(const std::string& Text, int Line) {
  size_t Used = 0;
  // Stays -1 when stoi throws. An empty Text has length 0, equal to Used, and is refused only by
  // this negative value.
  int Key = -1;
  try {
    Key = std::stoi(Text, &Used);
  } catch (const std::exception&) {
    Used = 0;
  }
  if (Used != Text.size() || Key < 0 || Key >= StateKeys) LineError(Line, "key \"" + Text + "\" is not 0 to 11");
  return Key;
}

}  // namespace

std::vector<uint8_t> EncodeState(const PluginState& State) {
  std::vector<uint8_t> Out;
  PutInt32(Out, Version);
  for (int32_t V : State.Params) PutInt32(Out, V);
  for (const auto& Targets : State.Targets) {
    PutInt32(Out, static_cast<int32_t>(Targets.size()));
    for (int16_t T : Targets) {
      Out.push_back(static_cast<uint8_t>(T));
      Out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(T) >> 8));
    }
  }
  return Out;
}

PluginState DecodeState(std::span<const uint8_t> Bytes, size_t ParamCount) {
  Reader In(Bytes);
  const int32_t Found = In.Int32("the version");
  if (Found != Version)
    throw InputError("the state has version " + std::to_string(Found) + "; this host reads version 2");
  PluginState State;
  for (size_t i = 0; i < ParamCount; ++i) State.Params.push_back(In.Int32("the parameters"));
  for (auto& Targets : State.Targets) {
    // Taken before the count is read, so that the error points at the count itself.
    const size_t At = In.Offset();
    const int32_t n = In.Int32("a key's target count");
    // Each target takes two bytes, so a count beyond half of what is left is refused before the
    // list grows: with 5 bytes left, 2 targets fit and 3 do not.
    if (n < 0 || static_cast<size_t>(n) > In.Left() / 2)
      throw InputError("a key's target count " + std::to_string(n) + " at byte " + std::to_string(At) +
                       " does not fit the state");
    for (int32_t j = 0; j < n; ++j) Targets.push_back(In.Int16("a target"));
  }
  // The bytes must be used up exactly. A ParamCount other than the writer's would make parameters
  // be read as target counts, or the reverse.
  if (In.Left()) throw InputError("the state has " + std::to_string(In.Left()) + " bytes too many at its end");
  return State;
}

PluginState IdentityState(std::vector<int32_t> Params) {
  PluginState State;
  State.Params = std::move(Params);
  for (int k = 0; k < StateKeys; ++k) State.Targets[k] = {static_cast<int16_t>(k)};
  return State;
}

PluginState ParseStateText(const std::string& Text, const ParameterTable& Table, const PluginState& Defaults) {
  // Defaults.Params must have an entry for each index the table can return, as it is indexed below
  // without a check.
  PluginState State = Defaults;
  std::istringstream In(Text);
  std::string Line;
  for (int Number = 1; std::getline(In, Line); ++Number) {
    Line = Trim(Line.substr(0, Line.find('#')));
    if (Line.empty()) continue;
    const auto Equals = Line.find('=');
    if (Equals == std::string::npos) LineError(Number, "expected NAME = VALUE or key K = TARGETS");
    const std::string Name = Trim(Line.substr(0, Equals));
    const std::string Value = Trim(Line.substr(Equals + 1));
    // Matched in lower case and with its blank, so "Base key" goes on to the parameter table. The
    // line replaces the key's whole list; if a key is given twice, the later line wins.
    if (Name.rfind("key ", 0) == 0) {
      State.Targets[ParseKey(Trim(Name.substr(4)), Number)] = ParseTargets(Value, Number);
      continue;
    }
    // Only the table's errors need the line number added. The key branch stays outside because its
    // errors already carry one.
    try {
      const int32_t Index = Table.Find(Name);
      State.Params[Index] = Table.ParseValue(Index, Value);
    } catch (const InputError& E) {
      LineError(Number, E.what());
    }
  }
  return State;
}

std::string FormatStateText(const PluginState& State, const ParameterTable& Table) {
  std::ostringstream Out;
  for (size_t i = 0; i < State.Params.size(); ++i) {
    const std::string Name = i < Table.All().size() ? Table.All()[i].Name : std::to_string(i);
    Out << Name << " = " << State.Params[i] << "\n";
  }
  for (int k = 0; k < StateKeys; ++k) {
    Out << "key " << k << " =";
    for (int16_t T : State.Targets[k]) Out << " " << T;
    Out << "\n";
  }
  return Out.str();
}

}  // namespace host
