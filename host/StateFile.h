#pragma once
// The plugin's saved state as the host keeps it in files, and its readable description:
//
//   # comment
//   Base key = 2                 a parameter by its name (or index) and a value in its range
//   How multiple notes are played = 3
//   key 0 = 0 4 7                the targets of key 0 (0 = the base key), each −12..23, none twice
//   key 5 =                      a muted key
//
// Parameters that are not named keep the plugin's initial values; keys not named keep the identity.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Parameters.h"

namespace host {

constexpr int StateKeys = 12;

struct PluginState {
  std::vector<int32_t> Params;
  std::array<std::vector<int16_t>, StateKeys> Targets;
};

std::vector<uint8_t> EncodeState(const PluginState& State);
// Throws InputError with the byte offset when the bytes are not a complete version-2 state.
PluginState DecodeState(std::span<const uint8_t> Bytes, size_t ParamCount);

// Starts from Defaults; throws InputError naming the line.
PluginState ParseStateText(const std::string& Text, const ParameterTable& Table, const PluginState& Defaults);
std::string FormatStateText(const PluginState& State, const ParameterTable& Table);

// The identity mapping with the given parameter values.
PluginState IdentityState(std::vector<int32_t> Params);

}  // namespace host
