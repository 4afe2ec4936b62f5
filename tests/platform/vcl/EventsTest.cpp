// Method references call the bound method and compare equal exactly when object and code are equal.
#include <gtest/gtest.h>

#include "Classes.h"
#include "Events.h"

namespace {

class TTarget : public TObject {
 public:
  // Adds 1 if the sender is the object itself and 100 if not, so the total shows which senders
  // came.
  void First(TObject* Sender) { Calls += Sender == this ? 1 : 100; }
  void Second(TObject*) { Calls += 10; }
  int Calls = 0;
};

}  // namespace

TEST(EventsTest, BoundMethodsAreCalledAndCompareByObjectAndCode) {
  TTarget A, B;
  const TNotifyEvent None;
  EXPECT_FALSE(None);
  const TNotifyEvent AFirst = TNotifyEvent::Bind<&TTarget::First>(&A);
  ASSERT_TRUE(AFirst);
  AFirst(&A);
  EXPECT_EQ(A.Calls, 1);
  EXPECT_EQ(AFirst, TNotifyEvent::Bind<&TTarget::First>(&A));
  EXPECT_NE(AFirst, TNotifyEvent::Bind<&TTarget::First>(&B)) << "same code, other object";
  EXPECT_NE(AFirst, TNotifyEvent::Bind<&TTarget::Second>(&A)) << "same object, other code";
  // Built from a raw code and object pair, it must equal the bound one.
  const TNotifyEvent ByName(TMethod{TNotifyEvent::CodeOf<&TTarget::First, TTarget>(), &A});
  EXPECT_EQ(ByName, AFirst);
  // Still runs on A, with B only as sender: 1 + 100 = 101.
  ByName(&B);
  EXPECT_EQ(A.Calls, 101);
}
