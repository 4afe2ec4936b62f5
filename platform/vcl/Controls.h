#pragma once
// Control-level helpers of the class library.
#include <string>
#include <string_view>

// A hint holds a short and a long part separated by "|"; without a "|" the long part is the whole text.
std::u16string GetLongHint(std::u16string_view Hint);
