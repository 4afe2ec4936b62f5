/*
 * Serves cursors, monitors, screen metrics and the mouse through two static objects, reached by
 * the global pointers Screen and Mouse. Sizes, monitors and mouse state are asked of the system on
 * each call; only the custom cursors and the current cursor index are kept here. A cursor lookup
 * tries the custom map, then the table of standard shapes, then falls back to the arrow.
 */
#include "Screen.h"

#include <string>
#include <vector>

#include "Input.h"
#include "Gdi.h"
#include "SysUtils.h"
#include "Unicode.h"

namespace {

TScreen TheScreen(nullptr);
TMouse TheMouse;

struct TStandardCursor {
  TCursor Index;
  const char16_t* Name;
};

// Several indices share a system shape: crHSplit looks like crSizeWE, and crNoDrop like crNo.
const TStandardCursor StandardCursors[] = {
    {crDefault, sys::IDC_ARROW},     {crArrow, sys::IDC_ARROW},       {crCross, sys::IDC_CROSS},
    {crIBeam, sys::IDC_IBEAM},       {crSizeNESW, sys::IDC_SIZENESW}, {crSizeNS, sys::IDC_SIZENS},
    {crSizeNWSE, sys::IDC_SIZENWSE}, {crSizeWE, sys::IDC_SIZEWE},     {crUpArrow, sys::IDC_UPARROW},
    {crHourGlass, sys::IDC_WAIT},    {crHSplit, sys::IDC_SIZEWE},     {crVSplit, sys::IDC_SIZENS},
    {crNo, sys::IDC_NO},             {crNoDrop, sys::IDC_NO},         {crAppStart, sys::IDC_APPSTARTING},
    {crHelp, sys::IDC_HELP},         {crHandPoint, sys::IDC_HAND},    {crSizeAll, sys::IDC_SIZEALL}};

sys::HCURSOR StandardCursor(TCursor Index) {
  // A null cursor makes the system show no pointer at all, so crNone must not fall through to the
  // arrow.
  if (Index == crNone) return nullptr;
  for (const TStandardCursor& Standard : StandardCursors) {
    if (Standard.Index == Index) return sys::LoadCursor(nullptr, Standard.Name);
  }
  return sys::LoadCursor(nullptr, sys::IDC_ARROW);
}

// Called once per monitor; Data carries the caller's vector, and a nonzero result keeps the
// enumeration going.
sys::BOOL STDCALL CollectMonitor(sys::HMONITOR Monitor, sys::HDC, sys::RECT*, sys::LPARAM Data) {
  reinterpret_cast<std::vector<sys::HMONITOR>*>(Data)->push_back(Monitor);
  return 1;
}

}  // namespace

TScreen* Screen = &TheScreen;
TMouse* Mouse = &TheMouse;

sys::HCURSOR TScreen::Cursors(TCursor Index) const {
  auto Found = FCursors.find(Index);
  return Found != FCursors.end() ? Found->second : StandardCursor(Index);
}

void TScreen::SetCursors(TCursor Index, sys::HCURSOR Value) {
  if (Value) {
    FCursors[Index] = Value;
  } else {
    FCursors.erase(Index);
  }
}

void TScreen::SetCursor(TCursor Value) {
  FCursor = Value;
  // For crDefault only the field changes; the pointer keeps its shape until something sets it
  // again.
  if (Value != crDefault) sys::SetCursor(Cursors(Value));
}

int TScreen::MonitorCount() const { return sys::GetSystemMetrics(sys::SM_CMONITORS); }

// Enumerates afresh on each call, so Index is a place in the system's present order and may mean
// another monitor after the displays change.
TMonitor TScreen::Monitors(int Index) const {
  std::vector<sys::HMONITOR> Handles;
  sys::EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<sys::LPARAM>(&Handles));
  if (Index < 0 || Index >= static_cast<int>(Handles.size()))
    throw EListError(u"Monitor index out of bounds (" + sys::Utf8ToUtf16(std::to_string(Index)) + u")");
  sys::MONITORINFO Info = {};
  // The system reads this size to tell which structure it was given, so it must be set before the
  // call.
  Info.cbSize = sizeof Info;
  sys::GetMonitorInfo(Handles[Index], &Info);
  return {Handles[Index], Index, Info.rcMonitor, Info.rcWork, (Info.dwFlags & sys::MONITORINFOF_PRIMARY) != 0};
}

int TScreen::Width() const { return sys::GetSystemMetrics(sys::SM_CXSCREEN); }

int TScreen::Height() const { return sys::GetSystemMetrics(sys::SM_CYSCREEN); }

int TScreen::PixelsPerInch() const {
  // Any context of the screen answers; a memory one needs no window.
  sys::HDC DC = sys::CreateCompatibleDC(nullptr);
  int Result = sys::GetDeviceCaps(DC, sys::LOGPIXELSY);
  sys::DeleteDC(DC);
  return Result;
}

sys::HWND TMouse::Capture() const { return sys::GetCapture(); }

void TMouse::SetCapture(sys::HWND Value) {
  // The system has a separate call for giving up the capture, so null is routed there.
  if (Value) {
    sys::SetCapture(Value);
  } else {
    sys::ReleaseCapture();
  }
}

TPoint TMouse::CursorPos() const {
  TPoint P = {};
  sys::GetCursorPos(&P);
  return P;
}

void TMouse::SetCursorPos(TPoint Value) { sys::SetCursorPos(Value.x, Value.y); }
