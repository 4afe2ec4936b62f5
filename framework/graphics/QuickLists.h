#pragma once
// The framework's hot lists: pointer arrays without range tests, with one growth rule and two deletion
// policies. TQuickGrowList parks released objects behind its active count; TBufList keeps fixed-size
// blocks allocated after a delete. Nothing here raises errors (but out-of-memory), notifies or locks.
//
// Growth: capacities run 0, 16, 32, 48, 64, 80, 100, 125, ... (add 16 up to 64, then a quarter).
// Appending and acquiring are done in place by the callers through the inline helpers below, in the
// order: grow when full, store, count.
#include <cstdint>

class TCustomQuickList {
 public:
  explicit TCustomQuickList(bool Ordered);
  virtual ~TCustomQuickList() = default;
  TCustomQuickList(const TCustomQuickList&) = delete;
  TCustomQuickList& operator=(const TCustomQuickList&) = delete;

  virtual void SetCapacity(int32_t N) = 0;
  virtual void SetCount(int32_t N) = 0;

  void Clear();
  void Grow();
  void Delete(int32_t Index);
  int32_t IndexOf(const void* P) const;

  // Appends P (grows first when full).
  void Add(void* P) {
    if (Count == Capacity) Grow();
    Items[Count] = P;
    ++Count;
  }

  void** Items = nullptr;
  int32_t Count = 0;
  int32_t Capacity = 0;
  bool Ordered;

 protected:
  void ReallocItems(int32_t N);
};

// A list of borrowed pointers: it never frees what the entries point to.
class TQuickList : public TCustomQuickList {
 public:
  explicit TQuickList(bool Ordered) : TCustomQuickList(Ordered) {}
  ~TQuickList() override;
  void SetCapacity(int32_t N) override;
  void SetCount(int32_t N) override;
};

// Entries [0, ActiveCount) are in use, [ActiveCount, Count) are parked objects kept for reuse.
// The objects belong to the list's owner, which frees them all.
class TQuickGrowList : public TQuickList {
 public:
  explicit TQuickGrowList(bool Ordered) : TQuickList(Ordered) {}
  void SetCount(int32_t N) override;
  void Release(int32_t Index);
  int32_t ReleaseItem(const void* P);

  // Hands out the first parked object, or null when the caller must create one and call Adopt.
  void* AcquireParked() {
    if (ActiveCount < Count) return Items[ActiveCount++];
    return nullptr;
  }
  // Appends a newly created object as active.
  void Adopt(void* P) {
    Add(P);
    ++ActiveCount;
  }

  int32_t ActiveCount = 0;
};

// Every non-null entry is a block of ElementSize bytes owned by the list; blocks at [Count, Capacity)
// stay allocated and are handed out again, with whatever their previous user left in them.
class TBufList : public TCustomQuickList {
 public:
  TBufList(int32_t ElementSize, bool Ordered) : TCustomQuickList(Ordered), ElementSize(ElementSize) {}
  ~TBufList() override;
  void SetCapacity(int32_t N) override;
  void SetCount(int32_t N) override;
  void* Get(int32_t Index) const { return Items[Index]; }
  void* Add();
  void* Insert(int32_t Index);
  void Delete(int32_t Index);

  int32_t ElementSize;

 private:
  void* BlockAt(int32_t Index);
};
