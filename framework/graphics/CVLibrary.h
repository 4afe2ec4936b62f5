#pragma once
// Finds and loads the companion libraries. The host records their shared folder in the settings store;
// the search tries that folder, then the host engine's folder, then the executable's, and finally
// leaves the bare name to the platform's own library search.
#include <string>
#include <string_view>

#include "SysTypes.h"

// Loads the library Name (with or without folder and extension; NameOnly keeps only the file name).
// Returns null when it cannot be loaded; no error box is shown.
sys::HMODULE LoadSharedLibrary(std::u16string_view Name, bool NameOnly);

// The file that LoadSharedLibrary would load: the first existing candidate, else the bare name.
std::u16string ResolveSharedLibrary(std::u16string_view Name, bool NameOnly);

// The three folders, computed on first use and kept until FinalizeCVLibrary.
struct TSharedFolders {
  std::u16string SharedFolder;
  std::u16string EngineFolder;
  std::u16string ExeFolder;
};
const TSharedFolders& SharedFolders();

// Unit finalisation: forgets the folders (the next request computes them again).
void FinalizeCVLibrary();
