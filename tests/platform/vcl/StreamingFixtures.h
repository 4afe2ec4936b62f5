/*
 * Gives streaming tests a few classes with registered metadata, through which properties can be
 * read and set by name. RegisterFixtures ties each property to its accessors and, for some, a
 * default, and has to run before the classes are looked up. The control's state is in public
 * fields, so a test can check what a setter did without the registered accessors. The caption
 * setter also records the state it was called in, which shows when a reader sets properties. The
 * log of Loaded calls is shared and keeps growing until a test clears it.
 */
#pragma once
// Streamable test classes shared by the type-info, reader and writer tests: a control with one property of
// every kind, a nested font, and a root with published methods and fields that records the Loaded order.
#include <memory>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "TypeInfo.h"

namespace streaming_test {

// The registered name list follows this order, so a change here needs the same change there.
enum TAlign { alNone, alTop, alBottom, alClient };
// The values serve as bit numbers in a set, and the registered names follow the same order.
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
// One bit per anchor: 1 << 0 for akLeft and 1 << 1 for akTop make 3.
constexpr uint32_t DefaultAnchors = (1u << akLeft) | (1u << akTop);
using TValueEvent = TEvent<void(TObject* Sender, int Value)>;

// The two functions mirror each other and must change together, or a color written by name could
// not be read back. A name or value outside the three gives nullopt.
inline const TIdentMap& TestColors() {
  static const TIdentMap Map{
      [](const std::u16string& Name) -> std::optional<int64_t> {
        if (Name == u"clBlack") return 0;
        if (Name == u"clRed") return 0xFF;
        if (Name == u"clNone") return 0x1FFFFFFF;
        return std::nullopt;
      },
      [](int64_t Value) -> std::optional<std::u16string> {
        if (Value == 0) return u"clBlack";
        if (Value == 0xFF) return u"clRed";
        if (Value == 0x1FFFFFFF) return u"clNone";
        return std::nullopt;
      }};
  return Map;
}

class TTestFont : public TPersistent {
 public:
  // These initial values match the registered defaults. They need to stay equal, since a property
  // at its default is left out when streaming.
  std::u16string Name = u"Default";
  int Size = 8;
};

// Every component it hears of being Loaded, in order.
inline std::vector<const TComponent*>& LoadedLog() {
  // One log for all the test files that include this header. It does not own the components, so
  // its pointers may outlive them.
  static std::vector<const TComponent*> Log;
  return Log;
}

class TTestControl : public TComponent {
 public:
  using TComponent::TComponent;
  TComponent* GetParentComponent() const override { return Parent; }
  // True even while Parent is null.
  bool HasParent() const override { return true; }
  void Loaded() override {
    LoadedLog().push_back(this);
    TComponent::Loaded();
  }

  int GetLeft() const { return Left; }
  void SetLeft(int Value) { Left = Value; }
  double GetRatio() const { return Ratio; }
  void SetRatio(double Value) { Ratio = Value; }
  const std::u16string& GetCaption() const { return Caption; }
  void SetCaption(const std::u16string& Value) {
    Caption = Value;
    // Snapshots taken as the caption arrives: they tell whether the control was loading at that
    // moment and whether its parent had already been set.
    StateWhenCaptionSet = ComponentState();
    ParentWhenCaptionSet = Parent;
  }
  bool GetVisible() const { return Visible; }
  void SetVisible(bool Value) { Visible = Value; }
  TAlign GetAlign() const { return Align; }
  void SetAlign(TAlign Value) { Align = Value; }
  uint32_t GetAnchors() const { return Anchors; }
  void SetAnchors(uint32_t Value) { Anchors = Value; }
  int32_t GetColor() const { return Color; }
  void SetColor(int32_t Value) { Color = Value; }
  int GetWidth() const { return Width; }
  void SetWidth(int Value) { Width = Value; }
  // Registered as the stored condition of Width, which has no default: a control aligned alClient
  // leaves its width out, any other writes it.
  bool IsWidthStored() const { return Align != alClient; }
  TTestControl* GetFocusControl() const { return FocusControl; }
  void SetFocusControl(TTestControl* Value) { FocusControl = Value; }
  TNotifyEvent GetOnClick() const { return OnClick; }
  void SetOnClick(const TNotifyEvent& Value) { OnClick = Value; }
  TValueEvent GetOnChange() const { return OnChange; }
  void SetOnChange(const TValueEvent& Value) { OnChange = Value; }
  TStringList* GetItems() const { return Items.get(); }
  TTestFont* GetFont() const { return Font.get(); }
  void SetHint(const std::u16string& Value) {
    // Throws before the assignment, so the old hint stays. This gives tests a property whose
    // setter fails.
    if (Value == u"forbidden") throw EInvalidOperation(u"hint refused");
    Hint = Value;
  }
  const std::u16string& GetHint() const { return Hint; }

