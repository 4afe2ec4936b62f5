/*
 * Growable arrays of pointers: a plain list, one that keeps released items behind its active ones,
 * and one that owns equally sized memory blocks and reuses them. Ordered decides whether removal
 * shifts the later items down or just fills the gap with the last one. Indexes are not checked, so
 * callers must pass valid ones.
 */
#include "QuickLists.h"

#include <cstdlib>
#include <cstring>
#include <new>

TCustomQuickList::TCustomQuickList(bool Ordered) : Ordered(Ordered) {}

void TCustomQuickList::Clear() {
  // The count goes first, because SetCapacity does not adjust it.
  SetCount(0);
  SetCapacity(0);
}

void TCustomQuickList::Grow() {
  // Adds 16 slots up to a capacity of 64 and a quarter beyond it: 64 becomes 80, 100 becomes 125.
  const int32_t Delta = Capacity <= 64 ? 16 : static_cast<int32_t>(static_cast<uint32_t>(Capacity) / 4);
  SetCapacity(Capacity + Delta);
}

void TCustomQuickList::Delete(int32_t Index) {
  // Lowered first, so that Items[Count] is the last item and Count - Index the number of items to
  // shift.
  --Count;
  if (Index >= Count) return;
  if (Ordered)
    std::memmove(&Items[Index], &Items[Index + 1], static_cast<size_t>(Count - Index) * sizeof(void*));
  else
    Items[Index] = Items[Count];
}

int32_t TCustomQuickList::IndexOf(const void* P) const {
  for (int32_t i = 0; i < Count; ++i)
    if (Items[i] == P) return i;
  return -1;
}

// Keeps the old array and counters when memory runs out.
void TCustomQuickList::ReallocItems(int32_t N) {
  if (N <= 0) {
    std::free(Items);
    Items = nullptr;
    return;
  }
  void* Grown = std::realloc(Items, static_cast<size_t>(N) * sizeof(void*));
  if (!Grown) throw std::bad_alloc();
  Items = static_cast<void**>(Grown);
}

TQuickList::~TQuickList() { Clear(); }

void TQuickList::SetCapacity(int32_t N) {
  if (N == Capacity) return;
  ReallocItems(N);
  Capacity = N;
}

// Slots gained by a larger count are not initialised; the caller has to fill them.
void TQuickList::SetCount(int32_t N) {
  if (Capacity < N) SetCapacity(N);
  Count = N;
}

void TQuickGrowList::SetCount(int32_t N) {
  TQuickList::SetCount(N);
  ActiveCount = N;
}

// Moves the item just behind the active ones instead of dropping it. With A, B, C active,
// releasing A gives B, C, A when ordered and C, B, A otherwise, with two left active.
void TQuickGrowList::Release(int32_t Index) {
  --ActiveCount;
  if (Index >= ActiveCount) return;
  void* Kept = Items[Index];
  if (Ordered)
    std::memmove(&Items[Index], &Items[Index + 1], static_cast<size_t>(ActiveCount - Index) * sizeof(void*));
  else
    Items[Index] = Items[ActiveCount];
  Items[ActiveCount] = Kept;
}

int32_t TQuickGrowList::ReleaseItem(const void* P) {
  const int32_t i = IndexOf(P);
  // An item found among those already released is left where it is, though its index is still
  // returned.
  if (i >= 0 && i < ActiveCount) Release(i);
  return i;
}

TBufList::~TBufList() { Clear(); }

void TBufList::SetCapacity(int32_t N) {
  if (N == Capacity) return;
  for (int32_t i = N < 0 ? 0 : N; i < Capacity; ++i) std::free(Items[i]);
  const int32_t Old = Capacity;
  try {
    ReallocItems(N);
  } catch (...) {
    // The blocks beyond N are gone already; keep the array consistent with that.
    for (int32_t i = N < 0 ? 0 : N; i < Old; ++i) Items[i] = nullptr;
    throw;
  }
  // Null marks a slot without a block; BlockAt allocates one when the slot is first needed.
  for (int32_t i = Old; i < N; ++i) Items[i] = nullptr;
  Capacity = N;
}

void* TBufList::BlockAt(int32_t Index) {
  if (!Items[Index]) {
    Items[Index] = std::malloc(static_cast<size_t>(ElementSize));
    if (!Items[Index]) throw std::bad_alloc();
  }
  return Items[Index];
}

void TBufList::SetCount(int32_t N) {
  if (Capacity < N) SetCapacity(N);
  for (int32_t i = Count; i < N; ++i) BlockAt(i);
  // Set last, so a failed allocation leaves the old count. Lowering the count frees nothing: the
  // blocks stay for reuse with their old contents.
  Count = N;
}

void* TBufList::Add() {
  if (Count == Capacity) Grow();
  void* Block = BlockAt(Count);
  ++Count;
  return Block;
}

void* TBufList::Insert(int32_t Index) {
  if (Count == Capacity) Grow();
  if (Index < Count) {
    // The slot behind the last item may hold a spare block, which the shift would overwrite. It
    // moves to the gap instead: a, b, c with spare s becomes a, s, b, c for Index 1. If it is
    // null, BlockAt allocates the block below.
    void* Spare = Items[Count];
    std::memmove(&Items[Index + 1], &Items[Index], static_cast<size_t>(Count - Index) * sizeof(void*));
    Items[Index] = Spare;
  }
  BlockAt(Index);
  ++Count;
  return Items[Index];
}

void TBufList::Delete(int32_t Index) {
  --Count;
  if (Index >= Count) return;
  // The removed block is parked just past the end, where the next Add or Insert picks it up again.
  void* Kept = Items[Index];
  if (Ordered) {
    std::memmove(&Items[Index], &Items[Index + 1], static_cast<size_t>(Count - Index) * sizeof(void*));
    Items[Count] = Kept;
  } else {
    Items[Index] = Items[Count];
    Items[Count] = Kept;
  }
}
