#include "EditorCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Backend.h"
#include "EditorEvents.h"
#include "EditorPicture.h"
#include "HostError.h"
#include "HostWindow.h"
#include "MidiFile.h"
#include "NativeFiles.h"
#include "PngWriter.h"
#include "Session.h"

namespace host {

namespace {

const std::u16string WindowTitle = u"QZT Trovanella";

// Refuses an output that cannot be written before any work is done: its folder must let us make files.
void ExpectWritable(const std::string& Path, const char* Option) {
  const std::filesystem::path File = portable::NativePath(Path);
  const std::filesystem::path Folder = File.has_parent_path() ? File.parent_path() : ".";
  std::error_code Error;
  if (std::filesystem::is_directory(File, Error))
    throw InputError(std::string(Option) + " " + Path + " is a folder, not a file");
  if (!portable::CanMakeFilesIn(Folder))
    throw InputError(std::string("cannot write ") + Option + " " + Path + ": " + std::strerror(errno));
}

// The backend is chosen by the first window, which may come with the plugin: choose before loading it.
void UseWindowSystem(const char* Name) { portable::SetEnvironment("TROVANELLA_DISPLAY", Name); }

std::string PictureSize(const EditorPicture& Picture) {
  return std::to_string(Picture.Width) + " x " + std::to_string(Picture.Height);
}

// While it lives, a lost X connection saves the plugin's state to Path (none when empty) before the
// program ends.
class SaveOnDisplayLoss {
 public:
  SaveOnDisplayLoss(Session& S, const std::string& Path) : S(S), Path(Path) {
    if (!Path.empty()) sys::SetDisplayLostHandler(&SaveOnDisplayLoss::Save, this);
  }
  ~SaveOnDisplayLoss() { sys::SetDisplayLostHandler(nullptr, nullptr); }
  SaveOnDisplayLoss(const SaveOnDisplayLoss&) = delete;
  SaveOnDisplayLoss& operator=(const SaveOnDisplayLoss&) = delete;

 private:
  // Runs inside the window system's last moments: no window calls, and nothing may escape.
  static void Save(void* Context) {
    const auto& Self = *static_cast<SaveOnDisplayLoss*>(Context);
    try {
      Self.S.SaveStateFile(Self.Path);
      std::fprintf(stderr, "trovanella-host: the state was saved to %s\n", Self.Path.c_str());
    } catch (const std::exception& E) {
      std::fprintf(stderr, "trovanella-host: %s\n", E.what());
    }
  }

  Session& S;
  std::string Path;
};

// The editor needs a window system that shows windows: where there is a choice, the X11 one (DISPLAY
// must name a display that opens, or the headless one is left); elsewhere the platform's own.
void OpenWindowSystem() {
  UseWindowSystem("x11");
  if (std::strcmp(sys::WindowSystemName(), "headless") != 0) return;
  const char* Display = std::getenv("DISPLAY");
  if (!Display || !*Display)
    throw InputError("the editor needs an X display, and DISPLAY is not set (snapshot shows it without one)");
  throw InputError(std::string("cannot open the X display \"") + Display + "\" to show the editor");
}

}  // namespace

int Snapshot(const Options& O) {
  Expect(O, 0, true);
  ExpectWritable(O.Output, "-o");
  UseWindowSystem("headless");
  if (O.Scale && !SetDisplayScale(*O.Scale))
    throw InputError("--scale: this platform's display cannot be scaled by a program; its own scale applies");
  SilentEvents Events;
  Session S(O.Plugin, Events, O.RefreshesPerBeat);
  S.LoadStateAndSettings(O.State, O.Sets);
  EditorPicture Picture;
  {
    HostWindow Window(*S.Plugin, WindowTitle);
    Window.Show();
    HostWindow::DispatchWaiting();
    Picture = RequestEditorPicture(*S.Plugin);
  }
  try {
    WriteFileAtomically(O.Output, EncodePng(Picture));
  } catch (const std::runtime_error& E) {
    throw InputError(E.what());
  }
  std::printf("wrote %s: the editor, %s pixels\n", O.Output.c_str(), PictureSize(Picture).c_str());
  return 0;
}

int Editor(const Options& O) {
  Expect(O, 0, false);
  OpenWindowSystem();
  if (!O.SaveState.empty()) ExpectWritable(O.SaveState, "--save-state");
  // Neither a reader of our output that went away nor the X server may end the program by a signal: the
  // write fails instead, and a lost server ends in the handler below, which saves the state.
  portable::IgnoreBrokenPipes();
  EditorEvents Events(stdout);
  Session S(O.Plugin, Events, O.RefreshesPerBeat);
  S.LoadStateAndSettings(O.State, O.Sets);
  ParameterMenu Menu(*S.Plugin);
  Events.Menu = &Menu;
  const SaveOnDisplayLoss Guard(S, O.SaveState);
  HostWindow Window(*S.Plugin, WindowTitle);
  Window.Show();
  Window.RunUntilClosed();
  Window.HideEditor();
  if (!O.SaveState.empty()) S.SaveStateFile(O.SaveState);
  return 0;
}

}  // namespace host
