/*
 * Sets up one plugin for use and moves its saved state and parameter settings in and out. Building
 * a Session records the shared folder, loads the library, creates the object and sends it the
 * refresh timing, in that order. State passes through a stream in memory, so a file is checked
 * before the plugin sees it, and saving touches the disk only after the plugin has finished.
 * Folder paths are derived from where the executable lies, not from the current directory.
 */
#include "Session.h"

#include <cmath>

#include "Display.h"
#include "HostError.h"
#include "MemoryStream.h"
#include "MidiFile.h"
#include "Modules.h"
#include "Parameters.h"
#include "Registry.h"
#include "StateFile.h"
#include "Unicode.h"

namespace host {

namespace {

constexpr int32_t InstanceTag = 1;

constexpr char Delim = static_cast<char>(sys::PathDelim);

std::string ExeFolder() {
  char16_t Buffer[4096];
  const sys::DWORD Length = sys::GetModuleFileName(nullptr, Buffer, 4096);
  // A result equal to the buffer size means the path was cut, so it counts as empty, like a
  // failure. For an empty path rfind gives npos, npos + 1 wraps to 0, and the folder is empty too.
  const std::string Exe = sys::Utf16ToUtf8(std::u16string_view(Buffer, Length < 4096 ? Length : 0));
  return Exe.substr(0, Exe.rfind(Delim) + 1);
}

// The folder beside the executable's in the installed tree, with its trailing delimiter.
std::string SiblingFolder(const std::string& Name) { return ExeFolder() + ".." + Delim + Name + Delim; }


// Returns Path unchanged; it exists so that the folder is recorded inside the initializer list,
// before Library's constructor runs.
const std::string& WithSharedFolder(const std::string& Path) {
  RecordSharedFolder();
  return Path;
}

sys::LONG Scaled(sys::LONG Value, double Factor) { return static_cast<sys::LONG>(std::lround(Value * Factor)); }

sys::RECT Scaled(const sys::RECT& R, double Factor) {
  return {Scaled(R.left, Factor), Scaled(R.top, Factor), Scaled(R.right, Factor), Scaled(R.bottom, Factor)};
}

}  // namespace

void RecordSharedFolder() {
  const std::u16string Folder = sys::Utf8ToUtf16(SiblingFolder("shared"));
  sys::HKEY Key = nullptr;
  if (sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", &Key) != sys::ERROR_SUCCESS)
    return;
  // The size is in bytes and includes the terminating zero: 10 characters give 22.
  sys::RegSetValueEx(Key, u"Shared DLLs", 0, sys::REG_SZ, reinterpret_cast<const sys::BYTE*>(Folder.c_str()),
                     static_cast<sys::DWORD>((Folder.size() + 1) * sizeof(char16_t)));
  sys::RegCloseKey(Key);
}

bool SetDisplayScale(double Scale) {
  sys::DisplayConfig Config = sys::CurrentDisplayConfig();
  const int PixelsPerInch = static_cast<int>(std::lround(Scale * 96));
  // Taken from the rounded density and relative to the current one: Scale 1.5 gives 144, a factor
  // of 1.5 from 96, and an edge at 1920 moves to 2880. Asking for the same scale again gives a
  // factor of 1.
  const double Factor = static_cast<double>(PixelsPerInch) / Config.PixelsPerInch;
  for (sys::MonitorConfig& Monitor : Config.Monitors) {
    Monitor = {Scaled(Monitor.Bounds, Factor), Scaled(Monitor.Work, Factor),
               static_cast<sys::UINT>(std::lround(Monitor.RawDpiX * Factor)),
               static_cast<sys::UINT>(std::lround(Monitor.RawDpiY * Factor))};
  }
  Config.PixelsPerInch = PixelsPerInch;
  return sys::ConfigureDisplay(Config);
}

std::string DefaultPluginPath() {
  return SiblingFolder("lib") + "Trovanella" + sys::Utf16ToUtf8(sys::LibraryExtension);
}

Session::Session(const std::string& PluginPath, HostEvents& Events, int32_t RefreshesPerBeat)
    : Host(Events), Library(WithSharedFolder(PluginPath)), Plugin(Library.Create(Host, InstanceTag)) {
  // Lives only until the constructor returns. A rate of 24 fills in 24 and 96.
  RefreshTiming Timing = {RefreshesPerBeat, 0, 4 * RefreshesPerBeat, 0};
  Plugin->HandleMessage(14, 0, reinterpret_cast<intptr_t>(&Timing));
}

// The plugin must go while Library and Host still exist.
Session::~Session() { Plugin.reset(); }

void Session::LoadStateFile(const std::string& Path) {
  std::vector<uint8_t> Bytes = ReadWholeFile(Path);
  try {
    // Run only for its exceptions; the decoded result is dropped and the plugin gets the original
    // bytes.
    DecodeState(Bytes, static_cast<size_t>(Plugin->Info()->ParamCount));
  } catch (const std::exception& E) {
    throw InputError(Path + ": " + E.what());
  }
  MemoryStream Stream(std::move(Bytes));
  Plugin->ExchangeState(&Stream, false);
}

void Session::LoadStateAndSettings(const std::string& StatePath, const std::vector<std::string>& Settings) {
  if (!StatePath.empty()) LoadStateFile(StatePath);
  if (Settings.empty()) return;
  const ParameterTable Table(*Plugin);
  for (const std::string& Setting : Settings) {
    // Settings apply in order, so a bad one throws with the state and the earlier settings already
    // in place.
    const auto [Index, Value] = ParseAssignment(Table, Setting);
    Plugin->AccessParameter(Index, Value, SetAndUpdate);
  }
}

void Session::SaveStateFile(const std::string& Path) {
  MemoryStream Stream;
  Plugin->ExchangeState(&Stream, true);
  WriteFileAtomically(Path, Stream.Bytes());
}

}  // namespace host
