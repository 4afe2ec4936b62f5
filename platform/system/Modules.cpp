#include "Modules.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "DebugOutput.h"
#include "Unicode.h"

namespace sys {

namespace {

thread_local DWORD LastError = 0;
std::atomic<UINT> ErrorMode{0};

std::mutex FolderLock;
std::u16string& SearchFolder() {
  static auto* Folder = new std::u16string;  // never destroyed: loads may happen during exit
  return *Folder;
}

std::string ExecutablePath() {
  std::string Path(256, '\0');
  for (;;) {
    const ssize_t Got = ::readlink("/proc/self/exe", Path.data(), Path.size());
    if (Got < 0) return {};
    if (static_cast<size_t>(Got) < Path.size()) {
      Path.resize(static_cast<size_t>(Got));
      return Path;
    }
    Path.resize(Path.size() * 2);
  }
}

std::string FolderOf(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

std::string InFolder(std::string Folder, const std::string& Name) {
  if (Folder.empty()) return {};
  if (Folder.back() != '/') Folder += '/';
  return Folder + Name;
}

bool RegularFile(const std::string& Path) {
  struct stat Info {};
  return !Path.empty() && ::stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

// The identification, class and machine of an ELF file's header, or zeros when the file cannot be read.
struct ElfKind {
  unsigned char Ident[SELFMAG + 1] = {};
  uint16_t Machine = 0;
  bool operator==(const ElfKind&) const = default;
};

ElfKind KindOf(const std::string& Path) {
  ElfKind Kind;
  ElfW(Ehdr) Header{};
  const int File = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (File < 0) return Kind;
  if (::read(File, &Header, sizeof Header) == static_cast<ssize_t>(sizeof Header)) {
    std::memcpy(Kind.Ident, Header.e_ident, SELFMAG + 1);  // the magic and the class
    Kind.Machine = Header.e_machine;
  }
  ::close(File);
  return Kind;
}

// Whether a file that is there is no library this process can load: not ELF, or another class or machine.
bool ForeignFile(const std::string& Path) {
  static const ElfKind Own = KindOf(ExecutablePath());
  return RegularFile(Path) && !(KindOf(Path) == Own);
}

// The loader's record of the executable, first on the chain of every loaded module; it lives as
// long as the process.
link_map* MainMap() {
  static link_map* const Main = [] {
    link_map* Map = nullptr;
    if (void* Self = ::dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD)) {
      ::dlinfo(Self, RTLD_DI_LINKMAP, &Map);
      ::dlclose(Self);
    }
    return Map;
  }();
  return Main;
}

struct Lookup {
  const void* Wanted;
  bool Found = false;
  std::string Name;
};

// Called once by dl_iterate_phdr, which holds the loader's lock on the chain meanwhile, so that a
// library closed by another thread cannot be unlinked under the walk.
int WalkChain(dl_phdr_info* /*Info*/, size_t /*Size*/, void* Data) {
  auto* L = static_cast<Lookup*>(Data);
  for (link_map* Map = MainMap(); Map; Map = Map->l_next) {
    if (static_cast<const void*>(Map) == L->Wanted) {
      L->Found = true;
      if (Map->l_name) L->Name = Map->l_name;
      break;
    }
  }
  return 1;
}

// A handle is the loader's link map (as glibc's dlopen returns it); anything that is not on the
// chain of loaded modules is refused before the loader sees it. Name gets the module's path (empty
// for the executable).
bool Loaded(HMODULE Module, std::string* Name = nullptr) {
  if (!Module || !MainMap()) return false;
  Lookup L{Module, false, {}};
  ::dl_iterate_phdr(WalkChain, &L);
  if (Name) *Name = L.Name;
  return L.Found;
}

void ShowLoadFailure(const std::u16string& Name, const char* Cause) {
  if (ErrorMode.load() & SEM_NOOPENFILEERRORBOX) return;
  std::string Exe = ExecutablePath();
  Exe = Exe.substr(Exe.rfind('/') + 1);
  const std::u16string Text = u"The library \"" + Name + u"\" cannot be loaded: " + Utf8ToUtf16(Cause ? Cause : "");
  const std::u16string Caption = Utf8ToUtf16(Exe) + u" - System Error";
  MessageBox(nullptr, Text.c_str(), Caption.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace

DWORD GetLastError() { return LastError; }
void SetLastError(DWORD Error) { LastError = Error; }

UINT SetErrorMode(UINT Mode) { return ErrorMode.exchange(Mode); }

HMODULE LoadLibrary(const char16_t* FileName) {
  if (!FileName || !*FileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::u16string Wide(FileName);
  const std::string Name = Utf16ToUtf8(Wide);
  std::string Path = Name;
  if (Name.find('/') != std::string::npos) {
    // Absolute, so that the module's file name stays right when the current folder changes.
    if (Name.front() != '/') {
      char Here[4096];
      if (::getcwd(Here, sizeof Here)) Path = InFolder(Here, Name);
    }
  } else {
    const std::string InSearchFolder = InFolder(Utf16ToUtf8(GetDllDirectory()), Name);
    const std::string InExeFolder = InFolder(FolderOf(ExecutablePath()), Name);
    if (RegularFile(InSearchFolder)) {
      Path = InSearchFolder;
    } else if (RegularFile(InExeFolder)) {
      Path = InExeFolder;
    }
  }
  void* Handle = ::dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle) {
    const char* Cause = ::dlerror();
    SetLastError(ForeignFile(Path) ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
    ShowLoadFailure(Wide, Cause);
    return nullptr;
  }
  return static_cast<HMODULE>(Handle);
}

FARPROC GetProcAddress(HMODULE Module, const char* Name) {
  if (!Loaded(Module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Names below 64 Ki would be ordinals on the home platform; there are none here.
  if (reinterpret_cast<uintptr_t>(Name) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  ::dlerror();
  void* Symbol = ::dlsym(Module, Name);
  if (!Symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(Symbol);
}

BOOL FreeLibrary(HMODULE Module) {
  if (!Loaded(Module) || ::dlclose(Module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL SetDllDirectory(const char16_t* Folder) {
  std::lock_guard<std::mutex> Guard(FolderLock);
  SearchFolder() = Folder ? Folder : u"";
  return TRUE;
}

std::u16string GetDllDirectory() {
  std::lock_guard<std::mutex> Guard(FolderLock);
  return SearchFolder();
}

DWORD GetModuleFileName(HMODULE Module, char16_t* Buffer, DWORD Size) {
  if (!Buffer && Size > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string Path;
  if (Module && !Loaded(Module, &Path)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (Path.empty()) Path = ExecutablePath();  // the executable's map has no name of its own
  if (Path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const std::u16string Wide = Utf8ToUtf16(Path);
  if (Size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (Wide.size() >= Size) {
    std::memcpy(Buffer, Wide.data(), (Size - 1) * sizeof(char16_t));
    Buffer[Size - 1] = u'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return Size;
  }
  std::memcpy(Buffer, Wide.data(), Wide.size() * sizeof(char16_t));
  Buffer[Wide.size()] = u'\0';
  return static_cast<DWORD>(Wide.size());
}

HMODULE ModuleFromAddress(const void* Address) {
  Dl_info Info{};
  link_map* Map = nullptr;
  if (!Address || !::dladdr1(Address, &Info, reinterpret_cast<void**>(&Map), RTLD_DL_LINKMAP) || !Map) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(Map);
}

bool FileExists(std::u16string_view Path) { return RegularFile(Utf16ToUtf8(Path)); }

int OpenFileDescriptor(std::u16string_view Path, int Flags) {
  return ::open(Utf16ToUtf8(Path).c_str(), Flags | O_CLOEXEC, 0666);
}

}  // namespace sys