  TComponent* Parent = nullptr;
  int Left = 0;
  double Ratio = 0;
  std::u16string Caption;
  TComponentState StateWhenCaptionSet;
  TComponent* ParentWhenCaptionSet = nullptr;
  bool Visible = true;
  TAlign Align = alNone;
  uint32_t Anchors = DefaultAnchors;
  int32_t Color = 0;
  int Width = 10;
  TTestControl* FocusControl = nullptr;
  TNotifyEvent OnClick;
  TValueEvent OnChange;
  // Items and Font are owned and have a getter but no setter, so streaming has to fill the
  // existing objects instead of replacing them.
  std::unique_ptr<TStringList> Items = std::make_unique<TStringList>();
  std::unique_ptr<TTestFont> Font = std::make_unique<TTestFont>();
  std::u16string Hint;
};

// A control class that publishes nothing of its own: everything is inherited.
class TTestButton : public TTestControl {
 public:
  using TTestControl::TTestControl;
};

class TTestRoot : public TComponent {
 public:
  using TComponent::TComponent;
  // Frees the owned components while this class's fields still exist; by the time the base
  // destructor runs they would be gone.
  ~TTestRoot() override { DestroyComponents(); }
  void Loaded() override {
    LoadedLog().push_back(this);
    TComponent::Loaded();
  }
  void ButtonClick(TObject* Sender) { Clicked = Sender; }
  void ValueChange(TObject*, int Value) { Changed = Value; }

  TTestControl* Panel1 = nullptr;
  TObject* Clicked = nullptr;
  int Changed = 0;
};

// Registers the classes above once; sets a test control's Parent from the reader's hook.
inline void RegisterFixtures() {
  // The static runs the lambda on the first call, so each test can call this freely without
  // registering a class twice.
  static const bool Done = [] {
    RegisterClass<TTestFont, TPersistent>(u"TTestFont", {
        StringProperty<TTestFont>(u"Name", [](const TTestFont& F) { return F.Name; },
                                  [](TTestFont& F, const std::u16string& V) { F.Name = V; }, u"Default"),
        IntegerProperty<TTestFont>(u"Size", [](const TTestFont& F) { return F.Size; },
                                   [](TTestFont& F, int64_t V) { F.Size = static_cast<int>(V); }, 8)});
    using C = TTestControl;
    // The name lists go by ordinal: the first name stands for value 0, or for bit 0 in a set.
    RegisterClass<TTestControl, TComponent>(u"TTestControl", {
        IntegerProperty(u"Left", &C::GetLeft, &C::SetLeft, 0),
        IntegerProperty(u"Width", &C::GetWidth, &C::SetWidth, std::nullopt).Stored(&C::IsWidthStored),
        FloatProperty(u"Ratio", &C::GetRatio, &C::SetRatio),
        StringProperty(u"Caption", &C::GetCaption, &C::SetCaption),
        StringProperty(u"Hint", &C::GetHint, &C::SetHint).Stored(false),
        BooleanProperty(u"Visible", &C::GetVisible, &C::SetVisible, true),
        EnumProperty(u"Align", &C::GetAlign, &C::SetAlign, {u"alNone", u"alTop", u"alBottom", u"alClient"}, alNone),
        SetProperty(u"Anchors", &C::GetAnchors, &C::SetAnchors, {u"akLeft", u"akTop", u"akRight", u"akBottom"},
                    DefaultAnchors),
        ColorProperty(u"Color", &C::GetColor, &C::SetColor, 0, TestColors()),
        ComponentProperty(u"FocusControl", &C::GetFocusControl, &C::SetFocusControl),
        EventProperty(u"OnClick", &C::GetOnClick, &C::SetOnClick),
        EventProperty(u"OnChange", &C::GetOnChange, &C::SetOnChange),
        StringsProperty(u"Items", &C::GetItems),
        ClassProperty(u"Font", &C::GetFont)});
    // Names TTestControl as its parent class, which is why that one is registered first.
    RegisterClass<TTestButton, TTestControl>(u"TTestButton");
    // The empty list is for properties; the methods and the field follow it.
    RegisterClass<TTestRoot, TComponent>(u"TTestRoot", {},
                                         {PublishedMethod<&TTestRoot::ButtonClick>(u"ButtonClick"),
                                          PublishedMethod<&TTestRoot::ValueChange>(u"ValueChange")},
                                         {PublishedField<&TTestRoot::Panel1>(u"Panel1")});
    return true;
  }();
  (void)Done;
}

// The hook the controls unit would install: a test control's parent is the object it is nested in.
inline void SetTestParent(TComponent* Child, TComponent* Parent) {
  // Components of other classes are passed over. The parent is stored as a plain pointer and not
  // owned.
  if (auto* Control = dynamic_cast<TTestControl*>(Child)) Control->Parent = Parent;
}

}  // namespace streaming_test
