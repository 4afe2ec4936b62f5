#pragma once
// One plugin instance in this host, set up as a workstation would: the shared folder recorded in the
// settings store, the library loaded, the object created and told the host's refresh rate.
#include <memory>
#include <string>

#include "HostObject.h"
#include "PluginInstance.h"

namespace host {

// The plugin library beside the host, in the install-shaped tree (bin/, lib/, shared/).
std::string DefaultPluginPath();

// Records the tree's shared/ folder as "Shared DLLs" in the settings store, for this process only, so that
// the plugin's library search finds the companion libraries and fonts. Sessions do it before loading.
void RecordSharedFolder();

class Session {
 public:
  Session(const std::string& PluginPath, HostEvents& Events, int32_t RefreshesPerBeat);
  ~Session();

  HostObject Host;
  PluginLibrary Library;
  std::unique_ptr<PluginInstance> Plugin;

  // Loads a state file through ExchangeState after checking that it is whole.
  void LoadStateFile(const std::string& Path);
};

}  // namespace host
