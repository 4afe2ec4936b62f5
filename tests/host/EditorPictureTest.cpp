// The editor's picture as the host asks for it (message 35): the size of the editor window, the plugin's
// rows taken as they are, and every way of giving no picture refused.
#include <gtest/gtest.h>

#include <cstring>

#include "EditorPicture.h"
#include "HostError.h"
#include "Windows.h"

namespace {

using host::EditorPictureRecord;

// What the plugin object below does with message 35.
enum class Answer { Fill, FillSmaller, Nothing, TooLarge };

// A plugin object as the host sees it: the table, the tag, the info record and the editor window,
// then what the test needs. Only slots 0 and 1 are there.
struct FakePlugin {
  const void* const* Table;
  intptr_t Tag = 1;
  const void* Info = nullptr;
  sys::HWND EditorWindow = nullptr;
  Answer Does = Answer::Fill;
  int32_t AskedWidth = 0, AskedHeight = 0;
};

void STDCALL FreeSelf(void*) {}

// Fills the picture with the bytes 0, 1, 2, ... in the order they lie in memory.
int32_t STDCALL HandleMessage(void* Self, int32_t Id, int32_t, intptr_t Value) {
  auto& Plugin = *static_cast<FakePlugin*>(Self);
  if (Id != 35) return 0;
  auto& Record = *reinterpret_cast<EditorPictureRecord*>(Value);
  Plugin.AskedWidth = Record.Width;
  Plugin.AskedHeight = Record.Height;
  const int32_t Shrink = Plugin.Does == Answer::FillSmaller ? 2 : 0;
  if (Plugin.Does == Answer::Fill || Plugin.Does == Answer::FillSmaller) {
    Record.OutWidth = Record.Width - Shrink;
    Record.OutHeight = Record.Height - Shrink;
    for (int32_t i = 0; i < Record.OutWidth * Record.OutHeight * 3; ++i) Record.Pixels[i] = static_cast<uint8_t>(i);
  } else if (Plugin.Does == Answer::TooLarge) {
    Record.OutWidth = Record.Width + 1;
    Record.OutHeight = Record.Height;
  }
  return 0;
}

const void* const Slots[] = {reinterpret_cast<const void*>(&FreeSelf), reinterpret_cast<const void*>(&HandleMessage)};

sys::LRESULT STDCALL EditorProc(sys::HWND Window, sys::UINT Message, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Message, WParam, LParam);
}

// A 30 x 20 window stands for the editor.
sys::HWND MakeEditorWindow() {
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = &EditorProc;
  Class.lpszClassName = u"EditorPictureTestEditor";
  sys::RegisterClassEx(&Class);
  return sys::CreateWindowEx(0, Class.lpszClassName, u"", 0, 10, 10, 30, 20, nullptr, nullptr, nullptr, nullptr);
}

class EditorPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Editor = MakeEditorWindow();
    ASSERT_NE(Editor, nullptr);
    Object.EditorWindow = Editor;
  }
  void TearDown() override { sys::DestroyWindow(Editor); }

  sys::HWND Editor = nullptr;
  FakePlugin Object{Slots};
  host::PluginInstance Plugin{&Object};
};

TEST_F(EditorPictureTest, PictureIsAskedAtTheEditorWindowsSizeAndKeptAsThePluginLaidItOut) {
  const host::EditorPicture Picture = host::RequestEditorPicture(Plugin);
  EXPECT_EQ(Object.AskedWidth, 30);
  EXPECT_EQ(Object.AskedHeight, 20);
  ASSERT_EQ(Picture.Width, 30);
  ASSERT_EQ(Picture.Height, 20);
  ASSERT_EQ(Picture.Pixels.size(), 30u * 20 * 3);
  for (size_t i = 0; i < Picture.Pixels.size(); ++i) ASSERT_EQ(Picture.Pixels[i], static_cast<uint8_t>(i)) << i;
}

TEST_F(EditorPictureTest, SmallerPictureTakesTheRowsOfItsOwnWidth) {
  Object.Does = Answer::FillSmaller;
  const host::EditorPicture Picture = host::RequestEditorPicture(Plugin);
  ASSERT_EQ(Picture.Width, 28);
  ASSERT_EQ(Picture.Height, 18);
  ASSERT_EQ(Picture.Pixels.size(), 28u * 18 * 3);
  EXPECT_EQ(Picture.Pixels.back(), static_cast<uint8_t>(28 * 18 * 3 - 1));
}

TEST_F(EditorPictureTest, NoPictureIsRefusedSayingSo) {
  const struct {
    const char* Name;
    Answer Does;
    bool EditorWindow;
    const char* Says;
  } Cases[] = {
      {"out size left 0", Answer::Nothing, true, "gave no picture of its editor"},
      {"no editor window", Answer::Fill, false, "shows no editor window"},
      {"more than asked for", Answer::TooLarge, true, "31 x 20, more than the 30 x 20 asked for"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Object.Does = Case.Does;
    Object.EditorWindow = Case.EditorWindow ? Editor : nullptr;
    try {
      host::RequestEditorPicture(Plugin);
      ADD_FAILURE() << "a picture was taken";
    } catch (const host::InputError& E) {
      EXPECT_NE(std::string(E.what()).find(Case.Says), std::string::npos) << E.what();
    }
  }
}

}  // namespace
