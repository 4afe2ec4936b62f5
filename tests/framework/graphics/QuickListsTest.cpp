// The hot lists: growth rule, deletion policies, parking and block reuse.
#include "QuickLists.h"

#include <gtest/gtest.h>

namespace {

// These pointers are plain numbers and are compared, not dereferenced, so the lists under test
// must treat their entries as opaque.
void* P(intptr_t V) { return reinterpret_cast<void*>(V); }

std::vector<void*> Entries(const TCustomQuickList& L, int32_t From, int32_t To) {
  return std::vector<void*>(L.Items + From, L.Items + To);
}

}  // namespace

TEST(QuickListsTest, GrowthFollowsTheFixedRule) {
  // The pairs fit a step of 16 or a quarter of the old capacity rounded down, whichever is larger:
  // 65 / 4 is 16, giving 81, and 125 / 4 is 31, giving 156.
  const std::pair<int32_t, int32_t> Steps[] = {{0, 16}, {16, 32}, {48, 64}, {64, 80}, {65, 81}, {100, 125}, {125, 156}};
  for (const auto& [From, To] : Steps) {
    TQuickList L(true);
    L.SetCapacity(From);
    L.Grow();
    EXPECT_EQ(L.Capacity, To) << "from " << From;
  }
  TQuickList L(false);
  // Growing from empty passes 16, 32, 48, 64 and 80, then adds 20, so the hundredth entry exactly
  // fills the capacity.
  for (intptr_t i = 1; i <= 100; ++i) L.Add(P(i));
  EXPECT_EQ(L.Count, 100);
  EXPECT_EQ(L.Capacity, 100);
  EXPECT_EQ(L.Items[99], P(100));
}

TEST(QuickListsTest, DeletionKeepsOrderOrFillsTheHoleWithTheLast) {
  for (bool Ordered : {true, false}) {
    TQuickList L(Ordered);
    for (intptr_t i : {1, 2, 3}) L.Add(P(i));
    L.Delete(0);
    EXPECT_EQ(Entries(L, 0, L.Count), Ordered ? (std::vector<void*>{P(2), P(3)}) : (std::vector<void*>{P(3), P(2)}));
    // The second deletion hits the last entry, where there is nothing to shift or to fill in.
    L.Delete(1);
    EXPECT_EQ(L.Count, 1);
  }
}

TEST(QuickListsTest, IndexOfFindsTheFirstOrNothing) {
  TQuickList L(true);
  for (intptr_t i : {5, 6, 5}) L.Add(P(i));
  EXPECT_EQ(L.IndexOf(P(5)), 0);
  EXPECT_EQ(L.IndexOf(P(6)), 1);
  EXPECT_EQ(L.IndexOf(P(7)), -1);
}

TEST(QuickListsTest, GrowListParksReleasedObjectsForTheNextAcquire) {
  TQuickGrowList L(false);
  for (intptr_t i : {1, 2, 3}) L.Adopt(P(i));
  // The last active entry, 3, takes the hole at 0 and the released 1 goes to slot 2, just behind
  // the active ones. It stays in Count, which is why Count is still 3 at the end.
  L.Release(0);
  EXPECT_EQ(L.ActiveCount, 2);
  EXPECT_EQ(Entries(L, 0, 2), (std::vector<void*>{P(3), P(2)}));
  EXPECT_EQ(L.Items[2], P(1));
  EXPECT_EQ(L.ReleaseItem(P(1)), 2) << "an already parked object is found and left alone";
  EXPECT_EQ(L.ActiveCount, 2);
  EXPECT_EQ(L.AcquireParked(), P(1));
  EXPECT_EQ(L.AcquireParked(), nullptr);
  EXPECT_EQ(L.Count, 3);
}

TEST(QuickListsTest, OrderedGrowListKeepsActiveOrder) {
  TQuickGrowList L(true);
  for (intptr_t i : {1, 2, 3, 4}) L.Adopt(P(i));
  EXPECT_EQ(L.ReleaseItem(P(2)), 1);
  EXPECT_EQ(Entries(L, 0, 4), (std::vector<void*>{P(1), P(3), P(4), P(2)}));
  // After the first release three entries are active, so index 2 holds 4 and dropping ActiveCount
  // to 2 is enough to park it.
  L.Release(2);  // the last active entry: nothing moves
  EXPECT_EQ(Entries(L, 0, 4), (std::vector<void*>{P(1), P(3), P(4), P(2)}));
  EXPECT_EQ(L.ActiveCount, 2);
}

TEST(QuickListsTest, BufListHandsOutDeletedBlocksAgainWithTheirContents) {
  TBufList L(28, true);
  auto* First = static_cast<int*>(L.Add());
  *First = 1234;
  // The deleted block stays in its slot behind the count, so the next Add returns the same address
  // without clearing it. Callers must not expect zeroed memory.
  L.Delete(0);
  EXPECT_EQ(L.Add(), First);
  EXPECT_EQ(*First, 1234);
}

TEST(QuickListsTest, BufListInsertAndDeleteMoveBlocksNotBytes) {
  TBufList L(8, true);
  void* A = L.Add();
  void* B = L.Add();
  void* C = L.Insert(1);
  EXPECT_EQ(Entries(L, 0, 3), (std::vector<void*>{A, C, B}));
  L.Delete(0);
  EXPECT_EQ(Entries(L, 0, 3), (std::vector<void*>{C, B, A})) << "the deleted block waits behind the count";
  TBufList U(8, false);
  void* X = U.Add();
  void* Y = U.Add();
  void* Z = U.Add();
  U.Delete(0);
  EXPECT_EQ(Entries(U, 0, 3), (std::vector<void*>{Z, Y, X}));
}

TEST(QuickListsTest, BufListShrinkingKeepsOnlyTheBlocksBelowTheCapacity) {
  TBufList L(16, true);
  // Counting up to 20 allocates the blocks and counting back to 0 keeps them, so the cut to
  // capacity 4 is what drops those from slot 4 on. Growing again leaves the new slots null.
  L.SetCount(20);
  void* Kept = L.Get(3);
  L.SetCount(0);
  L.SetCapacity(4);
  EXPECT_EQ(L.Capacity, 4);
  EXPECT_EQ(L.Get(3), Kept);
  L.SetCapacity(8);
  for (int32_t i = 4; i < 8; ++i) EXPECT_EQ(L.Get(i), nullptr);
}
