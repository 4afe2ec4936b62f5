// The settings store. Sections:
//   1. names and paths (case folding)
//   2. the parser of the settings file
//   3. the store: loading, handles, and the registry functions
#include "Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "InstalledFonts.h"
#include "SettingsParser.h"
#include "Unicode.h"

namespace sys {

// An open key: where it is and what it may do. Looked up by path on every use, so a handle stays
// valid across ReloadSettings.
struct HKEY__ {
  // settings::RootCurrentUser or settings::RootLocalMachine.
  int Root;
  // Normalised and relative to the root; empty for the root key itself.
  std::u16string Path;
  // The KEY_ rights asked for at opening, which the value functions test on each call.
  DWORD Access;
};

namespace settings {

// ---- 1. names and paths ------------------------------------------------------------------------

std::u16string FoldCase(std::u16string_view Text) {
  // Folds by fixed ranges, independent of the locale: ASCII, Latin-1, Greek and Cyrillic capitals
  // move up by 0x20, and 0x400..0x40F by 0x50, so 0x401 becomes 0x451. 0xD7 and 0x3A2 lie inside
  // the ranges but are not capitals. Other characters stay, and the length does not change.
  std::u16string Out(Text);
  for (char16_t& C : Out) {
    if ((C >= u'A' && C <= u'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7) || (C >= 0x391 && C <= 0x3AB && C != 0x3A2) ||
        (C >= 0x410 && C <= 0x42F)) {
      C = static_cast<char16_t>(C + 0x20);
    } else if (C >= 0x400 && C <= 0x40F) {
      C = static_cast<char16_t>(C + 0x50);
    }
  }
  return Out;
}

// Splits at backslashes, drops empty parts and folds the rest, so a leading, doubled or trailing
// backslash makes no difference. The tree is keyed by this form, and normalising a path twice
// gives the same result.
std::u16string NormalizePath(std::u16string_view Path) {
  std::u16string Out;
  size_t Start = 0;
  while (Start <= Path.size()) {
    size_t End = Path.find(u'\\', Start);
    if (End == std::u16string_view::npos) End = Path.size();
    if (End > Start) {
      if (!Out.empty()) Out += u'\\';
      Out += FoldCase(Path.substr(Start, End - Start));
    }
    Start = End + 1;
  }
  return Out;
}

// Path must be normalised already. For a\b\c this makes the root, a, a\b and then the key itself;
// keys that exist keep their values.
Key& AddKey(Tree& Into, int Root, const std::u16string& Path) {
  // Every key above this one exists too, as in the registry.
  for (size_t Pos = Path.find(u'\\'); Pos != std::u16string::npos; Pos = Path.find(u'\\', Pos + 1))
    Into.try_emplace({Root, Path.substr(0, Pos)});
  Into.try_emplace({Root, std::u16string()});
  return Into[{Root, Path}];
}

void PutValue(Key& Into, std::u16string_view Name, DWORD Type, std::vector<BYTE> Data) {
  std::u16string Folded = FoldCase(Name);
  for (Value& V : Into.Values) {
    // A value that exists is replaced in place: it keeps its first spelling and its position, and
    // so its index for RegEnumValue.
    if (V.Folded == Folded) {
      V.Type = Type;
      V.Data = std::move(Data);
      return;
    }
  }
  Into.Values.push_back({std::u16string(Name), std::move(Folded), Type, std::move(Data)});
}

// ---- 2. the parser -----------------------------------------------------------------------------

namespace {

std::vector<BYTE> StringData(std::u16string_view Text) {
  // The closing zero is part of the stored data, so an empty text takes two bytes.
  std::vector<BYTE> Data((Text.size() + 1) * sizeof(char16_t), 0);
  if (!Text.empty()) std::memcpy(Data.data(), Text.data(), Text.size() * sizeof(char16_t));
  return Data;
}

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// Carriage returns are stripped as well, so files with CRLF line ends read like those with LF.
std::string_view Trim(std::string_view S) {
  while (!S.empty() && (IsBlank(S.front()) || S.front() == '\r')) S.remove_prefix(1);
  while (!S.empty() && (IsBlank(S.back()) || S.back() == '\r')) S.remove_suffix(1);
  return S;
}

void SkipBlanks(std::string_view& S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
}

// Only blanks or a comment may follow a complete section or value.
bool RestIsEmpty(std::string_view S) {
  // S is a copy here, so the caller's view does not move.
  SkipBlanks(S);
  return S.empty() || S.front() == ';';
}

// Prefix must be given in lower case, since just the characters of S are folded.
bool StartsWithNoCase(std::string_view S, std::string_view Prefix) {
  if (S.size() < Prefix.size()) return false;
  for (size_t I = 0; I < Prefix.size(); ++I) {
    char C = S[I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
    if (C != Prefix[I]) return false;
  }
  return true;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// The registry's own limit, which also keeps a pathological file from taking long.
constexpr long MaxDepth = 512;

// Reads the text in one pass, line by line, and writes into Out as it goes. The first problem ends
// the run: Fail notes the current line and its false is handed up to Run. On failure Out may hold
// keys from earlier lines, which Parse clears.
class Parser {
 public:
  Parser(std::string_view Text, Tree& Out, ParseError& Error) : Text(Text), Out(Out), Error(Error) {}

  bool Run() {
    std::string_view Line;
    if (!NextLine(Line)) return true;  // a file with nothing in it
    // Blank lines may come before the header, but a comment may not: the first line with text has
    // to be the header.
    while (Trim(Line).empty()) {
      if (!NextLine(Line)) return true;
    }
    if (!CheckUtf8(Line)) return false;
    const std::string_view Header = Trim(Line);
    if (Header != "Windows Registry Editor Version 5.00" && Header != "REGEDIT4")
      return Fail("the first line is not \"Windows Registry Editor Version 5.00\" or \"REGEDIT4\"");
    while (NextLine(Line)) {
      // Checked before the line is taken apart, so that the conversions to UTF-16 further down get
      // valid text. Comment lines are checked too.
      if (!CheckUtf8(Line)) return false;
      std::string_view S = Trim(Line);
      if (S.empty() || S.front() == ';') continue;
      if (S.front() == '[') {
        if (!Section(S)) return false;
      } else if (S.front() == '"' || S.front() == '@') {
        if (!ValueLine(S)) return false;
      } else {
        return Fail("this line is not a [section], a \"value\"=data or a ; comment");
      }
    }
    return true;
  }

 private:
  std::string_view Text;
  Tree& Out;
  ParseError& Error;
  size_t Pos = 0;
  // Counts from 1 once a line is read; continuation lines of hex data count as well.
  size_t LineNumber = 0;
  // The key that value lines go to; null until the first section.
  Key* Current = nullptr;

  bool NextLine(std::string_view& Line) {
    if (Pos >= Text.size()) return false;
    size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos) End = Text.size();
    Line = Text.substr(Pos, End - Pos);
    // Steps past the newline. A newline at the very end therefore yields no extra empty line.
    Pos = End + 1;
    ++LineNumber;
    return true;
  }

  bool Fail(std::string Problem) {
    // Returns false in all cases, so that a caller can report and leave in one statement.
    Error.Line = LineNumber;
    Error.Problem = std::move(Problem);
    return false;
  }

  bool CheckUtf8(std::string_view Line) { return IsValidUtf8(Line) || Fail("the line is not valid UTF-8"); }

  bool Section(std::string_view S) {
    // The first "]" that only blanks or a comment follow ends the name, which may hold "]" itself.
    size_t Close = S.find(']');
    while (Close != std::string_view::npos && !RestIsEmpty(S.substr(Close + 1))) Close = S.find(']', Close + 1);
    if (Close == std::string_view::npos) return Fail("the section name has no closing \"]\" at the end of the line");
    // For [HKCU\a]b] ; note the first bracket is followed by text, so the second one closes and
    // the name is HKCU\a]b.
    std::string_view Name = S.substr(1, Close - 1);
    if (!Name.empty() && Name.front() == '-') return Fail("removing keys ([-...]) is not supported here");
    const std::u16string Path = NormalizePath(Utf8ToUtf16(Name));
    // The root's own separator counts, so 512 levels below the root still pass. AddKey creates
    // each parent with its own copy of the path, so the cost grows with the square of the depth.
    if (std::count(Path.begin(), Path.end(), u'\\') > MaxDepth) return Fail("the key is nested more than 512 deep");
    const size_t Slash = Path.find(u'\\');
    // Without a backslash Slash is npos, and the whole path is the root name.
    const std::u16string RootName = Path.substr(0, Slash);
    int Root = 0;
    if (RootName == u"hkey_current_user" || RootName == u"hkcu") {
      Root = RootCurrentUser;
    } else if (RootName == u"hkey_local_machine" || RootName == u"hklm") {
      Root = RootLocalMachine;
    } else {
      return Fail("unknown root \"" + std::string(Trim(Name.substr(0, Name.find('\\')))) +
                  "\" (HKEY_CURRENT_USER, HKCU, HKEY_LOCAL_MACHINE or HKLM)");
    }
    // A section that appears twice gets the same key again: later values are added to it or
    // replace those of the same name.
    Current = &AddKey(Out, Root, Slash == std::u16string::npos ? std::u16string() : Path.substr(Slash + 1));
    return true;
  }

  // A quoted text at the start of S, with the escapes \\ and \"; S moves past its closing quote.
  bool QuotedText(std::string_view& S, std::string& Result, const char* What) {
    Result.clear();
    // The caller has seen the opening quote, so it is dropped without a test.
    S.remove_prefix(1);
    while (!S.empty()) {
      const char C = S.front();
      S.remove_prefix(1);
      if (C == '"') return true;
      if (C == '\\') {
        // A backslash as the last character has nothing to escape and ends in the error for the
        // missing quote.
        if (S.empty()) break;
        if (S.front() != '\\' && S.front() != '"') {
          return Fail(std::string("bad escape \"\\") + S.front() + "\" in the " + What +
                      " (only \\\\ and \\\" are allowed)");
        }
        Result += S.front();
        S.remove_prefix(1);
      } else {
        Result += C;
      }
    }
    return Fail(std::string("the ") + What + " has no closing quote");
  }

  bool ValueLine(std::string_view S) {
    if (!Current) return Fail("a value comes before the first [section]");
    std::string Name;
    // The name stays empty for @, so @ and "" set the same value, the key's default one.
    if (S.front() == '@') {
      S.remove_prefix(1);
    } else if (!QuotedText(S, Name, "value name")) {
      return false;
    }
    SkipBlanks(S);
    if (S.empty() || S.front() != '=') return Fail("the value name is not followed by \"=\"");
    S.remove_prefix(1);
    SkipBlanks(S);
    const std::u16string WideName = Utf8ToUtf16(Name);
    if (!S.empty() && S.front() == '"') {
      std::string Data;
      if (!QuotedText(S, Data, "string")) return false;
      // A comment may follow the string, but not other text.
      if (!RestIsEmpty(S)) return Fail("there is text after the string's closing quote");
      PutValue(*Current, WideName, REG_SZ, StringData(Utf8ToUtf16(Data)));
      return true;
    }
    if (StartsWithNoCase(S, "dword:")) return Dword(S.substr(6), WideName);
    if (StartsWithNoCase(S, "hex")) return Hex(S.substr(3), WideName);
    if (!S.empty() && S.front() == '-') return Fail("removing values (=-) is not supported here");
    return Fail("the value's data is not a \"string\", dword:, hex: or hex(N):");
  }

  bool Dword(std::string_view S, const std::u16string& Name) {
    uint32_t Number = 0;
    size_t Digits = 0;
    while (!S.empty() && HexDigit(S.front()) >= 0) {
      Number = (Number << 4) | static_cast<uint32_t>(HexDigit(S.front()));
      S.remove_prefix(1);
      ++Digits;
    }
    // With more than eight digits the upper ones have been shifted out of Number by now; the digit
    // count is what rejects them.
    if (Digits == 0 || Digits > 8 || !RestIsEmpty(S)) return Fail("bad dword (it takes 1 to 8 hex digits)");
    std::vector<BYTE> Data(4);
    // Stored low byte first whatever the machine's own order: 102 in hex becomes 02 01 00 00.
    for (int I = 0; I < 4; ++I) Data[I] = static_cast<BYTE>(Number >> (8 * I));
    PutValue(*Current, Name, REG_DWORD, std::move(Data));
    return true;
  }

  // hex:xx,xx,... or hex(N):..., where a trailing backslash continues the list on the next line.
  bool Hex(std::string_view S, const std::u16string& Name) {
    DWORD Type = REG_BINARY;
    if (!S.empty() && S.front() == '(') {
      S.remove_prefix(1);
      uint32_t Number = 0;
      size_t Digits = 0;
      while (!S.empty() && HexDigit(S.front()) >= 0) {
        // The type in parentheses is read as hex, so hex(a) means type 10. A type without a known
        // meaning is stored as it is.
        Number = (Number << 4) | static_cast<uint32_t>(HexDigit(S.front()));
        S.remove_prefix(1);
        ++Digits;
      }
      if (Digits == 0 || Digits > 8 || S.empty() || S.front() != ')') return Fail("bad type in hex(N):");
      S.remove_prefix(1);
      Type = Number;
    }
    if (S.empty() || S.front() != ':') return Fail("the value's data is not a \"string\", dword:, hex: or hex(N):");
    S.remove_prefix(1);
    std::vector<BYTE> Data;
    for (;;) {
      SkipBlanks(S);
      // Tested before each byte, so an empty list and a comma at the end are both accepted; hex:
      // alone stores a value with no bytes.
      if (RestIsEmpty(S)) break;
      if (S.front() == '\\' && RestIsEmpty(S.substr(1))) {
        std::string_view Next;
        // The next line is taken with NextLine, so a later error names the line that holds the bad
        // byte rather than the one where the value began.
        if (!NextLine(Next)) return Fail("the hex data goes on past the end of the file");
        if (!CheckUtf8(Next)) return false;
        S = Trim(Next);
        continue;
      }
      const int High = HexDigit(S.front());
      const int Low = S.size() > 1 ? HexDigit(S[1]) : -1;
      if (High < 0) return Fail("bad hex data (bytes are two hex digits, separated by commas)");
      if (Low >= 0) {
        Data.push_back(static_cast<BYTE>(High * 16 + Low));
        S.remove_prefix(2);
      } else {
        // A single digit is taken as a whole byte: a,1f gives 0a 1f.
        Data.push_back(static_cast<BYTE>(High));
        S.remove_prefix(1);
      }
      SkipBlanks(S);
      if (!S.empty() && S.front() == ',') {
        S.remove_prefix(1);
      } else if (!RestIsEmpty(S) && S.front() != '\\') {
        return Fail("bad hex data (bytes are two hex digits, separated by commas)");
      }
    }
    // The same rule as in RegSetValueEx, so a REG_DWORD value gets four bytes on either way in.
    if (Type == REG_DWORD && Data.size() != 4) return Fail("a hex(4) value needs exactly 4 bytes");
    PutValue(*Current, Name, Type, std::move(Data));
    return true;
  }
};

// The registry editor exports UTF-16LE with a byte-order mark; such a file is turned into UTF-8.
bool FromUtf16(std::string_view Bytes, std::string& Text, ParseError& Error) {
  if (Bytes.size() % 2 != 0) {
    Error = {0, "the UTF-16 file has an odd number of bytes"};
    return false;
  }
  std::u16string Wide(Bytes.size() / 2, u'\0');
  for (size_t I = 0; I < Wide.size(); ++I) {
    // Each unit is put together low byte first, and the casts to unsigned keep bytes from 0x80 up
    // from being sign-extended.
    Wide[I] = static_cast<char16_t>(static_cast<unsigned char>(Bytes[2 * I]) |
                                    (static_cast<unsigned char>(Bytes[2 * I + 1]) << 8));
  }
  Text = Utf16ToUtf8(Wide);
  // Converting back shows whether the text survived. If it did not, the first unit that differs
  // marks the bad line.
  const std::u16string Back = Utf8ToUtf16(Text);
  if (Back != Wide) {
    size_t At = 0;
    while (At < Wide.size() && Back[At] == Wide[At]) ++At;
    size_t Line = 1;
    for (size_t I = 0; I < At; ++I) Line += Wide[I] == u'\n';
    Error = {Line, "the line is not valid UTF-16"};
    return false;
  }
  return true;
}

// Both root keys are put back at once, so a lookup with an empty path finds a key even when no
// settings were read.
void Clear(Tree& T) {
  T.clear();
  T.try_emplace({RootCurrentUser, std::u16string()});
  T.try_emplace({RootLocalMachine, std::u16string()});
}

}  // namespace

bool Parse(std::string_view Bytes, Tree& Out, ParseError& Error) {
  // Starts from the bare roots, so nothing from an earlier load remains, whatever the outcome.
  Clear(Out);
  std::string Converted;
  if (Bytes.size() >= 2 && Bytes.substr(0, 2) == "\xFF\xFE") {
    if (!FromUtf16(Bytes.substr(2), Converted, Error)) return false;
    // Bytes now views Converted, which therefore has to live until the parser is done.
    Bytes = Converted;
  } else if (Bytes.size() >= 3 && Bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    // Left in place, the mark would become part of the first line, and the header would not match.
    Bytes.remove_prefix(3);
  }
  if (Parser(Bytes, Out, Error).Run()) return true;
  // Keys read before the error are thrown away: a file counts as a whole or not at all.
  Clear(Out);
  return false;
}

}  // namespace settings

// ---- 3. the store ------------------------------------------------------------------------------

namespace {

using settings::Tree;

// Largest settings file read; anything bigger is surely not one.
constexpr off_t MaxFileSize = 16 << 20;

struct Store {
  // Guards the other members; it is not recursive.
  std::mutex Lock;
  // Set by the first load, even when the file was missing or bad.
  bool Loaded = false;
  Tree Keys;
  // Owns the open handles, keyed by their own address. The two predefined roots are not in it.
  std::unordered_map<HKEY, std::unique_ptr<HKEY__>> Handles;
};

// Never destroyed, so that a thread still reading settings at exit finds it.
Store& TheStore() {
  static Store* S = new Store;
  return *S;
}

void Warn(const std::string& File, size_t Line, const std::string& Problem) {
  std::string Text = "trovanella: settings: " + File;
  if (Line > 0) Text += ":" + std::to_string(Line);
  Text += ": " + Problem + "; using the defaults\n";
  std::fwrite(Text.data(), 1, Text.size(), stderr);
  std::fflush(stderr);
}

// Reads the whole file; false with Problem set when it exists but cannot be read.
bool ReadFile(const std::string& Path, std::string& Bytes, bool& Missing, std::string& Problem) {
  Missing = false;
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    // No such file, or a path that leads through something that is not a directory, is a normal
    // case: the result is true with Missing set, and no warning follows.
    if (errno == ENOENT || errno == ENOTDIR) {
      Missing = true;
      return true;
    }
    Problem = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  struct stat Info {};
  bool Ok = true;
  // Asks about the open descriptor, not the path, so the answer is about the very file that is
  // read below.
  if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    Problem = "is not a regular file";
    Ok = false;
  } else if (Info.st_size > MaxFileSize) {
    Problem = "is larger than 16 MiB";
    Ok = false;
  } else {
    char Buffer[65536];
    for (;;) {
      const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
      if (Got == 0) break;
      if (Got < 0) {
        // A read interrupted by a signal is simply tried again.
        if (errno == EINTR) continue;
        Problem = std::string("cannot be read: ") + std::strerror(errno);
        Ok = false;
        break;
      }
      Bytes.append(Buffer, static_cast<size_t>(Got));
      // Checked again while reading, because the file may grow after its size was taken.
      if (Bytes.size() > static_cast<size_t>(MaxFileSize)) {
        Problem = "is larger than 16 MiB";
        Ok = false;
        break;
      }
    }
  }
  ::close(Fd);
  return Ok;
}

// The installed-fonts key, under what the file says about it.
void AddInstalledFonts(Store& S) {
  settings::Key& Fonts = settings::AddKey(S.Keys, settings::RootLocalMachine, settings::NormalizePath(InstalledFontsKey));
  for (const auto& [Name, File] : InstalledFontValues()) {
    const std::u16string Folded = settings::FoldCase(Name);
    // PutValue would overwrite, so a font is added only when the file has no value of that name,
    // compared without case.
    const bool InFile = std::any_of(Fonts.Values.begin(), Fonts.Values.end(),
                                    [&](const settings::Value& V) { return V.Folded == Folded; });
    if (!InFile) settings::PutValue(Fonts, Name, REG_SZ, settings::StringData(File));
  }
}

void LoadLocked(Store& S) {
  // Set before the work, so that a bad file is read and reported once and not on every call;
  // ReloadSettings reads it again.
  S.Loaded = true;
  const std::string Path = SettingsFilePath();
  std::string Bytes, Problem;
  bool Missing = false;
  settings::ParseError Error;
  if (Path.empty() || !ReadFile(Path, Bytes, Missing, Problem) || Missing) {
    // Parsing an empty text leaves just the two roots. Problem is empty for a missing file or
    // path, so only real failures are reported.
    settings::Parse({}, S.Keys, Error);
    if (!Problem.empty()) Warn(Path, 0, Problem);
  } else if (!settings::Parse(Bytes, S.Keys, Error)) {
    Warn(Path, Error.Line, Error.Problem);
  }
  // Has to come after Parse, which clears the tree.
  AddInstalledFonts(S);
}

// Takes the lock and reads the file on first use.
std::unique_lock<std::mutex> Open() {
  // The caller must keep the returned lock for as long as it uses the store. Calling this again on
  // the same thread while holding it would deadlock.
  Store& S = TheStore();
  std::unique_lock<std::mutex> Guard(S.Lock);
  if (!S.Loaded) LoadLocked(S);
  return Guard;
}

bool IsRoot(HKEY Key, int& Root) {
  if (Key == HKEY_CURRENT_USER) {
    Root = settings::RootCurrentUser;
  } else if (Key == HKEY_LOCAL_MACHINE) {
    Root = settings::RootLocalMachine;
  } else {
    return false;
  }
  return true;
}

// Where a handle points and what it allows; false for an unknown handle. Roots allow everything.
bool Resolve(Store& S, HKEY Key, int& Root, std::u16string& Path, DWORD& Access) {
  // Needs the store's lock. The handle is compared and looked up but not dereferenced, so a closed
  // one is just reported as unknown.
  if (IsRoot(Key, Root)) {
    Path.clear();
    Access = KEY_ALL_ACCESS;
    return true;
  }
  const auto It = S.Handles.find(Key);
  if (It == S.Handles.end()) return false;
  Root = It->second->Root;
  Path = It->second->Path;
  Access = It->second->Access;
  return true;
}

std::u16string Join(const std::u16string& Path, std::u16string_view SubKey) {
  // Path is normalised already, so only SubKey needs it. An empty SubKey means the key itself.
  std::u16string Sub = settings::NormalizePath(SubKey);
  if (Path.empty()) return Sub;
  if (Sub.empty()) return Path;
  return Path + u'\\' + Sub;
}

settings::Key* FindKey(Store& S, int Root, const std::u16string& Path) {
  // A plain lookup that creates nothing, unlike AddKey. The pointer is to be used while the lock
  // is held.
  const auto It = S.Keys.find({Root, Path});
  return It == S.Keys.end() ? nullptr : &It->second;
}

const settings::Value* FindValue(const settings::Key* Key, std::u16string_view Name) {
  // Takes null so that the result of FindKey can be passed straight in; a missing key then looks
  // like a missing value.
  if (!Key) return nullptr;
  const std::u16string Folded = settings::FoldCase(Name);
  for (const settings::Value& V : Key->Values) {
    if (V.Folded == Folded) return &V;
  }
  return nullptr;
}

// Null counts as an empty text, which means the default value as a name and the key itself as a
// subkey.
std::u16string_view View(const char16_t* Text) { return Text ? std::u16string_view(Text) : std::u16string_view(); }

LONG OpenOrCreate(HKEY Root, std::u16string_view SubKey, DWORD Access, bool Create, HKEY* Result) {
  if (!Result) return ERROR_INVALID_PARAMETER;
  *Result = nullptr;
  auto Guard = Open();
  Store& S = TheStore();
  int RootId = 0;
  std::u16string Path;
  DWORD ParentAccess = 0;
  if (!Resolve(S, Root, RootId, Path, ParentAccess)) return ERROR_INVALID_HANDLE;
  Path = Join(Path, SubKey);
  if (!FindKey(S, RootId, Path)) {
    if (!Create) return ERROR_FILE_NOT_FOUND;
    // The right to create is asked for only when the key is really missing; creating one that
    // exists just opens it.
    if (!(ParentAccess & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    settings::AddKey(S.Keys, RootId, Path);
  }
  auto Handle = std::make_unique<HKEY__>(HKEY__{RootId, std::move(Path), Access});
  *Result = Handle.get();
  // std::move is just a cast, so Handle.get() still gives the address, whichever argument is
  // evaluated first. Every call makes a handle of its own, to be closed on its own.
  S.Handles.emplace(Handle.get(), std::move(Handle));
  return ERROR_SUCCESS;
}

// Copies a value out with the registry's rules for the size and the buffer.
LONG CopyData(const settings::Value& V, DWORD* Type, BYTE* Data, DWORD* DataSize) {
  if (Type) *Type = V.Type;
  const auto Size = static_cast<DWORD>(V.Data.size());
  // The callers have refused Data without DataSize, so there is no buffer to fill here.
  if (!DataSize) return ERROR_SUCCESS;
  // A short buffer is left untouched and the caller learns the size: a 4-byte value with room for
  // 2 sets 4 and gives ERROR_MORE_DATA. A null Data asks for the size and succeeds.
  if (Data && *DataSize < Size) {
    *DataSize = Size;
    return ERROR_MORE_DATA;
  }
  if (Data && Size > 0) std::memcpy(Data, V.Data.data(), Size);
  *DataSize = Size;
  return ERROR_SUCCESS;
}

// The value behind Root + SubKey + Name, read under the lock; false when absent or of another type.
bool ReadValue(HKEY Root, std::u16string_view SubKey, std::u16string_view Name, DWORD Type, std::vector<BYTE>& Data) {
  auto Guard = Open();
  Store& S = TheStore();
  int RootId = 0;
  std::u16string Path;
  DWORD Access = 0;
  if (!Resolve(S, Root, RootId, Path, Access) || !(Access & KEY_QUERY_VALUE)) return false;
  const settings::Value* V = FindValue(FindKey(S, RootId, Join(Path, SubKey)), Name);
  if (!V || V->Type != Type) return false;
  // Copied out, so that the callers can convert the data after the lock is released.
  Data = V->Data;
  return true;
}

}  // namespace

std::string SettingsFilePath() {
  const char* Explicit = std::getenv("TROVANELLA_SETTINGS");
  // A variable that is set but empty counts as not set, here and for the home directory.
  if (Explicit && *Explicit) return Explicit;
  const char* Config = std::getenv("XDG_CONFIG_HOME");
  // A relative path is passed over, as the XDG base directory rules ask, and the home directory is
  // tried next.
  if (Config && *Config == '/') return std::string(Config) + "/trovanella/settings.reg";
  const char* Home = std::getenv("HOME");
  if (Home && *Home) return std::string(Home) + "/.config/trovanella/settings.reg";
  // An empty result means there is no file to read; LoadLocked then goes on without a warning.
  return {};
}

void ReloadSettings() {
  Store& S = TheStore();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Takes the lock directly, because Open would load the file first when nothing is loaded yet.
  // Values set through RegSetValueEx are dropped with the old tree, while open handles stay.
  LoadLocked(S);
}

LONG RegOpenKeyEx(HKEY Root, const char16_t* SubKey, DWORD /*Options*/, DWORD Access, HKEY* Result) {
  return OpenOrCreate(Root, View(SubKey), Access, false, Result);
}

LONG RegCreateKeyEx(HKEY Root, const char16_t* SubKey, HKEY* Result) {
  return OpenOrCreate(Root, View(SubKey), KEY_ALL_ACCESS, true, Result);
}

LONG RegQueryValueEx(HKEY Key, const char16_t* Name, DWORD* Reserved, DWORD* Type, BYTE* Data, DWORD* DataSize) {
  // The reserved argument has to be null, and a buffer without its size cannot be filled.
  if (Reserved || (Data && !DataSize)) return ERROR_INVALID_PARAMETER;
  auto Guard = Open();
  Store& S = TheStore();
  int Root = 0;
  std::u16string Path;
  DWORD Access = 0;
  if (!Resolve(S, Key, Root, Path, Access)) return ERROR_INVALID_HANDLE;
  if (!(Access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  // The key is looked up by path again, so after a reload that dropped it the answer is
  // ERROR_FILE_NOT_FOUND and not a bad handle.
  const settings::Value* V = FindValue(FindKey(S, Root, Path), View(Name));
  if (!V) return ERROR_FILE_NOT_FOUND;
  return CopyData(*V, Type, Data, DataSize);
}

LONG RegSetValueEx(HKEY Key, const char16_t* Name, DWORD /*Reserved*/, DWORD Type, const BYTE* Data, DWORD DataSize) {
  // A null Data is fine for a value of no bytes.
  if ((!Data && DataSize > 0) || (Type == REG_DWORD && DataSize != 4)) return ERROR_INVALID_PARAMETER;
  auto Guard = Open();
  Store& S = TheStore();
  int Root = 0;
  std::u16string Path;
  DWORD Access = 0;
  if (!Resolve(S, Key, Root, Path, Access)) return ERROR_INVALID_HANDLE;
  if (!(Access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::vector<BYTE> Bytes(Data, Data + DataSize);
  // AddKey and not FindKey: if a reload dropped the key behind this handle, it is made again. The
  // change is made in memory and not written to the file.
  settings::PutValue(settings::AddKey(S.Keys, Root, Path), View(Name), Type, std::move(Bytes));
  return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY Key, DWORD Index, char16_t* Name, DWORD* NameLength, DWORD* Reserved, DWORD* Type, BYTE* Data,
                  DWORD* DataSize) {
  if (!Name || !NameLength || Reserved || (Data && !DataSize)) return ERROR_INVALID_PARAMETER;
  auto Guard = Open();
  Store& S = TheStore();
  int Root = 0;
  std::u16string Path;
  DWORD Access = 0;
  if (!Resolve(S, Key, Root, Path, Access)) return ERROR_INVALID_HANDLE;
  if (!(Access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const settings::Key* K = FindKey(S, Root, Path);
  // Index is the position in the order the values were added. A key that is gone ends the
  // enumeration like one with no values.
  if (!K || Index >= K->Values.size()) return ERROR_NO_MORE_ITEMS;
  const settings::Value& V = K->Values[Index];
  // On entry the length counts the closing zero, on return it does not: a name of 3 characters
  // needs room for 4 and reports 3.
  if (*NameLength <= V.Name.size()) return ERROR_MORE_DATA;
  std::memcpy(Name, V.Name.data(), V.Name.size() * sizeof(char16_t));
  Name[V.Name.size()] = u'\0';
  *NameLength = static_cast<DWORD>(V.Name.size());
  // The name is already written at this point, even when the data turns out not to fit.
  return CopyData(V, Type, Data, DataSize);
}

LONG RegCloseKey(HKEY Key) {
  int Root = 0;
  // The predefined roots are not in Handles, so closing them succeeds and does nothing.
  if (IsRoot(Key, Root)) return ERROR_SUCCESS;
  Store& S = TheStore();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Erasing the entry frees the handle object. A second close finds nothing and gives
  // ERROR_INVALID_HANDLE.
  return S.Handles.erase(Key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

bool RegReadString(HKEY Root, std::u16string_view SubKey, std::u16string_view Name, std::u16string& Value) {
  std::vector<BYTE> Data;
  if (!ReadValue(Root, SubKey, Name, REG_SZ, Data)) return false;
  // The data may come from hex bytes or a caller, so neither an even size nor a closing zero is
  // certain: an odd last byte is dropped.
  std::u16string Text(Data.size() / sizeof(char16_t), u'\0');
  if (!Text.empty()) std::memcpy(Text.data(), Data.data(), Text.size() * sizeof(char16_t));
  const size_t Zero = Text.find(u'\0');
  // The text ends at the first zero; without one the whole data is taken. Value is changed only on
  // success.
  if (Zero != std::u16string::npos) Text.resize(Zero);
  Value = std::move(Text);
  return true;
}

bool RegReadInteger(HKEY Root, std::u16string_view SubKey, std::u16string_view Name, int32_t& Value) {
  std::vector<BYTE> Data;
  if (!ReadValue(Root, SubKey, Name, REG_DWORD, Data) || Data.size() != 4) return false;
  uint32_t Number = 0;
  // Puts the bytes together low byte first, the reverse of how the parser stores them; ff ff ff ff
  // then reads as -1.
  for (int I = 0; I < 4; ++I) Number |= static_cast<uint32_t>(Data[I]) << (8 * I);
  Value = static_cast<int32_t>(Number);
  return true;
}

}  // namespace sys
