#pragma once
// TComponent: the base of everything with an owner, a name and a place in a form resource.
//
// Ownership: a component created with an owner is inserted into the owner's Components list; the owner frees
// its components in its destructor, the last inserted first. Names are unique among an owner's components
// (compared without regard to case) and are valid identifiers or empty.
//
// Free notification: A->FreeNotification(B) makes B hear Notification(A, opRemove) when A goes, and A hear of
// B the same way; destroying either side removes the link. Siblings need no link: the owner tells all its
// components of each one inserted (opInsert) or removed (opRemove); when the owner frees them all, only those
// asked for free notification are announced.
//
// Destruction runs in this order: csDestroying is set and Destroying() reaches the owned components, the linked
// components are notified, the owned components are freed, then the owner is told. C++ runs derived destructors
// before ours: a derived class that needs its owned components gone while its own members live calls
// DestroyComponents() in its destructor.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Classes.h"

enum TComponentStateFlag : uint8_t {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csInline
};

// A set of component state flags.
class TComponentState {
 public:
  constexpr TComponentState() = default;
  constexpr TComponentState(std::initializer_list<TComponentStateFlag> Flags) {
    for (TComponentStateFlag Flag : Flags) Include(Flag);
  }
  constexpr bool Contains(TComponentStateFlag Flag) const { return (Bits & Bit(Flag)) != 0; }
  constexpr void Include(TComponentStateFlag Flag) { Bits = static_cast<uint16_t>(Bits | Bit(Flag)); }
  constexpr void Exclude(TComponentStateFlag Flag) { Bits = static_cast<uint16_t>(Bits & ~Bit(Flag)); }
  constexpr bool Empty() const { return Bits == 0; }
  bool operator==(const TComponentState&) const = default;

 private:
  static constexpr uint16_t Bit(TComponentStateFlag Flag) { return static_cast<uint16_t>(1u << Flag); }
  uint16_t Bits = 0;
};

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const char16_t* ClassName() const override;

  // --- Ownership ---
  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // The owned component at Index; raises EListError outside 0..ComponentCount-1.
  TComponent* Components(int Index) const;
  // The position in the owner's list, -1 without an owner.
  int ComponentIndex() const;
  // Moves this component within its owner's list; Value is clamped to the list.
  void SetComponentIndex(int Value);
  // Takes AComponent from its current owner; raises EComponentError when its name is taken here.
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees the owned components, the last inserted first, without telling the rest of them.
  void DestroyComponents();
  // The owned component called AName (case does not matter), or nullptr.
  TComponent* FindComponent(const std::u16string& AName) const;

  // --- Name and tag ---
  const std::u16string& Name() const { return FName; }
  // Raises EComponentError for an invalid identifier or a name another component of the owner has.
  virtual void SetName(const std::u16string& NewName);
  intptr_t Tag = 0;

  // --- State ---
  TComponentState ComponentState() const { return FComponentState; }
  // For the filer: marks or clears csLoading, csReading, csWriting, csFixups and the like.
  void IncludeState(TComponentStateFlag Flag) { FComponentState.Include(Flag); }
  void ExcludeState(TComponentStateFlag Flag) { FComponentState.Exclude(Flag); }
  // Marks this component and, with IncludeChildren, everything it owns as being designed.
  void SetDesigning(bool Value, bool IncludeChildren = true);
  // Sets csDestroying here and in the owned components; repeated calls do nothing.
  void Destroying();
  // Called once streaming has set every property; clears csLoading.
  virtual void Loaded();
  void Updating() { FComponentState.Include(csUpdating); }
  void Updated() { FComponentState.Exclude(csUpdating); }

  // --- Free notification ---
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  // Hears of AComponent being inserted into or removed from the owner's world; passes it on to the owned
  // components. Overrides drop their references to AComponent on opRemove and then call this.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  // --- Streaming hooks ---
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }

 protected:
  // Raises EComponentError when AComponent may not be renamed from CurName to NewName here.
  virtual void ValidateRename(const TComponent* AComponent, const std::u16string& CurName,
                              const std::u16string& NewName) const;

 private:
  void Link(TComponent* AComponent);
  void Unlink(TComponent* AComponent);
  void NotifyLinkedOfRemoval();
  void Broadcast(TComponent* AComponent, TOperation Operation);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::u16string FName;
  TComponentState FComponentState;
  // Set by FreeNotification with a sibling: the owner then tells the siblings when this one goes.
  bool FTellSiblingsOnRemoval = false;
};
