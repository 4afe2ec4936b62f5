/*
 * Runs the registry calls against a settings file in .reg form. The fixture points
 * TROVANELLA_SETTINGS at a path in a fresh temporary folder; Load writes bytes there, has
 * ReloadSettings read them and returns the warnings, and String reads values back. A table of
 * damaged files checks that one fault costs the whole store, while the GoodFile tests cover
 * parsing, lookup, sizes, enumeration, access rights, writes and concurrent reloads. The store and
 * the environment belong to the whole process, so each test must leave both reset for the next
 * one.
 */
#include "InstalledFonts.h"
#include "Registry.h"
#include "Unicode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace sys;

constexpr char Header[] = "Windows Registry Editor Version 5.00\n";

// Each test gets its own settings file, named by TROVANELLA_SETTINGS; the store is re-read from it.
class SettingsStore : public testing::Test {
 protected:
  // Only the path is prepared here. The file does not exist until a test calls Load, and the store
  // is not re-read until then either.
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char Template[] = "/tmp/trovanella-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(Template), nullptr);
    Folder = Template;
    File = Folder + "/settings.reg";
    ::setenv("TROVANELLA_SETTINGS", File.c_str(), 1);
  }
  // The order matters: rmdir removes only an empty folder, so the file goes first.
  void TearDown() override {
    std::remove(File.c_str());
    ::rmdir(Folder.c_str());
    ::unsetenv("TROVANELLA_SETTINGS");
    // Reloading after the variable is unset keeps this test's values from staying in the store for
    // the next test.
    ReloadSettings();
  }

  // Writes the file, re-reads the store and returns what went to standard error meanwhile.
  std::string Load(const std::string& Bytes) {
    // The temporary stream is destroyed at the semicolon, which flushes and closes the file before
    // ReloadSettings reads it.
    std::ofstream(File, std::ios::binary) << Bytes;
    testing::internal::CaptureStderr();
    ReloadSettings();
    return testing::internal::GetCapturedStderr();
  }

  // Ignores the result of RegReadString and relies on a failed read leaving Value alone, so the
  // marker comes back for a missing key, a missing value or a value of another type. That keeps
  // "absent" apart from a value that is present but empty.
  static std::u16string String(HKEY Root, std::u16string_view Key, std::u16string_view Name) {
    std::u16string Value = u"<absent>";
    RegReadString(Root, Key, Name, Value);
    return Value;
  }

  std::string Folder, File;
};

// A good section comes before the damage in each file, so a partial store would show.
constexpr char GoodStart[] = "Windows Registry Editor Version 5.00\n\n[HKCU\\Software\\Good]\n\"A\"=\"1\"\n";

// A section 'Levels' keys below the root.
std::string Nested(int Levels) {
  // Nested(2) gives "[HKCU\k\k]" and a line feed. The root does not count as a level.
  std::string Section = "[HKCU";
  for (int I = 0; I < Levels; ++I) Section += "\\k";
  return Section + "]\n";
}

// One damaged file and the warning it must cause. Bytes is a std::string and not a pointer because
// a case may hold a zero byte.
struct DamagedCase {
  const char* Name;
  std::string Bytes;
  int Line;
  // Only a fragment of the message, so the full wording can change without breaking the case.
  const char* Says;
};

