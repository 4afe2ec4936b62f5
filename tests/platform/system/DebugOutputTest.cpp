/*
 * Checks that debug strings and message boxes go to standard error as one prefixed line each, and
 * that capturing also records them as UTF-16 without the program prefix. Capture mode is
 * process-wide, so each test turns it off at the end.
 */
#include "DebugOutput.h"

#include <gtest/gtest.h>

namespace {

using namespace sys;

TEST(DebugOutput, WritesOneLineAndRecordsItWhileCapturing) {
  CaptureDebugOutput(true);
  testing::internal::CaptureStderr();
  // The trailing CR LF is replaced by a single newline, and U+00E9 comes out as the UTF-8 bytes C3
  // A9.
  OutputDebugString(u"DIB \u00E9 missing\r\n");
  OutputDebugString(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "trovanella: [debug] DIB \xC3\xA9 missing\ntrovanella: [debug] \n");
  EXPECT_EQ(TakeDebugOutput(), (std::vector<std::u16string>{u"DIB \u00E9 missing", u""}));
  // Taking the records also empties them.
  EXPECT_TRUE(TakeDebugOutput().empty());
  CaptureDebugOutput(false);
  testing::internal::CaptureStderr();
  OutputDebugString(u"not recorded");
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(TakeDebugOutput().empty());
}

TEST(DebugOutput, MessageBoxWritesCaptionAndTextAndSaysOk) {
  CaptureDebugOutput(true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, u"QuickFontCache.so is missing", u"Fonts", MB_OK | MB_ICONERROR), IDOK);
  // A null caption is shown as "Error".
  EXPECT_EQ(MessageBox(nullptr, u"x", nullptr, MB_ICONWARNING), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "trovanella: [message box] Fonts: QuickFontCache.so is missing\ntrovanella: [message box] Error: x\n");
  EXPECT_EQ(TakeDebugOutput(), (std::vector<std::u16string>{u"[message box] Fonts: QuickFontCache.so is missing",
                                                            u"[message box] Error: x"}));
  CaptureDebugOutput(false);
}

}  // namespace
