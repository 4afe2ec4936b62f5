/*
 * Keeps the two process-wide recursive locks, each built on first use.
 */
#include "Locks.h"

namespace sys::detail {

std::recursive_mutex& GdiLock() {
  static std::recursive_mutex Lock;
  return Lock;
}

std::recursive_mutex& WindowLock() {
  static std::recursive_mutex Lock;
  return Lock;
}

}  // namespace sys::detail
