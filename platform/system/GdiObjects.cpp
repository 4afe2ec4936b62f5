/*
 * Maps numeric handles to the drawing objects they own, with adding, finding and removing each
 * done under GdiLock. FindGdiObject returns a bare pointer after releasing its guard, so a caller
 * must hold the lock itself, which is recursive, while another thread could remove the object.
 */
#include "GdiObjects.h"

#include <unordered_map>

namespace sys::detail {

namespace {

struct Table {
  std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> Objects;
  uintptr_t Next = 0x1000;  // handles are numbers, never addresses, so a stale one cannot alias
};

Table& Objects() {
  static Table T;
  return T;
}

}  // namespace

void* AddGdiObject(std::unique_ptr<GdiObject> Object) {
  std::lock_guard<std::recursive_mutex> Guard(GdiLock());
  Table& T = Objects();
  T.Next += 4;
  T.Objects.emplace(T.Next, std::move(Object));
  return reinterpret_cast<void*>(T.Next);
}

GdiObject* FindGdiObject(const void* Handle, GdiKind Kind) {
  std::lock_guard<std::recursive_mutex> Guard(GdiLock());
  const auto It = Objects().Objects.find(reinterpret_cast<uintptr_t>(Handle));
  return It == Objects().Objects.end() || It->second->Kind != Kind ? nullptr : It->second.get();
}

bool RemoveGdiObject(const void* Handle) {
  // Declared before the guard, so it is destroyed after it: the object's destructor runs once this
  // guard is released.
  std::unique_ptr<GdiObject> Dropped;
  std::lock_guard<std::recursive_mutex> Guard(GdiLock());
  const auto It = Objects().Objects.find(reinterpret_cast<uintptr_t>(Handle));
  if (It == Objects().Objects.end()) return false;
  Dropped = std::move(It->second);
  Objects().Objects.erase(It);
  return true;
}

}  // namespace sys::detail
