#pragma once
// The font environment of every test that compares pixels of text. fontconfig reads the build's own
// configuration, which knows only the faces of the build's test fonts folder (DejaVu Sans, also given
// for Arial and Tahoma): so the installed-fonts key and the system fonts folder hold those faces alone,
// and pictures of text come out the same whatever fonts the machine has. The product keeps the
// system's configuration; only test programs call this. Child processes inherit the environment.
// On Windows the platform's list of installed fonts is replaced for this process instead (see
// PinnedFontsWin32.cpp); child processes pin their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <string>

namespace testing_support {

// Call before anything reads the settings store or the installed fonts (they are read once per
// process); fails when they were read already, with the machine's fonts.
::testing::AssertionResult UsePinnedFonts();

// For a global test environment: a failure there marks every test skipped, which the test runner counts
// as no failure, so the program stops with the cause instead.
inline void RequirePinnedFonts() {
  const ::testing::AssertionResult Pinned = UsePinnedFonts();
  if (Pinned) return;
  std::fprintf(stderr, "the test fonts could not be pinned: %s\n", Pinned.message());
  std::exit(1);
}

// The folder the framework searches first for a face file with the fonts pinned: the test fonts folder,
// or on Windows the platform's fonts folder, which then holds no faces.
std::string PinnedFontsFolder();

}  // namespace testing_support
