/*
 * Manages cursor objects, the current cursor with its show count, and the mouse settings and
 * metrics. Cursors live in the GDI handle table, either as shared standard objects without pixels
 * or as copies of a 32-bit bitmap. SetCursor and ShowCursor change one process-wide state, and
 * UpdateVisibility derives from it whether the backend shows the pointer. Settings are read afresh
 * at each query, so a change in the registry takes effect without a restart.
 */
#include "Cursors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Backend.h"
#include "BitmapData.h"
#include "DisplayInternals.h"
#include "Gdi.h"
#include "Modules.h"
#include "Registry.h"

namespace sys {

namespace {

// Serves icons as well as cursors, which is why DestroyIcon can pass its handle straight to
// DestroyCursor. Pixels and Shown have the same size, Width * Height, with no padding between
// rows.
class CursorObject : public detail::GdiObject {
 public:
  CursorObject() : GdiObject(detail::GdiKind::Cursor) {}
  std::vector<uint32_t> Pixels;  // top row first, B, G, R, A with straight alpha, as given
  std::vector<uint32_t> Shown;   // the same premultiplied, as the backends draw it
  int32_t Width = 0;
  int32_t Height = 0;
  POINT HotSpot = {0, 0};
  bool Standard = false;  // shared for the whole process, drawn by the backend as its arrow
};

// A whole number from the settings: a dword, or decimal text as the platform's control panel writes.
int MouseSetting(std::u16string_view Key, std::u16string_view Name, int Default) {
  int32_t Number = 0;
  if (RegReadInteger(HKEY_CURRENT_USER, Key, Name, Number)) return Number;
  std::u16string Text;
  if (!RegReadString(HKEY_CURRENT_USER, Key, Name, Text) || Text.empty()) return Default;
  int Value = 0;
  for (const char16_t C : Text) {
    // The limit is tested before the multiplication, so Value reaches at most 1000000009 and fits
    // an int. Any character that is not a digit, a minus sign or a space included, gives the
    // default.
    if (C < u'0' || C > u'9' || Value > 100000000) return Default;
    Value = Value * 10 + (C - u'0');
  }
  return Value;
}

int CursorSize() { return MouseSetting(u"Control Panel\\Cursors", u"CursorBaseSize", 32); }
int DoubleClickWidth() { return MouseSetting(u"Control Panel\\Mouse", u"DoubleClickWidth", 4); }
int DoubleClickHeight() { return MouseSetting(u"Control Panel\\Mouse", u"DoubleClickHeight", 4); }
int Four() { return 4; }
int One() { return 1; }
int Zero() { return 0; }
int FiveButtons() { return 5; }

// Runs during static initialisation. It registers functions, not values, so the registry is not
// read until a metric is asked for.
const bool MetricsRegistered = [] {
  detail::RegisterSystemMetric(SM_CXCURSOR, CursorSize);
  detail::RegisterSystemMetric(SM_CYCURSOR, CursorSize);
  detail::RegisterSystemMetric(SM_CXDOUBLECLK, DoubleClickWidth);
  detail::RegisterSystemMetric(SM_CYDOUBLECLK, DoubleClickHeight);
  detail::RegisterSystemMetric(SM_CXDRAG, Four);
  detail::RegisterSystemMetric(SM_CYDRAG, Four);
  detail::RegisterSystemMetric(SM_MOUSEPRESENT, One);
  detail::RegisterSystemMetric(SM_MOUSEWHEELPRESENT, One);
  detail::RegisterSystemMetric(SM_SWAPBUTTON, Zero);
  detail::RegisterSystemMetric(SM_CMOUSEBUTTONS, FiveButtons);
  return true;
}();

// Declared early because the initialiser of CursorState calls it.
HCURSOR StandardCursor(size_t Index);

// The process starts with the arrow shown.
struct CursorState {
  HCURSOR Current = StandardCursor(0);
  int ShowCount = 0;
  bool Visible = true;  // what the backend was last told
};

CursorState& State() {
  static CursorState S;
  return S;
}

CursorObject* FindCursor(HCURSOR Cursor) { return detail::Find<CursorObject>(Cursor, detail::GdiKind::Cursor); }

// The values behind the IDC_ constants. The arrow must stay first, since CursorState starts with
// index 0.
constexpr std::array<uintptr_t, 14> StandardIds = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                                   32644, 32645, 32646, 32648, 32649, 32650, 32651};

// All the standard objects are made at the first call. DestroyCursor never removes them, so an
// index gives the same handle for the life of the process.
HCURSOR StandardCursor(size_t Index) {
  static std::array<HCURSOR, StandardIds.size()> Cursors = [] {
    std::array<HCURSOR, StandardIds.size()> Made{};
    for (HCURSOR& Cursor : Made) {
      auto Object = std::make_unique<CursorObject>();
      Object->Standard = true;
      Cursor = static_cast<HCURSOR>(detail::AddGdiObject(std::move(Object)));
    }
    return Made;
  }();
  return Cursors[Index];
}

// Tells the backend what to show: the image (null for the standard cursors) and whether at all.
void ShowOnBackend(const CursorObject* Cursor) {
  detail::Backend& Target = detail::CurrentBackend();
  if (Cursor && !Cursor->Standard) {
    // Image only borrows the storage of Shown, so the lock is held until the backend call returns.
    // The const_cast is there because Surface takes a pointer to mutable pixels.
    std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
    const detail::Surface Image = {const_cast<uint32_t*>(Cursor->Shown.data()), Cursor->Width, Cursor->Height,
                                   Cursor->Width * 4};
    Target.SetCursorImage(&Image, Cursor->HotSpot);
  } else {
    Target.SetCursorImage(nullptr, {0, 0});
  }
}

// The pointer shows only with a count of 0 or more and a current cursor. The backend hears of
// changes alone: counts going 0, -1, -2, -1, 0 cause one call to hide and one to show.
void UpdateVisibility() {
  CursorState& S = State();
  const bool Visible = S.ShowCount >= 0 && S.Current;
  if (Visible == S.Visible) return;
  S.Visible = Visible;
  detail::CurrentBackend().ShowPointer(Visible);
}

uint32_t Premultiplied(uint32_t Pixel) {
  const uint32_t A = Pixel >> 24;
  uint32_t Out = A << 24;
  // Adding 127 rounds to the nearest value. For 0x80FF0000 red becomes (255 * 128 + 127) / 255 =
  // 128, giving 0x80800000.
  for (int Shift = 0; Shift < 24; Shift += 8) Out |= (((Pixel >> Shift) & 0xFF) * A + 127) / 255 << Shift;
  return Out;
}

HBITMAP MakeColourBitmap(const CursorObject& Cursor) {
  BITMAPINFO Info = {};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Cursor.Width;
  // A negative height makes the DIB top-down, matching the row order of Pixels, so one memcpy is
  // enough.
  Info.bmiHeader.biHeight = -Cursor.Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  void* Bits = nullptr;
  const HBITMAP Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (Bitmap && Bits) std::memcpy(Bits, Cursor.Pixels.data(), Cursor.Pixels.size() * 4);
  return Bitmap;
}

}  // namespace

