/*
 * Maintains the owner tree and the free-notification links. Both are plain pointers stored on both
 * sides, so a change to FOwner goes with one to the owner's FComponents, and a link is entered in
 * the FFreeNotifies of both partners. InsertComponent and RemoveComponent announce themselves
 * through Notification, which passes the news down the tree. Destruction relies on the same
 * routines to leave no pointer to the dying component behind.
 */
#include "Components.h"

#include <algorithm>

#include "SysUtils.h"

namespace {

bool IsLetter(char16_t C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_'; }

bool IsLetterOrDigit(char16_t C) { return IsLetter(C) || (C >= u'0' && C <= u'9'); }

// The empty test comes first because the rest reads Ident[0] and starts at begin() + 1; a single
// letter leaves nothing more to check and is valid.
bool IsValidIdent(const std::u16string& Ident) {
  return !Ident.empty() && IsLetter(Ident[0]) && std::all_of(Ident.begin() + 1, Ident.end(), IsLetterOrDigit);
}

std::u16string Number(int Value) {
  const std::string Digits = std::to_string(Value);
  return std::u16string(Digits.begin(), Digits.end());
}

char16_t UpCase(char16_t C) { return (C >= u'a' && C <= u'z') ? static_cast<char16_t>(C - u'a' + u'A') : C; }

// Names are ASCII identifiers, so folding ASCII letters is enough to compare them.
bool SameText(const std::u16string& A, const std::u16string& B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](char16_t X, char16_t Y) { return UpCase(X) == UpCase(Y); });
}

void Erase(std::vector<TComponent*>& List, const TComponent* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

bool Holds(const std::vector<TComponent*>& List, const TComponent* Item) {
  return std::find(List.begin(), List.end(), Item) != List.end();
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  NotifyLinkedOfRemoval();
  DestroyComponents();
  // FOwner is already null when the owner is the one freeing this component, so nothing is removed
  // twice.
  if (FOwner) FOwner->RemoveComponent(this);
}

const char16_t* TComponent::ClassName() const { return u"TComponent"; }

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError(u"List index out of bounds (" + Number(Index) + u")");
  return FComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& Siblings = FOwner->FComponents;
  return static_cast<int>(std::find(Siblings.begin(), Siblings.end(), this) - Siblings.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  auto& Siblings = FOwner->FComponents;
  // Taken out first, so Value is the position in the finished list: moving A to 2 in A, B, C gives
  // B, C, A.
  Erase(Siblings, this);
  const int Last = static_cast<int>(Siblings.size());
  Siblings.insert(Siblings.begin() + std::clamp(Value, 0, Last), this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // Checked before anything changes, so a name clash leaves the component with its old owner. The
  // empty current name makes a non-empty name count as new; unnamed components never clash.
  ValidateRename(AComponent, u"", AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  // Sent once the list holds the newcomer, so it hears of its own insertion as well.
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Sent before the erase, while AComponent is still in the list and its pointer is valid for
  // those who compare it.
  Notification(AComponent, opRemove);
  Erase(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  // The list is read afresh each round, as a destructor may free other components of the same
  // owner.
  while (!FComponents.empty()) {
    TComponent* Last = FComponents.back();
    if (Last->FTellSiblingsOnRemoval) {
      RemoveComponent(Last);
    } else {
      FComponents.pop_back();
      // Cleared before the delete; otherwise the destructor would call RemoveComponent and
      // announce the removal to the remaining siblings.
      Last->FOwner = nullptr;
    }
    delete Last;
  }
}

TComponent* TComponent::FindComponent(const std::u16string& AName) const {
  // Without this, an empty name would match the first unnamed component.
  if (AName.empty()) return nullptr;
  auto Found = std::find_if(FComponents.begin(), FComponents.end(),
                            [&](const TComponent* C) { return SameText(C->FName, AName); });
  return Found == FComponents.end() ? nullptr : *Found;
}

void TComponent::SetName(const std::u16string& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(NewName + u" is not a valid component name");
  // A change of case alone passes: "Button1" may become "BUTTON1", although the lookup would find
  // the component itself.
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  FName = NewName;
}

void TComponent::ValidateRename(const TComponent* AComponent, const std::u16string& CurName,
                                const std::u16string& NewName) const {
  if (AComponent && !SameText(CurName, NewName) && FindComponent(NewName))
    throw EComponentError(u"A component named " + NewName + u" already exists");
}

void TComponent::SetDesigning(bool Value, bool IncludeChildren) {
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (IncludeChildren)
    for (TComponent* C : FComponents) C->SetDesigning(Value);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* C : FComponents) C->Destroying();
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (FOwner && AComponent->FOwner == FOwner)
    FTellSiblingsOnRemoval = true;
  else
    Link(AComponent);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) { Unlink(AComponent); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // The link goes before the news is passed on, so neither side keeps a pointer to the other.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  Broadcast(AComponent, Operation);
}

void TComponent::Link(TComponent* AComponent) {
  // Links are entered on both sides together, so looking at one list is enough to rule out a
  // duplicate.
  if (Holds(FFreeNotifies, AComponent)) return;
  FFreeNotifies.push_back(AComponent);
  AComponent->FFreeNotifies.push_back(this);
}

void TComponent::Unlink(TComponent* AComponent) {
  Erase(FFreeNotifies, AComponent);
  if (AComponent) Erase(AComponent->FFreeNotifies, this);
}

void TComponent::NotifyLinkedOfRemoval() {
  while (!FFreeNotifies.empty()) {
    TComponent* Last = FFreeNotifies.back();
    // Unlinked before the call, so the list shrinks each round whatever the override does, and
    // Last is not touched again if it frees itself in response.
    Unlink(Last);
    Last->Notification(this, opRemove);
  }
}

// Counts down and rechecks the bound: a notified component may free others.
void TComponent::Broadcast(TComponent* AComponent, TOperation Operation) {
  for (size_t I = FComponents.size(); I-- > 0;)
    if (I < FComponents.size()) FComponents[I]->Notification(AComponent, Operation);
}
