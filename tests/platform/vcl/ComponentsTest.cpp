// Components: ownership and freeing, names, free notification both ways, owner broadcasts and state flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components.h"
#include "SysUtils.h"

namespace {

using TLog = std::vector<std::u16string>;

// Records its destruction and every notification it hears, as "free X", "P +X" or "P -X".
class TProbe : public TComponent {
 public:
  // The name is set only after the base constructor has run, so a notification sent while it joins
  // the owner can carry no name yet. Tests clear the log after building their probes for this
  // reason.
  TProbe(TComponent* AOwner, const std::u16string& AName, TLog& ALog) : TComponent(AOwner), Log(ALog) {
    SetName(AName);
  }
  // Logs before the base destructor starts, so "free X" comes ahead of the notices that destructor
  // sends. From then on the object is no longer a TProbe and does not log its own removal.
  ~TProbe() override { Log.push_back(u"free " + Name()); }
  const char16_t* ClassName() const override { return u"TProbe"; }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    Log.push_back(Name() + (Operation == opInsert ? u" +" : u" -") + AComponent->Name());
    // The base must still get the call, since it keeps the component's own links up to date; the
    // entry is logged first so that its order is that of arrival.
    TComponent::Notification(AComponent, Operation);
  }

 private:
  // Held by reference, so the log must outlive the probes; tests declare it before them.
  TLog& Log;
};

// With an owner, the owner frees the result. With a null owner the caller must delete it or insert
// it somewhere.
TComponent* Named(TComponent* AOwner, const std::u16string& AName) {
  auto* C = new TComponent(AOwner);
  C->SetName(AName);
  return C;
}

// Returns the text of the naming error, or an empty string when the name was accepted, so one
// comparison covers both outcomes.
std::u16string ErrorOf(TComponent* C, const std::u16string& NewName) {
  try {
    C->SetName(NewName);
  } catch (const EComponentError& Error) {
    return Error.Message;
  }
  return u"";
}

}  // namespace

TEST(ComponentStateTest, IncludesExcludesAndCompares) {
  TComponentState S{csLoading, csInline};
  EXPECT_TRUE(S.Contains(csLoading));
  EXPECT_TRUE(S.Contains(csInline));
  EXPECT_FALSE(S.Contains(csReading));
  S.Exclude(csLoading);
  S.Include(csFixups);
  // Built in another order than S was, as the comparison is about the members of the set and not
  // the order they were added in.
  EXPECT_EQ(S, (TComponentState{csFixups, csInline}));
  S.Exclude(csFixups);
  S.Exclude(csInline);
  EXPECT_TRUE(S.Empty());
}

TEST(ComponentsTest, OwnerListsItsComponentsAndFreesThemLastInsertedFirst) {
  TLog Log;
  auto* Owner = new TComponent(nullptr);
  auto* A = new TProbe(Owner, u"A", Log);
  auto* B = new TProbe(Owner, u"B", Log);
  auto* C = new TProbe(Owner, u"C", Log);
  ASSERT_EQ(Owner->ComponentCount(), 3);
  EXPECT_EQ(Owner->Components(0), A);
  EXPECT_EQ(Owner->Components(2), C);
  EXPECT_EQ(B->Owner(), Owner);
  EXPECT_EQ(B->ComponentIndex(), 1);
  // A component without an owner has no position in a list, which is reported as -1.
  EXPECT_EQ(Owner->ComponentIndex(), -1);
  EXPECT_THROW(Owner->Components(3), EListError);
  EXPECT_THROW(Owner->Components(-1), EListError);
  Log.clear();
  delete Owner;
  // Only the frees appear: when the owner goes, components without a free notification are
  // released without telling their siblings.
  EXPECT_EQ(Log, (TLog{u"free C", u"free B", u"free A"}));
}

