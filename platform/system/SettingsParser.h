#pragma once
// Inside the settings store: the parser of the settings file and the tree it fills, apart from the
// store so that the fuzzer can drive it without files. Not part of the library's interface.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SysTypes.h"

namespace sys::settings {

constexpr int RootCurrentUser = 1;
constexpr int RootLocalMachine = 2;

struct Value {
  std::u16string Name;    // as written
  std::u16string Folded;  // FoldCase(Name), what lookups compare
  DWORD Type = 0;
  std::vector<BYTE> Data;  // REG_SZ: UTF-16 with its terminating zero; REG_DWORD: 4 bytes, little-endian
};

struct Key {
  std::vector<Value> Values;  // in file order
};

// Keys by root and folded path ("software\corvanta\shared"); the root itself is the empty path.
using Tree = std::map<std::pair<int, std::u16string>, Key>;

struct ParseError {
  size_t Line = 0;  // 1-based; 0 when the problem is not on one line
  std::string Problem;
};

// The case folding of key and value names (ASCII, Latin-1, Greek and Cyrillic letters).
std::u16string FoldCase(std::u16string_view Text);
// Splits Path at backslashes, drops empty parts, folds the case and joins the parts again.
std::u16string NormalizePath(std::u16string_view Path);
// Adds the key at (Root, Path) and every key above it; returns the key.
Key& AddKey(Tree& Into, int Root, const std::u16string& Path);
// Sets or adds a value, keeping the place of a value that is already there.
void PutValue(Key& Into, std::u16string_view Name, DWORD Type, std::vector<BYTE> Data);

// Parses the bytes of a settings file into Out, which starts from the two empty roots. On damage
// returns false, says where and what in Error and leaves Out with only the two empty roots.
bool Parse(std::string_view Bytes, Tree& Out, ParseError& Error);

}  // namespace sys::settings
