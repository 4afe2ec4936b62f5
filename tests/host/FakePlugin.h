#pragma once
// A plugin object as the host sees it, for in-process tests of the host's editor code: the table, the
// tag, the info record and the editor window, then what the tests look at. Only slots 0 and 1 are there.
//   message 0: the editor (a 30 x 20 window kept in a hidden holder) moves into the given window and
//              EditorWindow names it; with 0 it goes back to the holder;
//   message 35: answers as Does says; Fill writes the bytes 0, 1, 2, ... in memory order.
#include <vector>

#include "PluginAbi.h"
#include "Windows.h"

namespace host::fixture {

enum class PictureAnswer { Fill, FillSmaller, Nothing, TooLarge };

struct FakePlugin {
  FakePlugin();
  ~FakePlugin();
  FakePlugin(const FakePlugin&) = delete;
  FakePlugin& operator=(const FakePlugin&) = delete;

  const void* const* Table;
  intptr_t Tag = 1;
  const void* Info = nullptr;
  sys::HWND EditorWindow = nullptr;

  sys::HWND Holder = nullptr;
  sys::HWND Editor = nullptr;
  PictureAnswer Does = PictureAnswer::Fill;
  int32_t AskedWidth = 0, AskedHeight = 0;
  std::vector<sys::HWND> EditorParents;  // the values of message 0, in order
  bool ParentAliveWhenHidden = false;    // the window still existed when the editor left it
};

namespace detail {

inline void STDCALL FreeSelf(void*) {}

inline void AnswerPicture(FakePlugin& Plugin, EditorPictureRecord& Record) {
  Plugin.AskedWidth = Record.Width;
  Plugin.AskedHeight = Record.Height;
  if (Plugin.Does == PictureAnswer::Fill || Plugin.Does == PictureAnswer::FillSmaller) {
    const int32_t Shrink = Plugin.Does == PictureAnswer::FillSmaller ? 2 : 0;
    Record.OutWidth = Record.Width - Shrink;
    Record.OutHeight = Record.Height - Shrink;
    for (int32_t i = 0; i < Record.OutWidth * Record.OutHeight * 3; ++i) Record.Pixels[i] = static_cast<uint8_t>(i);
  } else if (Plugin.Does == PictureAnswer::TooLarge) {
    Record.OutWidth = Record.Width + 1;
    Record.OutHeight = Record.Height;
  }
}

inline void MoveEditor(FakePlugin& Plugin, sys::HWND Parent) {
  Plugin.EditorParents.push_back(Parent);
  if (!Parent) Plugin.ParentAliveWhenHidden = sys::IsWindow(sys::GetParent(Plugin.Editor));
  sys::SetParent(Plugin.Editor, Parent ? Parent : Plugin.Holder);
  Plugin.EditorWindow = Plugin.Editor;
}

inline int32_t STDCALL HandleMessage(void* Self, int32_t Id, int32_t, intptr_t Value) {
  auto& Plugin = *static_cast<FakePlugin*>(Self);
  if (Id == 0) MoveEditor(Plugin, reinterpret_cast<sys::HWND>(Value));
  if (Id == 35) AnswerPicture(Plugin, *reinterpret_cast<EditorPictureRecord*>(Value));
  return 0;
}

inline const void* const Slots[] = {reinterpret_cast<const void*>(&FreeSelf),
                                    reinterpret_cast<const void*>(&HandleMessage)};

inline sys::LRESULT STDCALL WindowProc(sys::HWND Window, sys::UINT Message, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Message, WParam, LParam);
}

inline sys::HWND MakeWindow(sys::DWORD Style, int Width, int Height, sys::HWND Parent) {
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = &WindowProc;
  Class.lpszClassName = u"FakePluginWindow";
  sys::RegisterClassEx(&Class);
  return sys::CreateWindowEx(0, Class.lpszClassName, u"", Style, 0, 0, Width, Height, Parent, nullptr, nullptr,
                             nullptr);
}

}  // namespace detail

inline FakePlugin::FakePlugin()
    : Table(detail::Slots),
      Holder(detail::MakeWindow(0, 100, 100, nullptr)),
      Editor(detail::MakeWindow(sys::WS_CHILD | sys::WS_VISIBLE, 30, 20, Holder)) {}

inline FakePlugin::~FakePlugin() { sys::DestroyWindow(Holder); }

}  // namespace host::fixture