TEST(ComponentsTest, FreedComponentLeavesItsOwnerAndTheOwnerHearsOfIt) {
  TLog Log;
  TProbe Owner(nullptr, u"Owner", Log);
  new TProbe(&Owner, u"A", Log);
  auto* B = new TProbe(&Owner, u"B", Log);
  auto* C = new TProbe(&Owner, u"C", Log);
  Log.clear();
  delete B;
  // After its own entry, the owner hears first and then the remaining siblings from last to first.
  // C then moves down from index 2 to 1.
  EXPECT_EQ(Log, (TLog{u"free B", u"Owner -B", u"C -B", u"A -B"}));
  EXPECT_EQ(Owner.ComponentCount(), 2);
  EXPECT_EQ(C->ComponentIndex(), 1);
}

TEST(ComponentsTest, OwnerAndEveryComponentHearOfAnInsertion) {
  TLog Log;
  TProbe Owner(nullptr, u"Owner", Log);
  new TProbe(&Owner, u"A", Log);
  new TProbe(&Owner, u"B", Log);
  // A plain component, so it adds no entries itself and the log shows only what the others hear.
  // Owner takes it over and frees it.
  TComponent* X = Named(nullptr, u"X");
  Log.clear();
  Owner.InsertComponent(X);
  EXPECT_EQ(Log, (TLog{u"Owner +X", u"B +X", u"A +X"}));
  EXPECT_EQ(X->Owner(), &Owner);
}

TEST(ComponentsTest, InsertComponentMovesAComponentBetweenOwners) {
  TLog Log;
  TComponent First(nullptr);
  auto* Second = new TComponent(nullptr);
  auto* X = new TProbe(&First, u"X", Log);
  // X must leave the first owner's list on the way, or both owners would free it.
  Second->InsertComponent(X);
  EXPECT_EQ(First.ComponentCount(), 0);
  EXPECT_EQ(X->Owner(), Second);
  EXPECT_EQ(X->ComponentIndex(), 0);
  Log.clear();
  delete Second;
  EXPECT_EQ(Log, (TLog{u"free X"}));
  EXPECT_EQ(First.ComponentCount(), 0);
}

TEST(ComponentsTest, RemoveComponentKeepsItAliveWithoutOwner) {
  TComponent Owner(nullptr);
  TComponent* X = Named(&Owner, u"X");
  // Hands the component back to the caller, who must delete it as no owner will.
  Owner.RemoveComponent(X);
  EXPECT_EQ(X->Owner(), nullptr);
  EXPECT_EQ(Owner.ComponentCount(), 0);
  delete X;
}

TEST(ComponentsTest, ComponentIndexMovesWithinTheOwnerClampedToTheList) {
  TComponent Owner(nullptr);
  TComponent* A = Named(&Owner, u"A");
  TComponent* B = Named(&Owner, u"B");
  TComponent* C = Named(&Owner, u"C");
  // The order goes from A B C to C A B. Index 99 is then clamped to 2, which restores A B C, and
  // -5 is clamped to 0, where A already is.
  C->SetComponentIndex(0);
  EXPECT_EQ(Owner.Components(0), C);
  EXPECT_EQ(Owner.Components(1), A);
  C->SetComponentIndex(99);
  EXPECT_EQ(Owner.Components(2), C);
  A->SetComponentIndex(-5);
  EXPECT_EQ(Owner.Components(0), A);
  EXPECT_EQ(B->ComponentIndex(), 1);
}

TEST(ComponentsTest, NamesMustBeIdentifiersOrEmpty) {
  struct Case {
    std::u16string Name;
    bool Valid;
  };
  // Letters, digits and underscore are allowed, with no digit in front, and letters means ASCII
  // only, so the accented name fails. An empty name is valid and simply means unnamed.
  const Case Cases[] = {{u"Button1", true}, {u"_x9", true}, {u"a", true}, {u"", true},
                        {u"1abc", false},  {u"a b", false}, {u"a.b", false}, {u"a-b", false},
                        {u"\u00e9t\u00e9", false}, {u" a", false}};
  for (const Case& C : Cases) {
    TComponent Component(nullptr);
    Component.SetName(u"Before");
    const std::u16string Error = ErrorOf(&Component, C.Name);
    EXPECT_EQ(Error, C.Valid ? u"" : C.Name + u" is not a valid component name");
    // A rejected name must leave the earlier one in place.
    EXPECT_EQ(Component.Name(), C.Valid ? C.Name : u"Before");
  }
}

