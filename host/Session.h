#pragma once
// One plugin instance in this host, set up as a workstation would: the shared folder recorded in the
// settings store, the library loaded, the object created and told the host's refresh rate.
#include <memory>
#include <string>
#include <vector>

#include "HostObject.h"
#include "PluginInstance.h"

namespace host {

// The plugin library beside the host, in the install-shaped tree (bin/, lib/, shared/).
std::string DefaultPluginPath();

// Records the tree's shared/ folder as "Shared DLLs" in the settings store (the stand-in keeps it in the
// process; the platform's registry keeps it, as an installer would), so that the plugin's library search
// finds the companion libraries and fonts. Sessions do it before loading.
void RecordSharedFolder();

// Shows the plugin a display of Scale × 96 pixels per inch for this process: the configured display,
// denser by the same factor in every direction (more pixels, the same size), as a high-resolution
// monitor is. Takes effect for a plugin loaded afterwards, which reads the display when it loads. False
// where the platform's display cannot be set by a program.
[[nodiscard]] bool SetDisplayScale(double Scale);

class Session {
 public:
  Session(const std::string& PluginPath, HostEvents& Events, int32_t RefreshesPerBeat);
  ~Session();

  HostObject Host;
  PluginLibrary Library;
  std::unique_ptr<PluginInstance> Plugin;

  // Loads a state file through ExchangeState after checking that it is whole.
  void LoadStateFile(const std::string& Path);
  // The state file (none when empty), then each "NAME=VALUE" setting; throws InputError naming the bad one.
  void LoadStateAndSettings(const std::string& StatePath, const std::vector<std::string>& Settings);
  // Saves the plugin's state through ExchangeState and writes it atomically (WriteFileAtomically).
  void SaveStateFile(const std::string& Path);
};

}  // namespace host
