/*
 * Asks the plugin to draw its editor into a buffer sized from the editor window's rectangle, then
 * trims the result to the size the plugin reports back.
 */
#include "EditorPicture.h"

#include "HostError.h"
#include "Windows.h"

namespace host {

namespace {

constexpr int32_t PictureMessage = 35;

std::string SizeText(int32_t Width, int32_t Height) { return std::to_string(Width) + " x " + std::to_string(Height); }

}  // namespace

EditorPicture RequestEditorPicture(PluginInstance& Plugin) {
  sys::RECT Bounds = {};
  const sys::HWND Editor = Plugin.EditorWindow();
  if (!Editor || !sys::GetWindowRect(Editor, &Bounds) || Bounds.right <= Bounds.left || Bounds.bottom <= Bounds.top)
    throw InputError("the plugin gave no picture of its editor: it shows no editor window");
  EditorPicture Picture{Bounds.right - Bounds.left, Bounds.bottom - Bounds.top, {}};
  Picture.Pixels.assign(static_cast<size_t>(Picture.Width) * static_cast<size_t>(Picture.Height) * 3, 0);
  // Record points into Pixels, so the vector must not be resized before the message returns. The
  // out sizes start at 0, which is how a plugin that ignores the message is noticed.
  EditorPictureRecord Record = {Picture.Pixels.data(), Picture.Width, Picture.Height, 0, 0, 0};
  Plugin.HandleMessage(PictureMessage, 0, reinterpret_cast<intptr_t>(&Record));
  if (Record.OutWidth <= 0 || Record.OutHeight <= 0)
    throw InputError("the plugin gave no picture of its editor (" + SizeText(Picture.Width, Picture.Height) +
                     " asked for)");
  if (Record.OutWidth > Picture.Width || Record.OutHeight > Picture.Height)
    throw InputError("the plugin gave a picture of " + SizeText(Record.OutWidth, Record.OutHeight) +
                     ", more than the " + SizeText(Picture.Width, Picture.Height) + " asked for");
  Picture.Width = Record.OutWidth;
  Picture.Height = Record.OutHeight;
  // Rows are packed at the returned width, so cutting the tail is enough: 400 x 300 asked and 200
  // x 100 given shrinks 360000 bytes to 60000.
  Picture.Pixels.resize(static_cast<size_t>(Picture.Width) * static_cast<size_t>(Picture.Height) * 3);
  return Picture;
}

}  // namespace host