// Some rows are subtle. In StringEndsInBackslash the last quote is escaped, so the string never
// closes. In UnterminatedName the name runs on to the next quote and becomes "B=", which x follows
// instead of an equals sign. OddUtf16 passes its length of 5 because a plain literal would stop at
// the zero byte; after the two-byte mark three bytes remain, which cannot be whole UTF-16 units.
// TooDeep is one level past the 512 that OtherForms accepts.
const DamagedCase DamagedCases[] = {
    {"BadHeader", "REGEDIT5\n[HKCU\\Software\\Good]\n\"A\"=\"1\"\n", 1, "first line"},
    {"NoHeader", "[HKCU\\Software\\Good]\n\"A\"=\"1\"\n", 1, "first line"},
    {"BadLine", std::string(GoodStart) + "Name=1\n", 5, "not a [section]"},
    {"UnknownRoot", std::string(GoodStart) + "[HKEY_CLASSES_ROOT\\X]\n", 5, "unknown root \"HKEY_CLASSES_ROOT\""},
    {"UnterminatedSection", std::string(GoodStart) + "[HKCU\\X\n", 5, "no closing \"]\""},
    {"BadEscape", std::string(GoodStart) + "\"B\"=\"a\\nb\"\n", 5, "bad escape \"\\n\""},
    {"BadEscapeInName", std::string(GoodStart) + "\"\\B\"=\"x\"\n", 5, "bad escape \"\\B\" in the value name"},
    {"UnterminatedString", std::string(GoodStart) + "\"B\"=\"abc\n", 5, "string has no closing quote"},
    {"StringEndsInBackslash", std::string(GoodStart) + "\"B\"=\"abc\\\"\n", 5, "no closing quote"},
    {"UnterminatedName", std::string(GoodStart) + "\"B=\"x\"\n", 5, "not followed by \"=\""},
    {"TextAfterString", std::string(GoodStart) + "\"B\"=\"x\" y\n", 5, "text after the string"},
    {"DwordTooLong", std::string(GoodStart) + "\"B\"=dword:123456789\n", 5, "bad dword"},
    {"DwordNotHex", std::string(GoodStart) + "\"B\"=dword:12g4\n", 5, "bad dword"},
    {"DwordEmpty", std::string(GoodStart) + "\"B\"=dword:\n", 5, "bad dword"},
    {"BadHex", std::string(GoodStart) + "\"B\"=hex:01,zz\n", 5, "bad hex data"},
    {"HexPastTheEnd", std::string(GoodStart) + "\"B\"=hex:01,\\\n", 5, "past the end of the file"},
    {"UnknownData", std::string(GoodStart) + "\"B\"=qword:1\n", 5, "is not a \"string\""},
    {"ValueBeforeSection", std::string(Header) + "\"A\"=\"1\"\n", 2, "before the first [section]"},
    {"RemovesKey", std::string(GoodStart) + "[-HKCU\\Software\\Good]\n", 5, "removing keys"},
    {"NotUtf8", std::string(GoodStart) + "\"B\"=\"\xFF\"\n", 5, "not valid UTF-8"},
    {"CountsCrLfLines", "Windows Registry Editor Version 5.00\r\n\r\n[HKCU\\Software\\Good]\r\n\r\n!\r\n", 5,
     "not a [section]"},
    {"TooDeep", std::string(GoodStart) + Nested(513), 5, "nested more than 512 deep"},
    {"OddUtf16", std::string("\xFF\xFER\0E", 5), 0, "odd number of bytes"},
};

// Gives every row of the table its own fixture, and so its own folder and file.
class DamagedSettingsFile : public SettingsStore, public testing::WithParamInterface<DamagedCase> {};

// Checks the warning first, then that nothing of the good section survived, then that neither a
// later read nor the load itself had side effects.
TEST_P(DamagedSettingsFile, GivesOneWarningAndAnEmptyStore) {
  const DamagedCase& C = GetParam();
  const std::string Warning = Load(C.Bytes);
  const std::string Where = "trovanella: settings: " + File + (C.Line ? ":" + std::to_string(C.Line) : "") + ": ";
  // rfind with position 0 can match only at the very start, so this is a "starts with" test.
  EXPECT_EQ(Warning.rfind(Where, 0), 0u) << Warning;
  EXPECT_NE(Warning.find(C.Says), std::string::npos) << Warning;
  EXPECT_NE(Warning.find("; using the defaults\n"), std::string::npos) << Warning;
  // One line feed means one warning, so the reader must stop at the first fault and not report
  // each later line.
  EXPECT_EQ(std::count(Warning.begin(), Warning.end(), '\n'), 1) << Warning;

  HKEY Key = nullptr;
  // Even the parent key must be missing. GoodStart names a key below Software, so a store filled
  // up to the damage would have it.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &Key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(String(HKEY_CURRENT_USER, u"Software\\Good", u"A"), u"<absent>");
  // The store stays empty on use after the warning: no second warning, no lazy re-read.
  testing::internal::CaptureStderr();
  EXPECT_EQ(String(HKEY_CURRENT_USER, u"Software\\Good", u"A"), u"<absent>");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // And the file is as it was.
  std::ifstream In(File, std::ios::binary);
  // The braces build the default iterator that marks the end of the stream, so the whole file is
  // compared.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), C.Bytes);
}

// The generator uses Name as the test's suffix, so names in the table must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, DamagedSettingsFile, testing::ValuesIn(DamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& Info) { return std::string(Info.param.Name); });