HCURSOR LoadCursor(HMODULE Module, const char16_t* Name) {
  // Name carries a number in its pointer value and is never dereferenced, so a pointer to real
  // text simply is not found.
  const auto Id = reinterpret_cast<uintptr_t>(Name);
  const auto* Found = std::find(StandardIds.begin(), StandardIds.end(), Id);
  if (Module || Found == StandardIds.end()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return StandardCursor(static_cast<size_t>(Found - StandardIds.begin()));
}

HICON CreateIconIndirect(const ICONINFO* Info) {
  if (!Info) return nullptr;
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const detail::Bitmap* Bitmap = detail::FindBitmap(Info->hbmColor);
  const detail::Surface* Colour = Bitmap ? &Bitmap->Pixels : nullptr;
  // The null test on Colour must come first: it also covers a null Bitmap, which the next test
  // dereferences.
  if (!Colour || Bitmap->BitsPixel != 32 || !Colour->Bits || Colour->Width <= 0 || Colour->Height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto Cursor = std::make_unique<CursorObject>();
  Cursor->Width = Colour->Width;
  Cursor->Height = Colour->Height;
  Cursor->Pixels.resize(static_cast<size_t>(Colour->Width) * Colour->Height);
  for (int32_t Y = 0; Y < Colour->Height; ++Y) {
    // Stride counts bytes and may include padding, so rows are located by byte offset and copied
    // one by one into the packed vector.
    const auto* Row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(Colour->Bits) +
                                                        static_cast<ptrdiff_t>(Y) * Colour->Stride);
    std::copy_n(Row, Colour->Width, Cursor->Pixels.data() + static_cast<size_t>(Y) * Colour->Width);
  }
  Cursor->Shown.resize(Cursor->Pixels.size());
  std::transform(Cursor->Pixels.begin(), Cursor->Pixels.end(), Cursor->Shown.begin(), Premultiplied);
  // An icon ignores the given hot spot and uses its middle: 32 x 32 gives (16, 16).
  Cursor->HotSpot = Info->fIcon ? POINT{Colour->Width / 2, Colour->Height / 2}
                                : POINT{static_cast<LONG>(Info->xHotspot), static_cast<LONG>(Info->yHotspot)};
  return static_cast<HICON>(detail::AddGdiObject(std::move(Cursor)));
}

BOOL GetIconInfo(HICON Icon, ICONINFO* Info) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const CursorObject* Cursor = FindCursor(Icon);
  if (!Cursor || Cursor->Standard || !Info) return FALSE;
  // Made before the mask, so a failure here returns with nothing left to free and Info unchanged.
  const HBITMAP Colour = MakeColourBitmap(*Cursor);
  if (!Colour) return FALSE;
  // Mask rows are padded to whole 16-bit words: a width of 33 needs (33 + 15) / 16 * 2 = 6 bytes.
  const std::vector<uint8_t> Blank(static_cast<size_t>((Cursor->Width + 15) / 16 * 2) * Cursor->Height, 0);
  *Info = {FALSE, static_cast<DWORD>(Cursor->HotSpot.x), static_cast<DWORD>(Cursor->HotSpot.y),
           CreateBitmap(Cursor->Width, Cursor->Height, 1, 1, Blank.data()), Colour};
  return TRUE;
}

