// The plugin object as a host sees it: entry point, info record, fields, construction and messages.
#include <cstring>

#include "PluginFixture.h"

using ContractTest = PluginFixture;

TEST_F(ContractTest, InfoRecordAndFieldsReadAsTheHostExpects) {
  const host::PluginInfoRecord* Info = Plugin->Info();
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->FirstWord, 1);
  EXPECT_STREQ(Info->FullName, "QZT Trovanella");
  EXPECT_STREQ(Info->BriefName, "Trovanella");
  EXPECT_EQ(Info->FeatureBits, 0x04600070u);
  EXPECT_EQ(Info->ParamCount, 5);
  EXPECT_EQ(Info->Words[0], 0);
  EXPECT_EQ(Info->Words[1], 0);
  EXPECT_EQ(Info->Words[2], 1);
  for (int32_t Word : Info->Reserved) EXPECT_EQ(Word, 0);
  EXPECT_EQ(Plugin->InstanceTag(), 7);
  EXPECT_EQ(Plugin->EditorWindow(), nullptr);
  EXPECT_EQ(Plugin->HostObjectField(), Host.Raw());
  // The 33 words that follow the editor window pointer are copied from the object's memory as raw
  // bytes, 132 in all. The start is the pointer's offset plus its size, so it moves with the
  // pointer width.
  int32_t Unused[33];
  std::memcpy(Unused, static_cast<char*>(Plugin->Raw()) + host::OffsetEditorWindow + sizeof(void*), sizeof Unused);
  for (int32_t Word : Unused) EXPECT_EQ(Word, 0);
}

TEST_F(ContractTest, ConstructionAsksTheHostInOrderAndReportsReady) {
  // Comparing whole vectors pins the count as well as the order: a repeated or extra message fails
  // just like a swapped one.
  EXPECT_EQ(Host.MessagesReceived, (std::vector<int32_t>{13, 46, 71, 29, 33}));
}

TEST_F(ContractTest, TwoInstancesAreIndependent) {
  auto Second = Library->Create(Host, 8);
  EXPECT_EQ(Second->InstanceTag(), 8);
  // Flag 0x01 stores the value and 0x02 reads it back without using the value passed, so the 0 in
  // both reads is filler.
  Second->AccessParameter(2, 5, 0x01);
  EXPECT_EQ(Second->AccessParameter(2, 0, 0x02), 5);
  EXPECT_EQ(Plugin->AccessParameter(2, 0, 0x02), 0);
  // The pointers are compared, not the contents: both instances must hand out one shared record.
  EXPECT_EQ(Second->Info(), Plugin->Info());
}

TEST_F(ContractTest, MessagesWithoutAnEditorAnswerZeroAndTouchNothing) {
  struct {
    void* Pixels;
    int32_t Width, Height, Unused, OutWidth, OutHeight;
  } Picture = {nullptr, 100, 100, 0, 0, 0};
  EXPECT_EQ(Plugin->HandleMessage(35, 0, reinterpret_cast<intptr_t>(&Picture)), 0);
  EXPECT_EQ(Picture.OutWidth, 0);
  EXPECT_EQ(Picture.OutHeight, 0);
  EXPECT_EQ(Plugin->HandleMessage(23, 1, 2), 0);
  EXPECT_EQ(Plugin->HandleMessage(999, 0, 0), 0);
  EXPECT_TRUE(Events.Calls.empty());
}

TEST_F(ContractTest, EveryEventAnswersZero) {
  for (int32_t Id : {1, 2, 0, -1}) EXPECT_EQ(Plugin->HandleEvent(Id, 1234, 0), 0);
}

TEST_F(ContractTest, UnimplementedSlotsStopWithTheAbstractError) {
  // The threadsafe style runs the test program afresh for the death check, so the fixture is built
  // again in the child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int Slot : {7, 8, 13, 15, 16, 17}) {
    void* Object = Plugin->Raw();
    EXPECT_DEATH(host::RawSlot<void(STDCALL*)(void*)>(Object, Slot)(Object), "abstract error");
  }
}