TEST(ComponentsTest, NamesAreUniqueAmongAnOwnersComponentsWhateverTheCase) {
  TComponent Owner(nullptr);
  TComponent* Button = Named(&Owner, u"Button1");
  TComponent* Other = Named(&Owner, u"Other");
  EXPECT_EQ(ErrorOf(Other, u"BUTTON1"), u"A component named BUTTON1 already exists");
  EXPECT_EQ(Other->Name(), u"Other");
  // Changing only the case of its own name is allowed, because a component does not clash with
  // itself.
  EXPECT_EQ(ErrorOf(Button, u"BUTTON1"), u"");
  EXPECT_EQ(Button->Name(), u"BUTTON1");
  // Without an owner there are no siblings to clash with, so a name used elsewhere is accepted.
  TComponent Loose(nullptr);
  EXPECT_EQ(ErrorOf(&Loose, u"Other"), u"");
}

TEST(ComponentsTest, InsertingATakenNameFailsAndLeavesTheComponentWhereItWas) {
  TComponent First(nullptr), Second(nullptr);
  Named(&Second, u"Edit");
  TComponent* X = Named(&First, u"edit");
  // "edit" clashes with "Edit" whatever the case. The check has to come before X leaves its first
  // owner, or a failed insertion would strand it without one.
  EXPECT_THROW(Second.InsertComponent(X), EComponentError);
  EXPECT_EQ(X->Owner(), &First);
  EXPECT_EQ(Second.ComponentCount(), 1);
}

TEST(ComponentsTest, FindComponentIgnoresCase) {
  TComponent Owner(nullptr);
  TComponent* Panel = Named(&Owner, u"Panel1");
  // An unnamed component is present, so the empty search below shows that an empty name matches
  // nothing, and not just that none exists.
  Named(&Owner, u"");
  EXPECT_EQ(Owner.FindComponent(u"panel1"), Panel);
  EXPECT_EQ(Owner.FindComponent(u"PANEL1"), Panel);
  EXPECT_EQ(Owner.FindComponent(u"Panel"), nullptr);
  EXPECT_EQ(Owner.FindComponent(u""), nullptr);
  Panel->SetName(u"Renamed");
  EXPECT_EQ(Owner.FindComponent(u"Panel1"), nullptr);
  EXPECT_EQ(Owner.FindComponent(u"renamed"), Panel);
}

TEST(ComponentsTest, FreeNotificationWorksBothWays) {
  for (bool FreeTheFirst : {true, false}) {
    TLog Log;
    TComponent OtherOwner(nullptr);
    auto* A = new TProbe(nullptr, u"A", Log);
    // B has an owner of its own, so what A and B hear of each other can come only from the free
    // notification and not from a shared owner.
    auto* B = new TProbe(&OtherOwner, u"B", Log);
    A->FreeNotification(B);
    // Registering twice must not double the message: the log below holds one removal entry.
    A->FreeNotification(B);
    Log.clear();
    delete (FreeTheFirst ? A : B);
    EXPECT_EQ(Log, FreeTheFirst ? (TLog{u"free A", u"B -A"}) : (TLog{u"free B", u"A -B"}));
    // The survivor goes after the check. Its link to the freed partner must have been dropped by
    // then, or it would notify a dead object.
    delete (FreeTheFirst ? B : A);
  }
}

TEST(ComponentsTest, RemovedOrFreedPartnerIsNotNotifiedAgain) {
  TLog Log;
  auto* A = new TProbe(nullptr, u"A", Log);
  auto* B = new TProbe(nullptr, u"B", Log);
  auto* C = new TProbe(nullptr, u"C", Log);
  A->FreeNotification(B);
  A->FreeNotification(C);
  // Cuts the link in both directions: neither freeing A nor freeing C later reaches the other.
  A->RemoveFreeNotification(C);
  delete B;
  Log.clear();
  delete A;
  EXPECT_EQ(Log, (TLog{u"free A"}));
  Log.clear();
  delete C;
  EXPECT_EQ(Log, (TLog{u"free C"}));
}