BOOL DestroyCursor(HCURSOR Cursor) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const CursorObject* Object = FindCursor(Cursor);
  // Comes before the test for the shown cursor, so destroying a standard cursor succeeds even
  // while it is shown.
  if (Object && Object->Standard) return TRUE;
  if (!Object || Cursor == State().Current) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  detail::RemoveGdiObject(Cursor);
  return TRUE;
}

BOOL DestroyIcon(HICON Icon) { return DestroyCursor(Icon); }

HCURSOR SetCursor(HCURSOR Cursor) {
  CursorState& S = State();
  const HCURSOR Previous = S.Current;
  // Setting the same cursor again costs no lookup and no backend call.
  if (Cursor == Previous) return Previous;
  const CursorObject* Object = FindCursor(Cursor);
  if (Cursor && !Object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  S.Current = Cursor;
  // A null cursor leaves the backend's image alone and is hidden by UpdateVisibility, which must
  // run after Current is set because it reads it.
  if (Object) ShowOnBackend(Object);
  UpdateVisibility();
  return Previous;
}

HCURSOR GetCursor() { return State().Current; }

int ShowCursor(BOOL Show) {
  CursorState& S = State();
  S.ShowCount += Show ? 1 : -1;
  UpdateVisibility();
  return S.ShowCount;
}

UINT GetDoubleClickTime() {
  // A negative dword would turn into a huge unsigned time, so it counts as 0.
  return static_cast<UINT>(std::max(0, MouseSetting(u"Control Panel\\Mouse", u"DoubleClickSpeed", 500)));
}

BOOL SystemParametersInfo(UINT Action, UINT, void* Param, UINT) {
  if (Action != SPI_GETCURSORSHADOW || !Param) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<BOOL*>(Param) = MouseSetting(u"Control Panel\\Mouse", u"CursorShadow", 1) != 0 ? TRUE : FALSE;
  return TRUE;
}

}  // namespace sys
