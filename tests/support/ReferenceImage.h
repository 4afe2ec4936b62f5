#pragma once
// Reference images for rendering tests: PNG files under the test folder's references/, compared
// exactly. Pixels are premultiplied B, G, R, A words; the files hold them unpremultiplied as RGBA so
// that they can be looked at. Run the tests with TROVANELLA_UPDATE_REFERENCES=1 to write the files
// anew (then look at them before committing).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace testing_support {

// A failure names the pixel that differs first and writes the actual image beside the temporary files.
// Tolerance lets each channel differ by that much: curves flattened by the 32-bit and the 64-bit builds
// of the path renderer may differ by one step of coverage.
::testing::AssertionResult MatchesReference(const std::string& Name, const uint8_t* Pixels, int Width, int Height,
                                            int Stride, int Tolerance = 0);

}  // namespace testing_support