// Puts the accepted syntax into one file: a UTF-8 byte-order mark, CR LF line ends, a comment line
// and a trailing comment, long and short root names, spaces around the equals sign, escaped quotes
// and backslashes, hex data continued on a second line, and a bracket inside a key name. Count is
// given twice, first as hex 1F (31) and then as hex 20 (32). Several tests depend on the order and
// spelling here, so add new values with care.
const char GoodFile[] =
    "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; the shared settings\r\n"
    "[HKEY_CURRENT_USER\\Software\\Corvanta\\Shared\\Paths]\r\n"
    "\"Shared DLLs\"=\"/opt/c v/shared/\"\r\n"
    "\"Quoted\"=\"a \\\"word\\\" and C:\\\\dir\\\\\"\r\n"
    "@=\"the default\"\r\n"
    "\"Count\" = dword:0000001F ; thirty-one\r\n"
    "\"Negative\"=dword:ffffffff\r\n"
    "\"Unicode \xC3\xA9\"=\"\xE2\x82\xAC \xF0\x9F\x98\x80\"\r\n"
    "\"Bytes\"=hex:01,02,\\\r\n"
    "  03\r\n"
    "\"Expand\"=hex(2):25,00,00,00\r\n"
    "\"Count\"=dword:00000020\r\n"
    "\r\n"
    "[HKLM\\Software\\Corvanta\\Shared\\Paths]\r\n"
    "\"Velmorra engine\"=\"/opt/velmorra/bin/ZREngine.so\"\r\n"
    "\"Empty\"=\"\"\r\n"
    "[HKCU\\Software\\Key ] Name]\r\n"
    "\"In\"=\"bracket\"\r\n";

// Loading must also print nothing, so a warning about any accepted form fails the first check.
TEST_F(SettingsStore, GoodFileGivesItsValuesSilently) {
  EXPECT_EQ(Load(GoodFile), "");
  const std::u16string Paths = u"Software\\Corvanta\\Shared\\Paths";
  EXPECT_EQ(String(HKEY_CURRENT_USER, Paths, u"Shared DLLs"), u"/opt/c v/shared/");
  EXPECT_EQ(String(HKEY_CURRENT_USER, Paths, u"Quoted"), u"a \"word\" and C:\\dir\\");
  // The line that starts with @ sets the key's default value, which is read by an empty name.
  EXPECT_EQ(String(HKEY_CURRENT_USER, Paths, u""), u"the default");
  EXPECT_EQ(String(HKEY_CURRENT_USER, Paths, u"Unicode \u00E9"), u"\u20AC \U0001F600");
  EXPECT_EQ(String(HKEY_LOCAL_MACHINE, Paths, u"Velmorra engine"), u"/opt/velmorra/bin/ZREngine.so");
  // An empty string is a real value and must not read as absent.
  EXPECT_EQ(String(HKEY_LOCAL_MACHINE, Paths, u"Empty"), u"");
  // The same path exists under both roots with different values, so this fails if the roots share
  // their keys.
  EXPECT_EQ(String(HKEY_LOCAL_MACHINE, Paths, u"Shared DLLs"), u"<absent>");
  // The section name runs to the last closing bracket on the line, not to the first.
  EXPECT_EQ(String(HKEY_CURRENT_USER, u"Software\\Key ] Name", u"In"), u"bracket");
  // Starts at a number that no check below expects, so a read that reports success without storing
  // anything is noticed.
  int32_t Number = 7;
  EXPECT_TRUE(RegReadInteger(HKEY_CURRENT_USER, Paths, u"Count", Number));
  EXPECT_EQ(Number, 32);  // the later line wins
  EXPECT_TRUE(RegReadInteger(HKEY_CURRENT_USER, Paths, u"Negative", Number));
  // The stored 32 bits are all ones, which read as a signed number give -1.
  EXPECT_EQ(Number, -1);
}

