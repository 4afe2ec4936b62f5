#pragma once
// The table of drawing objects behind the handles (regions, bitmaps, device contexts, cursors): a handle
// is checked against the table before use, so an invalid or deleted handle fails instead of crashing.
// Internal to the system library.
#include <memory>

#include "Locks.h"
#include "SysTypes.h"

namespace sys {

using HGDIOBJ = void*;
struct HRGN__;
using HRGN = HRGN__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HDC__;
using HDC = HDC__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
using HICON = HCURSOR;

namespace detail {

enum class GdiKind { Region, Bitmap, DC, Cursor };

class GdiObject {
 public:
  explicit GdiObject(GdiKind Kind) : Kind(Kind) {}
  virtual ~GdiObject() = default;
  const GdiKind Kind;
};

// Takes ownership and returns the new handle.
void* AddGdiObject(std::unique_ptr<GdiObject> Object);
// The live object of that kind behind Handle, or null.
GdiObject* FindGdiObject(const void* Handle, GdiKind Kind);
// Frees the object; false when Handle is not live.
bool RemoveGdiObject(const void* Handle);

template <typename T>
T* Find(const void* Handle, GdiKind Kind) {
  return static_cast<T*>(FindGdiObject(Handle, Kind));
}

}  // namespace detail
}  // namespace sys
