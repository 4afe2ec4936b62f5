// The editor's picture as the host asks for it (message 35): the size of the editor window, the plugin's
// rows taken as they are, and every way of giving no picture refused.
#include <gtest/gtest.h>

#include "EditorPicture.h"
#include "FakePlugin.h"
#include "HostError.h"

namespace {

using host::fixture::PictureAnswer;

class EditorPictureTest : public ::testing::Test {
 protected:
  // FakePlugin leaves EditorWindow null until message 0 arrives, so it is set here to let a test
  // ask for a picture without opening a host window.
  void SetUp() override { Object.EditorWindow = Object.Editor; }

  host::fixture::FakePlugin Object;
  // Holds the address of Object, so it is declared after Object and destroyed before it.
  host::PluginInstance Plugin{&Object};
};

TEST_F(EditorPictureTest, PictureIsAskedAtTheEditorWindowsSizeAndKeptAsThePluginLaidItOut) {
  const host::EditorPicture Picture = host::RequestEditorPicture(Plugin);
  EXPECT_EQ(Object.AskedWidth, 30);
  EXPECT_EQ(Object.AskedHeight, 20);
  ASSERT_EQ(Picture.Width, 30);
  ASSERT_EQ(Picture.Height, 20);
  ASSERT_EQ(Picture.Pixels.size(), 30u * 20 * 3);
  // The cast wraps at 256 just as the fake's fill does: byte 255 is 255, byte 256 is 0 again, and
  // the last one, 1799, is 7.
  for (size_t i = 0; i < Picture.Pixels.size(); ++i) ASSERT_EQ(Picture.Pixels[i], static_cast<uint8_t>(i)) << i;
}

TEST_F(EditorPictureTest, SmallerPictureTakesTheRowsOfItsOwnWidth) {
  Object.Does = PictureAnswer::FillSmaller;
  const host::EditorPicture Picture = host::RequestEditorPicture(Plugin);
  ASSERT_EQ(Picture.Width, 28);
  ASSERT_EQ(Picture.Height, 18);
  ASSERT_EQ(Picture.Pixels.size(), 28u * 18 * 3);
  // The fill runs on without gaps over 28 * 18 * 3 = 1512 bytes, so the last is 1511 mod 256 =
  // 231.
  EXPECT_EQ(Picture.Pixels.back(), static_cast<uint8_t>(28 * 18 * 3 - 1));
}

TEST_F(EditorPictureTest, NoPictureIsRefusedSayingSo) {
  const struct {
    const char* Name;
    PictureAnswer Does;
    bool EditorWindow;
    const char* Says;
  } Cases[] = {
      {"out size left 0", PictureAnswer::Nothing, true, "gave no picture of its editor"},
      {"no editor window", PictureAnswer::Fill, false, "shows no editor window"},
      {"more than asked for", PictureAnswer::TooLarge, true, "31 x 20, more than the 30 x 20 asked for"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Object.Does = Case.Does;
    // Object serves every case in turn, so the window is set again each time, or a null would
    // carry over into the next case.
    Object.EditorWindow = Case.EditorWindow ? Object.Editor : nullptr;
    try {
      host::RequestEditorPicture(Plugin);
      ADD_FAILURE() << "a picture was taken";
    } catch (const host::InputError& E) {
      EXPECT_NE(std::string(E.what()).find(Case.Says), std::string::npos) << E.what();
    }
  }
}

}  // namespace