// Each lookup spells a path or name differently from the file and must still reach the same value.
TEST_F(SettingsStore, KeysAndNamesIgnoreCaseAndStrayBackslashes) {
  Load(GoodFile);
  EXPECT_EQ(String(HKEY_CURRENT_USER, u"SOFTWARE\\corvanta\\SHARED\\paths\\", u"shared dlls"), u"/opt/c v/shared/");
  // Has a leading and a doubled backslash in the path. The capital U+00C9 must match the U+00E9 in
  // the file, so folding case for ASCII letters alone would not be enough.
  EXPECT_EQ(String(HKEY_CURRENT_USER, u"\\Software\\\\Corvanta\\Shared\\Paths", u"UNICODE \u00C9"),
            u"\u20AC \U0001F600");
  HKEY Parent = nullptr, Child = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"software\\CORVANTA", 0, KEY_READ, &Parent), ERROR_SUCCESS);
  // The path is taken relative to the handle of Parent, not to a root.
  ASSERT_EQ(RegOpenKeyEx(Parent, u"Shared\\Paths", 0, KEY_READ, &Child), ERROR_SUCCESS);
  // An empty path stands for the key behind the handle itself.
  EXPECT_EQ(String(Child, u"", u"quoted"), u"a \"word\" and C:\\dir\\");
  RegCloseKey(Child);
  RegCloseKey(Parent);
}

TEST_F(SettingsStore, WrongTypeOrAbsenceLeavesTheValueUntouched) {
  Load(GoodFile);
  const std::u16string Paths = u"Software\\Corvanta\\Shared\\Paths";
  int32_t Number = 7;
  EXPECT_FALSE(RegReadInteger(HKEY_CURRENT_USER, Paths, u"Shared DLLs", Number));
  EXPECT_FALSE(RegReadInteger(HKEY_CURRENT_USER, Paths, u"Nothing", Number));
  EXPECT_FALSE(RegReadInteger(HKEY_CURRENT_USER, u"Software\\Nothing", u"Count", Number));
  // Checked once after three failures (wrong type, missing value, missing key), since any one of
  // them storing a number would change the 7.
  EXPECT_EQ(Number, 7);
  EXPECT_EQ(String(HKEY_CURRENT_USER, Paths, u"Count"), u"<absent>");
  EXPECT_EQ(String(HKEY_CURRENT_USER, Paths, u"Expand"), u"<absent>");  // REG_EXPAND_SZ is not REG_SZ
}

