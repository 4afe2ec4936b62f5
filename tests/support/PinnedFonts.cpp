/*
 * Points fontconfig at the build's own configuration and checks that the system fonts folder has
 * become the test fonts folder.
 */
#include "PinnedFonts.h"

#include <cstdlib>

#include "InstalledFonts.h"
#include "NativeFiles.h"
#include "Unicode.h"

namespace testing_support {

::testing::AssertionResult UsePinnedFonts() {
  // Must come before the folder query below, which could otherwise read the fonts under the
  // machine's configuration.
  portable::SetEnvironment("FONTCONFIG_FILE", TROVANELLA_FONTS_CONF);
  const std::string Folder = sys::Utf16ToUtf8(sys::GetSystemFontsFolder());
  if (Folder == TROVANELLA_TEST_FONTS_DIR) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the installed fonts were read before the test fonts were pinned: the "
                                       << "system fonts folder is " << Folder << ", not " << TROVANELLA_TEST_FONTS_DIR;
}

std::string PinnedFontsFolder() { return TROVANELLA_TEST_FONTS_DIR; }

}  // namespace testing_support
