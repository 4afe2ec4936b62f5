/*
 * Builds the display configuration by laying stored values over the defaults. Single values are
 * read one by one, so a bad one costs only its own setting. The monitor list is all or nothing:
 * text splits at semicolons into entries and entries at commas into numbers, and a failure at any
 * level travels up as an empty optional until ReadDisplaySettings warns and keeps the default
 * monitors.
 */
#include "DisplaySettings.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "Registry.h"
#include "Unicode.h"

namespace sys::detail {

namespace {

constexpr std::u16string_view DisplayKey = u"Software\\Trovanella\\Display";

void Warn(const char* Value, const char* Problem) {
  std::fprintf(stderr, "trovanella: display: \"%s\" %s; using the default\n", Value, Problem);
}

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
  while (!S.empty() && S.back() == ' ') S.remove_suffix(1);
  return S;
}

// One bad field discards the whole entry: "1, 2" gives {1, 2}, while "1,,2", "1,2," and "1.5" give
// nothing. Fields are trimmed first because from_chars skips no blanks itself.
std::optional<std::vector<int32_t>> ParseNumbers(std::string_view Text) {
  std::vector<int32_t> Numbers;
  for (;;) {
    const size_t Comma = Text.find(',');
    const std::string_view Field = TrimBlanks(Text.substr(0, Comma));
    int32_t Number = 0;
    const auto [End, Error] = std::from_chars(Field.data(), Field.data() + Field.size(), Number);
    // from_chars reports success after reading just a leading number, so without the End test
    // "96dpi" would pass as 96.
    if (Field.empty() || Error != std::errc() || End != Field.data() + Field.size()) return std::nullopt;
    Numbers.push_back(Number);
    if (Comma == std::string_view::npos) return Numbers;
    Text.remove_prefix(Comma + 1);
  }
}

// A rectangle from x, y, width and height; nothing when empty or when its far edge overflows.
std::optional<RECT> RectFrom(const int32_t* N) {
  // The sums are made in 64 bits so that 2147483000 + 1920 is seen to exceed INT32_MAX instead of
  // overflowing before the check.
  const int64_t Right = int64_t{N[0]} + N[2], Bottom = int64_t{N[1]} + N[3];
  if (N[2] <= 0 || N[3] <= 0 || Right > INT32_MAX || Bottom > INT32_MAX) return std::nullopt;
  return RECT{N[0], N[1], static_cast<LONG>(Right), static_cast<LONG>(Bottom)};
}

std::optional<MonitorConfig> ParseMonitor(std::string_view Text) {
  const auto N = ParseNumbers(Text);
  // The count must be checked first, because the lines below index up to element 8, or 9 when
  // there are ten numbers.
  if (!N || (N->size() != 9 && N->size() != 10)) return std::nullopt;
  const auto Bounds = RectFrom(N->data()), Work = RectFrom(N->data() + 4);
  const int32_t DpiX = (*N)[8], DpiY = N->size() == 10 ? (*N)[9] : DpiX;
  if (!Bounds || !Work || DpiX <= 0 || DpiY <= 0) return std::nullopt;
  return MonitorConfig{*Bounds, *Work, static_cast<UINT>(DpiX), static_cast<UINT>(DpiY)};
}

// A positive dword value, or nothing (with a warning when present but not positive).
std::optional<int32_t> PositiveValue(const char16_t* Name) {
  int32_t Value = 0;
  if (!RegReadInteger(HKEY_CURRENT_USER, DisplayKey, Name, Value)) return std::nullopt;
  if (Value > 0) return Value;
  Warn(Utf16ToUtf8(Name).c_str(), "is not a positive number");
  return std::nullopt;
}

}  // namespace

// Blank entries are skipped, so a trailing semicolon does no harm. Text with nothing but blanks
// and semicolons fails, so a successful result holds at least one monitor.
std::optional<std::vector<MonitorConfig>> ParseMonitorList(std::string_view Text) {
  std::vector<MonitorConfig> Monitors;
  while (!Text.empty()) {
    const size_t Semicolon = Text.find(';');
    const std::string_view Entry = TrimBlanks(Text.substr(0, Semicolon));
    if (!Entry.empty()) {
      const auto Monitor = ParseMonitor(Entry);
      if (!Monitor) return std::nullopt;
      Monitors.push_back(*Monitor);
    }
    // The last entry has no semicolon; npos + 1 would wrap to 0, remove nothing and loop forever.
    Text.remove_prefix(Semicolon == std::string_view::npos ? Text.size() : Semicolon + 1);
  }
  if (Monitors.empty()) return std::nullopt;
  return Monitors;
}

DisplayConfig ReadDisplaySettings() {
  DisplayConfig Config = DefaultDisplayConfig();
  if (const auto Ppi = PositiveValue(u"PixelsPerInch")) Config.PixelsPerInch = *Ppi;
  if (const auto Rate = PositiveValue(u"RefreshRate")) Config.RefreshNumerator = static_cast<UINT>(*Rate);
  int32_t Composition = 1;
  // Zero is a meaningful answer here, which is why PositiveValue is not used.
  if (RegReadInteger(HKEY_CURRENT_USER, DisplayKey, u"Composition", Composition)) Config.Composition = Composition != 0;
  std::u16string List;
  if (RegReadString(HKEY_CURRENT_USER, DisplayKey, u"Monitors", List)) {
    if (const auto Monitors = ParseMonitorList(Utf16ToUtf8(List))) {
      Config.Monitors = *Monitors;
    } else {
      Warn("Monitors", "is not a list of \"x,y,w,h,workx,worky,workw,workh,rawdpi[,rawdpiy]\" separated by \";\"");
    }
  }
  return Config;
}

}  // namespace sys::detail