TEST_F(SettingsStore, QueryFollowsTheRegistrysSizeRules) {
  Load(GoodFile);
  HKEY Key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", 0, KEY_READ, &Key), ERROR_SUCCESS);
  DWORD Type = 0, Size = 0;
  // Passing no buffer asks only for the type and the size in bytes.
  EXPECT_EQ(RegQueryValueEx(Key, u"Shared DLLs", nullptr, &Type, nullptr, &Size), ERROR_SUCCESS);
  EXPECT_EQ(Type, REG_SZ);
  EXPECT_EQ(Size, (16u + 1) * 2);  // UTF-16 with its zero
  char16_t Text[17] = {};
  // One byte short: 33 where 34 are needed.
  DWORD Small = Size - 1;
  EXPECT_EQ(RegQueryValueEx(Key, u"Shared DLLs", nullptr, &Type, reinterpret_cast<BYTE*>(Text), &Small),
            ERROR_MORE_DATA);
  // The failed call still reports the full size, so a caller can allocate that much and try again.
  EXPECT_EQ(Small, Size);
  // Size still holds 34 from the first query, which is exactly the room in Text: 17 units of 2
  // bytes.
  EXPECT_EQ(RegQueryValueEx(Key, u"Shared DLLs", nullptr, nullptr, reinterpret_cast<BYTE*>(Text), &Size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(Text), u"/opt/c v/shared/");
  // The default value answers to a null name and to an empty one.
  EXPECT_EQ(RegQueryValueEx(Key, nullptr, nullptr, &Type, nullptr, &Size), ERROR_SUCCESS);
  // "the default" has 11 characters, and its zero makes 12.
  EXPECT_EQ(Size, 12u * 2);
  EXPECT_EQ(RegQueryValueEx(Key, u"", nullptr, &Type, nullptr, &Size), ERROR_SUCCESS);
  DWORD Number = 0, NumberSize = 4;
  EXPECT_EQ(RegQueryValueEx(Key, u"count", nullptr, &Type, reinterpret_cast<BYTE*>(&Number), &NumberSize),
            ERROR_SUCCESS);
  EXPECT_EQ(Type, REG_DWORD);
  EXPECT_EQ(Number, 32u);
  BYTE Bytes[8] = {};
  // Goes in as the room available, 8, and comes back as the bytes stored, 3. The third byte comes
  // from the continued line.
  DWORD BytesSize = sizeof Bytes;
  EXPECT_EQ(RegQueryValueEx(Key, u"Bytes", nullptr, &Type, Bytes, &BytesSize), ERROR_SUCCESS);
  EXPECT_EQ(Type, REG_BINARY);
  EXPECT_EQ(BytesSize, 3u);
  EXPECT_EQ(Bytes[2], 3);
  EXPECT_EQ(RegQueryValueEx(Key, u"Nothing", nullptr, &Type, nullptr, &Size), ERROR_FILE_NOT_FOUND);
  DWORD Reserved = 0;
  // The reserved argument must be null; a pointer to a zero is refused too.
  EXPECT_EQ(RegQueryValueEx(Key, u"Count", &Reserved, &Type, nullptr, &Size), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(Key), ERROR_SUCCESS);
  // A closed handle must be recognised as such by queries and by a second close.
  EXPECT_EQ(RegQueryValueEx(Key, u"Count", nullptr, &Type, nullptr, &Size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(Key), ERROR_INVALID_HANDLE);
}

// Walks the values by index until the end is reported, and collects names and types to compare
// them with the file.
TEST_F(SettingsStore, EnumerationGoesInFileOrder) {
  Load(GoodFile);
  HKEY Key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", 0, KEY_READ, &Key), ERROR_SUCCESS);
  std::vector<std::u16string> Names;
  std::vector<DWORD> Types;
  for (DWORD Index = 0;; ++Index) {
    char16_t Name[64];
    // Length is room on the way in, counting the zero, and the name's length without the zero on
    // the way out. It has to be set again in each round, or a short name would shrink the room for
    // the next one.
    DWORD Length = 64, Type = 0, Size = 0;
    const LONG Result = RegEnumValue(Key, Index, Name, &Length, nullptr, &Type, nullptr, &Size);
    if (Result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(Result, ERROR_SUCCESS);
    EXPECT_EQ(Length, std::u16string(Name).size());
    Names.emplace_back(Name);
    Types.push_back(Type);
  }
  // Count is listed once, in the place of its first line, although the line that gave its final
  // number comes after Expand.
  EXPECT_EQ(Names, (std::vector<std::u16string>{u"Shared DLLs", u"Quoted", u"", u"Count", u"Negative",
                                                u"Unicode \u00E9", u"Bytes", u"Expand"}));
  EXPECT_EQ(Types, (std::vector<DWORD>{REG_SZ, REG_SZ, REG_SZ, REG_DWORD, REG_DWORD, REG_SZ, REG_BINARY,
                                       REG_EXPAND_SZ}));
  char16_t Short[11];
  DWORD Length = 11;  // "Shared DLLs" needs 12 with its zero
  EXPECT_EQ(RegEnumValue(Key, 0, Short, &Length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  RegCloseKey(Key);
}

// Rights belong to the handle and not to the key: the same key refuses or accepts a write
// depending on how it was opened.
TEST_F(SettingsStore, ReadOnlyKeyRefusesWrites) {
  Load(GoodFile);
  HKEY Key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Corvanta", 0, KEY_READ, &Key), ERROR_SUCCESS);
  const DWORD One = 1;
  // The data is the four bytes of One, so the refusal comes from the access and not from a bad
  // size.
  EXPECT_EQ(RegSetValueEx(Key, u"New", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&One), 4), ERROR_ACCESS_DENIED);
  HKEY Sub = nullptr;
  EXPECT_EQ(RegCreateKeyEx(Key, u"NewSub", &Sub), ERROR_ACCESS_DENIED);
  // The handle of a read-only parent does not limit this one: only creating a missing subkey is
  // refused.
  ASSERT_EQ(RegCreateKeyEx(Key, u"Shared", &Sub), ERROR_SUCCESS);  // there already: opened for writing
  EXPECT_EQ(RegSetValueEx(Sub, u"New", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&One), 4), ERROR_SUCCESS);
  RegCloseKey(Sub);
  RegCloseKey(Key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Corvanta", 0, KEY_WRITE, &Key), ERROR_SUCCESS);
  DWORD Size = 0;
  // KEY_WRITE does not include the right to read.
  EXPECT_EQ(RegQueryValueEx(Key, u"New", nullptr, nullptr, nullptr, &Size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueEx(Key, u"New", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&One), 4), ERROR_SUCCESS);
  // A REG_DWORD must be given exactly as four bytes; two are refused.
  EXPECT_EQ(RegSetValueEx(Key, u"Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&One), 2), ERROR_INVALID_PARAMETER);
  RegCloseKey(Key);
  int32_t Number = 0;
  // Opens the key afresh, which shows that the write went to the store and not just to the handle
  // it was made through.
  EXPECT_TRUE(RegReadInteger(HKEY_CURRENT_USER, u"Software\\Corvanta", u"New", Number));
  EXPECT_EQ(Number, 1);
}

// Takes the file's size and times before the writes and compares them afterwards.
TEST_F(SettingsStore, WritesLiveInMemoryAndNeverTouchTheFile) {
  Load(GoodFile);
  struct stat Before {};
  ASSERT_EQ(::stat(File.c_str(), &Before), 0);
  HKEY Key = nullptr;
  // Neither New nor Deep exists yet, so one call has to create both levels.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\New\\Deep", &Key), ERROR_SUCCESS);
  const std::u16string Text = u"/home/x/shared/";
  // The size is in bytes and includes the zero: 15 characters and the zero make 16 units, or 32
  // bytes.
  ASSERT_EQ(RegSetValueEx(Key, u"Shared DLLs", 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                          static_cast<DWORD>((Text.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(Key);
  EXPECT_EQ(String(HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\New\\Deep", u"Shared DLLs"), Text);
  HKEY Above = nullptr;
  // The level in between must be a key that can be opened by itself.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\New", 0, KEY_READ, &Above), ERROR_SUCCESS);
  RegCloseKey(Above);
  // Overwriting keeps the value's place.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", &Key), ERROR_SUCCESS);
  // Spelled with another case on purpose, so the write must find the existing value instead of
  // adding a second one.
  ASSERT_EQ(RegSetValueEx(Key, u"SHARED DLLs", 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                          static_cast<DWORD>((Text.size() + 1) * 2)),
            ERROR_SUCCESS);
  char16_t Name[64];
  DWORD Length = 64;
  ASSERT_EQ(RegEnumValue(Key, 0, Name, &Length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // Index 0 still answers, with the spelling from the file and not the one used for the write.
  EXPECT_EQ(std::u16string(Name), u"Shared DLLs");
  RegCloseKey(Key);

  struct stat After {};
  ASSERT_EQ(::stat(File.c_str(), &After), 0);
  EXPECT_EQ(After.st_size, Before.st_size);
  EXPECT_EQ(After.st_mtim.tv_sec, Before.st_mtim.tv_sec);
  // Nanoseconds are compared as well, since a rewrite within the same second would leave tv_sec
  // equal.
  EXPECT_EQ(After.st_mtim.tv_nsec, Before.st_mtim.tv_nsec);
  std::ifstream In(File, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), GoodFile);
  // Reloading drops what was written.
  ReloadSettings();
  EXPECT_EQ(String(HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\New\\Deep", u"Shared DLLs"), u"<absent>");
}

TEST_F(SettingsStore, OtherForms) {
  // The older header is accepted, and the root name is matched without regard to case.
  EXPECT_EQ(Load("REGEDIT4\n[hklm\\A]\n\"X\"=\"4\"\n"), "");
  EXPECT_EQ(String(HKEY_LOCAL_MACHINE, u"a", u"x"), u"4");
  // UTF-16LE with its byte-order mark, as the registry editor exports.
  const std::u16string Wide = u"Windows Registry Editor Version 5.00\r\n[HKCU\\W]\r\n\"\u00E9\"=\"\U0001F600\"\r\n";
  // Copies the units as they lie in memory, so the bytes are UTF-16LE only on a little-endian
  // machine.
  EXPECT_EQ(Load("\xFF\xFE" + std::string(reinterpret_cast<const char*>(Wide.data()), Wide.size() * 2)), "");
  EXPECT_EQ(String(HKEY_CURRENT_USER, u"W", u"\u00C9"), u"\U0001F600");
  // Nothing at all, or no file: the defaults, silently.
  EXPECT_EQ(Load(std::string(Header) + Nested(512)), "");
  EXPECT_EQ(Load(""), "");
  // The value came from the UTF-16 file; an empty file must replace that store and not leave it in
  // place.
  EXPECT_EQ(String(HKEY_CURRENT_USER, u"W", u"\u00C9"), u"<absent>");
  EXPECT_EQ(Load("\n \n"), "");
  std::remove(File.c_str());
  testing::internal::CaptureStderr();
  ReloadSettings();
  // Read inside the capture, so a warning delayed until first use would be caught too.
  EXPECT_EQ(String(HKEY_LOCAL_MACHINE, u"a", u"x"), u"<absent>");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SettingsStore, AFolderInsteadOfAFileIsWarnedAbout) {
  ::setenv("TROVANELLA_SETTINGS", Folder.c_str(), 1);
  testing::internal::CaptureStderr();
  ReloadSettings();
  const std::string Warning = testing::internal::GetCapturedStderr();
  // The whole message is compared: the path without a line number, then the reason.
  EXPECT_EQ(Warning, "trovanella: settings: " + Folder + ": is not a regular file; using the defaults\n");
}

TEST_F(SettingsStore, FileIsFoundByTheEnvironment) {
  EXPECT_EQ(SettingsFilePath(), File);
  const char* Home = std::getenv("HOME");
  const char* Config = std::getenv("XDG_CONFIG_HOME");
  // Copied at once because the setenv calls below may invalidate the pointers that getenv
  // returned.
  const std::string SavedHome = Home ? Home : "", SavedConfig = Config ? Config : "";
  ::unsetenv("TROVANELLA_SETTINGS");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(SettingsFilePath(), "/cfg/trovanella/settings.reg");
  ::setenv("XDG_CONFIG_HOME", "", 1);
  ::setenv("HOME", "/home/u", 1);
  // An empty XDG_CONFIG_HOME counts as not set.
  EXPECT_EQ(SettingsFilePath(), "/home/u/.config/trovanella/settings.reg");
  ::setenv("HOME", SavedHome.c_str(), 1);
  // Puts the variable back as it was, keeping "not set" apart from "empty", because later tests
  // run in the same process.
  if (Config) {
    ::setenv("XDG_CONFIG_HOME", SavedConfig.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

// Four threads make 500 reads each while this one reloads 50 times. The file never changes, so
// every read must find the value; a store emptied or half filled in view of readers would give the
// absent marker and raise Bad.
TEST_F(SettingsStore, ReadersOnOtherThreadsSeeWholeStores) {
  Load(GoodFile);
  std::vector<std::thread> Readers;
  std::atomic<int> Bad{0};
  for (int T = 0; T < 4; ++T) {
    Readers.emplace_back([&] {
      for (int I = 0; I < 500; ++I) {
        if (String(HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", u"Shared DLLs") != u"/opt/c v/shared/")
          ++Bad;
      }
    });
  }
  for (int I = 0; I < 50; ++I) ReloadSettings();
  // The threads refer to Bad and read the store, so they must end before the count is checked and
  // TearDown reloads.
  for (std::thread& R : Readers) R.join();
  EXPECT_EQ(Bad.load(), 0);
}

}  // namespace

// The installed-fonts key lists fontconfig's faces and the common substitutes; the file's own values win.
TEST_F(SettingsStore, InstalledFontsAreSynthesisedUnderWhatTheFileSays) {
  Load(std::string(Header) + "[HKLM\\" + "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\n"
       "\"Arial (TrueType)\"=\"custom.ttf\"\n");
  // This name is set by the file, so the synthesised list must not replace it.
  EXPECT_EQ(String(HKEY_LOCAL_MACHINE, InstalledFontsKey, u"Arial (TrueType)"), u"custom.ttf");
  // The file names none of these, so they can come only from the synthesised list. The machine
  // running the test needs fonts that provide them.
  for (std::u16string_view Name : {u"Tahoma (TrueType)", u"Tahoma Bold (TrueType)", u"DejaVu Sans (TrueType)"}) {
    // Hides the fixture's File: this is the path of a font, and it must exist on disk.
    const std::u16string File = String(HKEY_LOCAL_MACHINE, InstalledFontsKey, Name);
    EXPECT_TRUE(std::filesystem::is_regular_file(Utf16ToUtf8(File))) << Utf16ToUtf8(Name) << " = " << Utf16ToUtf8(File);
  }
  const std::u16string Folder = GetSystemFontsFolder();
  ASSERT_FALSE(Folder.empty());
  // The closing slash lets a file name be appended directly.
  EXPECT_EQ(Folder.back(), u'/');
}
