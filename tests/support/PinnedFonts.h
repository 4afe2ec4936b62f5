#pragma once
// The font environment of every test that compares pixels of text. fontconfig reads the build's own
// configuration, which knows only the faces of the build's test fonts folder (DejaVu Sans, also given
// for Arial and Tahoma): so the installed-fonts key and the system fonts folder hold those faces alone,
// and pictures of text come out the same whatever fonts the machine has. The product keeps the
// system's configuration; only test programs call this. Child processes inherit the environment.
#include <gtest/gtest.h>

namespace testing_support {

// Call before anything reads the settings store or the installed fonts (they are read once per
// process); fails when they were read already, with the machine's fonts.
::testing::AssertionResult UsePinnedFonts();

}  // namespace testing_support
