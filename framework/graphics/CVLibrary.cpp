/*
 * Finds and loads the program's shared libraries. Three folders, two from registry settings and
 * one from the running executable, are computed on first use and cached until finalization.
 * Resolving a name tries them in a fixed order, and loading takes the resolved path, points the
 * system's DLL search at its folder and returns the module handle.
 */
#include "CVLibrary.h"

#include <optional>

#include "Modules.h"
#include "Registry.h"

namespace {

constexpr std::u16string_view PathsKey = u"Software\\Corvanta\\Shared\\Paths";
constexpr sys::DWORD ModuleNameChars = 520;

std::optional<TSharedFolders> Folders;

std::u16string::size_type LastDelim(std::u16string_view Path) { return Path.rfind(sys::PathDelim); }

// The folder part including its trailing delimiter; empty when there is none.
std::u16string FolderPart(std::u16string_view Path) {
  const auto At = LastDelim(Path);
  return At == std::u16string_view::npos ? std::u16string() : std::u16string(Path.substr(0, At + 1));
}

std::u16string FilePart(std::u16string_view Path) {
  const auto At = LastDelim(Path);
  return std::u16string(At == std::u16string_view::npos ? Path : Path.substr(At + 1));
}

// Looks at the file part alone, so a dot in a folder name doesn't count: "C:\v1.2\Foo" has no
// extension, while "Foo.1" has one.
bool HasExtension(std::u16string_view Path) { return FilePart(Path).find(u'.') != std::u16string::npos; }

std::u16string WithTrailingDelim(std::u16string Folder) {
  if (!Folder.empty() && Folder.back() != sys::PathDelim) Folder += sys::PathDelim;
  return Folder;
}

// The current user's value first; the local machine's only while it is still empty.
std::u16string ReadPathSetting(std::u16string_view Name) {
  std::u16string Value;
  for (sys::HKEY Root : {sys::HKEY_CURRENT_USER, sys::HKEY_LOCAL_MACHINE})
    if (Value.empty()) sys::RegReadString(Root, PathsKey, Name, Value);
  return Value;
}

std::u16string ExeFolder() {
  char16_t Buffer[ModuleNameChars];
  const sys::DWORD Length = sys::GetModuleFileName(nullptr, Buffer, ModuleNameChars);
  // Zero means the call failed and a full buffer means the path was cut off; either way the folder
  // stays empty and the lookup skips it.
  if (Length == 0 || Length >= ModuleNameChars) return {};
  return FolderPart(std::u16string_view(Buffer, Length));
}

std::u16string EngineFolder() {
  std::u16string Engine = ReadPathSetting(u"Velmorra engine");
  if (Engine.empty()) return {};
  // The setting is read as a file path whose last part is dropped: "C:\Eng\Old.dll" ends up as
  // "C:\Eng\".
  Engine = FolderPart(Engine) + u"ZREngine" + sys::LibraryExtension;
  return WithTrailingDelim(FolderPart(Engine));
}

TSharedFolders ComputeFolders() {
  TSharedFolders Result;
  Result.ExeFolder = ExeFolder();
  Result.EngineFolder = EngineFolder();
  Result.SharedFolder = WithTrailingDelim(ReadPathSetting(u"Shared DLLs"));
  if (Result.SharedFolder.empty()) Result.SharedFolder = Result.EngineFolder;
  return Result;
}

}  // namespace

// The reference is valid until FinalizeCVLibrary; a later call reads the settings again.
const TSharedFolders& SharedFolders() {
  if (!Folders) Folders = ComputeFolders();
  return *Folders;
}

std::u16string ResolveSharedLibrary(std::u16string_view Name, bool NameOnly) {
  std::u16string File(Name);
  if (!HasExtension(File)) File += sys::LibraryExtension;
  // Without NameOnly a relative folder in Name is kept and appended to each search folder.
  if (NameOnly) File = FilePart(File);
  const TSharedFolders& F = SharedFolders();
  // An unset folder is skipped rather than read as the current directory.
  for (const std::u16string* Folder : {&F.SharedFolder, &F.EngineFolder, &F.ExeFolder}) {
    if (Folder->empty()) continue;
    const std::u16string Candidate = *Folder + File;
    if (sys::FileExists(Candidate)) return Candidate;
  }
  // Found nowhere, so the bare name leaves the search to the system loader.
  return File;
}

sys::HMODULE LoadSharedLibrary(std::u16string_view Name, bool NameOnly) {
  const std::u16string File = ResolveSharedLibrary(Name, NameOnly);
  std::u16string SearchFolder = FolderPart(File);
  if (SearchFolder.empty()) SearchFolder = SharedFolders().SharedFolder;
  sys::SetDllDirectory(SearchFolder.c_str());
  // Suppresses the system's error boxes during the load; the previous mode is put back afterwards.
  const sys::UINT OldMode = sys::SetErrorMode(sys::SEM_FAILCRITICALERRORS | sys::SEM_NOOPENFILEERRORBOX);
  sys::HMODULE Module = sys::LoadLibrary(File.c_str());
  sys::SetErrorMode(OldMode);
  return Module;
}

void FinalizeCVLibrary() { Folders.reset(); }
