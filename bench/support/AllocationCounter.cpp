// Replaces the allocator entry points in the executable; the dynamically loaded plugin binds to them too.
#include "AllocationCounter.h"

#include <atomic>

extern "C" {
// The C library's own entry points. The replacements below forward to these, since a call to
// malloc from inside malloc would come back to itself.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
// Both are initialised at compile time, so an allocation made before static constructors run finds
// them ready.
std::atomic<bool> Counting{false};
std::atomic<size_t> Count{0};
void Note() {
  if (Counting.load(std::memory_order_relaxed)) Count.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace bench {
void CountAllocations(bool On) {
  // Zeroed before counting starts; switching off leaves the total readable.
  if (On) Count = 0;
  Counting = On;
}
size_t AllocationsCounted() { return Count; }
}  // namespace bench

extern "C" {
__attribute__((visibility("default"))) void* malloc(size_t Size) {
  Note();
  return __libc_malloc(Size);
}
__attribute__((visibility("default"))) void* calloc(size_t Count, size_t Size) {
  Note();
  return __libc_calloc(Count, Size);
}
// Counts one per call, even if the block stays where it is.
__attribute__((visibility("default"))) void* realloc(void* P, size_t Size) {
  Note();
  return __libc_realloc(P, Size);
}
__attribute__((visibility("default"))) void* memalign(size_t Alignment, size_t Size) {
  Note();
  return __libc_memalign(Alignment, Size);
}
__attribute__((visibility("default"))) void free(void* P) { __libc_free(P); }
}