TEST(ComponentsTest, SiblingsHearOfAFreeNotifiedComponentEvenWhenTheOwnerFreesAll) {
  TLog Log;
  auto* Owner = new TComponent(nullptr);
  auto* User = new TProbe(Owner, u"User", Log);
  auto* Used = new TProbe(Owner, u"Used", Log);
  new TProbe(Owner, u"Last", Log);
  // Marks Used as having a listener, so its removal is broadcast even while the owner is freeing
  // everything.
  Used->FreeNotification(User);
  Log.clear();
  delete Owner;
  // Last has no listener and goes silently. Used is announced before its destructor runs, so it
  // still hears of itself, followed by User; only then is it freed. Compare the single delete
  // above, where the free entry comes first.
  EXPECT_EQ(Log, (TLog{u"free Last", u"Used -Used", u"User -Used", u"free Used", u"free User"}));
}

TEST(ComponentsTest, DestructionMarksTheOwnedThenNotifiesThenFreesThem) {
  auto* Doomed = new TComponent(nullptr);
  TComponent* Child = Named(Doomed, u"Child");
  TLog Log;

  class TWatcher : public TComponent {
   public:
    explicit TWatcher(TLog& ALog) : TComponent(nullptr), Log(ALog) {}
    void Notification(TComponent* AComponent, TOperation Operation) override {
      // The count is checked first because Components(0) raises EListError on an empty list.
      const TComponent* First = AComponent->ComponentCount() ? AComponent->Components(0) : nullptr;
      Log.push_back(AComponent->ComponentState().Contains(csDestroying) ? u"destroying" : u"alive");
      // "no child" is also logged for a child that is not yet marked, so the expected text proves
      // both that the child still exists and that it carries the flag.
      Log.push_back(First && First->ComponentState().Contains(csDestroying) ? u"child destroying" : u"no child");
      TComponent::Notification(AComponent, Operation);
    }
    TLog& Log;
  } Watcher(Log);

  EXPECT_EQ(Child->Owner(), Doomed);
  Doomed->FreeNotification(&Watcher);
  delete Doomed;
  // Two entries mean exactly one notification, sent after the marking and before the children are
  // freed.
  EXPECT_EQ(Log, (TLog{u"destroying", u"child destroying"}));
}

TEST(ComponentsTest, LoadedClearsLoadingAndDesigningReachesOwnedComponents) {
  TComponent Form(nullptr);
  Form.IncludeState(csLoading);
  Form.IncludeState(csReading);
  // Clears csLoading only; csReading stays until it is excluded separately.
  Form.Loaded();
  EXPECT_EQ(Form.ComponentState(), (TComponentState{csReading}));
  Form.ExcludeState(csReading);
  TComponent* Before = Named(&Form, u"Before");
  Form.SetDesigning(true);
  // Created after the flag was set, so it must take csDesigning from its owner on joining.
  TComponent* After = Named(&Form, u"After");
  EXPECT_TRUE(Before->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(After->ComponentState().Contains(csDesigning));
  // The second argument keeps the change to the form itself, so the owned components stay in
  // design state.
  Form.SetDesigning(false, false);
  EXPECT_FALSE(Form.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(After->ComponentState().Contains(csDesigning));
  Form.Updating();
  EXPECT_TRUE(Form.ComponentState().Contains(csUpdating));
  Form.Updated();
  EXPECT_TRUE(Form.ComponentState().Empty());
}

TEST(ComponentsTest, BaseComponentHasNoParentAndNamesItsClass) {
  TComponent C(nullptr);
  EXPECT_EQ(std::u16string(C.ClassName()), u"TComponent");
  EXPECT_FALSE(C.HasParent());
  EXPECT_EQ(C.GetParentComponent(), nullptr);
  C.Tag = -7;
  EXPECT_EQ(C.Tag, -7);
}
