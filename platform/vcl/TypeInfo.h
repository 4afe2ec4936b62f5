#pragma once
// Published properties and the class registry, as form resources need them. C++ has no reflection, so each
// streamable class registers itself once, with its base, a factory and the descriptors of its published
// properties; inherited properties come from the base's registration.
//
//   RegisterClass<TMyPanel, TComponent>(u"TMyPanel", {
//       IntegerProperty(u"Left", &TMyPanel::GetLeft, &TMyPanel::SetLeft, 0),
//       EnumProperty(u"Align", &TMyPanel::GetAlign, &TMyPanel::SetAlign, AlignNames, alNone),
//       StringProperty(u"Caption", &TMyPanel::GetCaption, &TMyPanel::SetCaption).Stored(&TMyPanel::IsCaptionStored)});
//   RegisterClass<TForm1, TMyForm>(u"TForm1", {}, {PublishedMethod<&TForm1::FormCreate>(u"FormCreate")},
//                                  {PublishedField<&TForm1::Panel1>(u"Panel1")});
//
// Stream defaults: the writer leaves out a property whose value equals its default or whose stored rule says
// no; a property made without a default is always written. Enumerations and sets number their members from 0
// in the order of their name tables; a set is a bit mask, member i being bit i.
//
// Everything here is used on the UI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "Components.h"
#include "Events.h"
#include "StringLists.h"

class TStream;

// Names of classes, properties, members and resources are compared without regard to ASCII case, by this key.
std::u16string IdentKey(const std::u16string& Name);

// A property value as the text format holds it.
struct TFormValue {
  enum TKind { vaInteger, vaFloat, vaString, vaIdent, vaSet, vaList, vaBinary };
  TKind Kind = vaInteger;
  int64_t Integer = 0;
  double Float = 0;
  std::u16string Text;               // string or identifier
  std::vector<std::u16string> Items;  // set members or list strings
  std::vector<uint8_t> Bytes;        // binary data
  bool operator==(const TFormValue&) const = default;

  static TFormValue OfInteger(int64_t V) { return {vaInteger, V, 0, {}, {}, {}}; }
  static TFormValue OfFloat(double V) { return {vaFloat, 0, V, {}, {}, {}}; }
  static TFormValue OfString(std::u16string V) { return {vaString, 0, 0, std::move(V), {}, {}}; }
  static TFormValue OfIdent(std::u16string V) { return {vaIdent, 0, 0, std::move(V), {}, {}}; }
  static TFormValue OfSet(std::vector<std::u16string> V) { return {vaSet, 0, 0, {}, std::move(V), {}}; }
  static TFormValue OfList(std::vector<std::u16string> V) { return {vaList, 0, 0, {}, std::move(V), {}}; }
  static TFormValue OfBinary(std::vector<uint8_t> V) { return {vaBinary, 0, 0, {}, {}, std::move(V)}; }
};

// Two-way mapping of integer constants and their names (colours: clBlack, clNone, ...).
struct TIdentMap {
  std::function<std::optional<int64_t>(const std::u16string& Ident)> IdentToInt;
  std::function<std::optional<std::u16string>(int64_t Value)> IntToIdent;
};
// The colour names used by colour properties made without a map of their own; empty until the graphics unit
// sets them at start-up.
void SetColorIdents(TIdentMap Map);
const TIdentMap& ColorIdents();

enum TPropKind { pkInteger, pkFloat, pkString, pkBoolean, pkEnum, pkSet, pkColor, pkComponent, pkEvent, pkStrings,
                 pkClass, pkBinary };

// One published property. The helpers below fill it; the filer only calls what fits the kind.
struct TPropInfo {
  std::u16string Name;
  TPropKind Kind = pkInteger;
  // Simple kinds: Set returns false when the value has the wrong type or names no member.
  std::function<bool(TPersistent*, const TFormValue&)> Set;
  std::function<TFormValue(const TPersistent*)> Get;
  // True when the instance holds the stream default; empty for a property without one.
  std::function<bool(const TPersistent*)> IsDefault;
  std::function<bool(const TPersistent*)> StoredRule;
  // pkComponent.
  std::function<TComponent*(const TPersistent*)> GetComponent;
  std::function<void(TPersistent*, TComponent*)> SetComponent;
  // pkEvent: Signature identifies the event's parameter list (see SignatureTag).
  std::function<TMethod(const TPersistent*)> GetMethod;
  std::function<void(TPersistent*, const TMethod&)> SetMethod;
  const void* Signature = nullptr;
  // pkStrings and pkClass: the object the property holds.
  std::function<TPersistent*(const TPersistent*)> GetObject;

  // A fixed stored flag, or a predicate on the instance.
  TPropInfo& Stored(bool Value);
  TPropInfo& Stored(std::function<bool(const TPersistent*)> Predicate);
  template <typename T>
  TPropInfo& Stored(bool (T::*Predicate)() const) {
    return Stored([Predicate](const TPersistent* P) { return (static_cast<const T*>(P)->*Predicate)(); });
  }
  bool IsStored(const TPersistent* Instance) const { return !StoredRule || StoredRule(Instance); }
};

// A published method of a root class, found by name when events are bound.
struct TPublishedMethod {
  std::u16string Name;
  void* Code = nullptr;
  const void* Signature = nullptr;
  // The method's object pointer for Root, or nullptr when Root is not of the method's class.
  void* (*DataOf)(TComponent* Root) = nullptr;
};

// A published component field of a root class, set when the reader creates the component of that name and
// cleared when a failed read frees it again.
struct TPublishedField {
  std::u16string Name;
  // Returns false when Child is not of the field's type; a null Child clears the field.
  bool (*Assign)(TComponent* Root, TComponent* Child) = nullptr;
};

struct TClassInfo {
  std::u16string Name;
  std::type_index Type;
  const TClassInfo* Parent = nullptr;
  // Creates an instance owned by Owner; empty for classes that are not components.
  std::function<TComponent*(TComponent* Owner)> Create;
  std::vector<TPropInfo> Properties;
  std::vector<TPublishedMethod> Methods;
  std::vector<TPublishedField> Fields;

  // Searches this class, then its bases; names are compared without regard to case.
  const TPropInfo* FindProperty(const std::u16string& PropName) const;
  const TPublishedMethod* FindMethod(const std::u16string& MethodName) const;
  const TPublishedMethod* FindMethodByCode(void* Code) const;
  const TPublishedField* FindField(const std::u16string& FieldName) const;
  // The base's properties first, then this class's, in registration order; one published again by a
  // derived class takes the base's place.
  std::vector<const TPropInfo*> AllProperties() const;
  bool InheritsFrom(const TClassInfo* Other) const;
};

// ---- The registry. TPersistent and TComponent (publishing Tag) are always there.
// Registering a class again under its name does nothing; another class under a taken name, or an unregistered
// base, raises EFilerError.
const TClassInfo* RegisterClassInfo(std::unique_ptr<TClassInfo> Info, std::type_index Base);
// By name (case does not matter) or nullptr; FindClass raises EClassNotFound instead.
const TClassInfo* GetClass(const std::u16string& Name);
const TClassInfo* FindClass(const std::u16string& Name);
// The registration of Instance's own class, or nullptr.
const TClassInfo* ClassInfoOf(const TObject* Instance);

// ---- Parent hook: the reader calls it for every child it creates, with the object it is nested in, before the
// child's properties are read. The controls unit installs one that sets the control's Parent.
using TSetParentComponentHook = void (*)(TComponent* Child, TComponent* Parent);
void SetParentComponentHook(TSetParentComponentHook Hook);
TSetParentComponentHook ParentComponentHook();

// ---- Identity of an event's parameter list, shared by the event type and the methods that fit it.
template <typename Signature>
const void* SignatureTag() {
  static const char Tag = 0;
  return &Tag;
}

namespace typeinfo_detail {
template <typename M>
struct MemberOf;
template <typename T, typename R, typename... A>
struct MemberOf<R (T::*)(A...)> {
  using Class = T;
  using Signature = R(A...);
};
template <typename T, typename R, typename... A>
struct MemberOf<R (T::*)(A...) const> {
  using Class = T;
  using Signature = R(A...);
};
template <typename T, typename R>
struct MemberOf<R T::*> {
  using Class = T;
  using Type = R;
};
template <typename E>
struct EventOf;
template <typename Sig>
struct EventOf<TEvent<Sig>> {
  using Signature = Sig;
};
template <typename C, typename G>
struct Instance {
  using Type = C;
};
template <typename G>
struct Instance<void, G> {
  using Type = typename MemberOf<G>::Class;
};
// The class a property is on: given explicitly (for lambdas), or the class of the getter member function.
template <typename C, typename G>
using ClassOf = typename Instance<C, G>::Type;

template <typename C, typename G>
decltype(auto) Read(G Get, const TPersistent* P) {
  return std::invoke(Get, *static_cast<const C*>(P));
}
template <typename C, typename S, typename V>
void Write(S Set, TPersistent* P, V&& Value) {
  std::invoke(Set, *static_cast<C*>(P), std::forward<V>(Value));
}

// A simple property from its two conversions: ToValue (getter result to text value) and FromValue (text value to
// an optional setter argument).
template <typename C, typename G, typename S, typename To, typename From>
TPropInfo Simple(const char16_t* Name, TPropKind Kind, G Get, S Set, To ToValue, From FromValue) {
  TPropInfo Info;
  Info.Name = Name;
  Info.Kind = Kind;
  Info.Get = [Get, ToValue](const TPersistent* P) { return ToValue(Read<C>(Get, P)); };
  Info.Set = [Set, FromValue](TPersistent* P, const TFormValue& V) {
    auto Arg = FromValue(V);
    if (!Arg) return false;
    Write<C>(Set, P, *Arg);
    return true;
  };
  return Info;
}

// The default rule: the getter's value, converted to the type of Default, equals it.
template <typename C, typename G, typename D>
std::function<bool(const TPersistent*)> DefaultRule(G Get, std::optional<D> Default) {
  if (!Default) return {};
  return [Get, Value = *Default](const TPersistent* P) { return static_cast<D>(Read<C>(Get, P)) == Value; };
}

std::optional<int64_t> ToInteger(const TFormValue& V);
std::optional<double> ToFloat(const TFormValue& V);
std::optional<std::u16string> ToString(const TFormValue& V);
std::optional<bool> ToBoolean(const TFormValue& V);
std::optional<int> ToEnum(const TFormValue& V, const std::vector<std::u16string>& Names);
std::optional<uint32_t> ToSet(const TFormValue& V, const std::vector<std::u16string>& Names);
std::optional<int64_t> ToColor(const TFormValue& V, const TIdentMap& Map);
TFormValue OfEnum(int Ordinal, const std::vector<std::u16string>& Names);
TFormValue OfSet(uint32_t Bits, const std::vector<std::u16string>& Names);
TFormValue OfColor(int64_t Color, const TIdentMap& Map);
}  // namespace typeinfo_detail

// ---- Property helpers. Get and Set are member functions, or callables taking the instance (then name the
// class: IntegerProperty<TMyPanel>(...)). Default std::nullopt means "always written".
template <typename C = void, typename G, typename S>
TPropInfo IntegerProperty(const char16_t* Name, G Get, S Set, std::optional<int64_t> Default) {
  using namespace typeinfo_detail;
  auto Info = Simple<ClassOf<C, G>>(
      Name, pkInteger, Get, Set, [](auto V) { return TFormValue::OfInteger(static_cast<int64_t>(V)); },
      [](const TFormValue& V) { return ToInteger(V); });
  Info.IsDefault = DefaultRule<ClassOf<C, G>>(Get, Default);
  return Info;
}

// Floats are written unless they are 0, like the home platform's.
template <typename C = void, typename G, typename S>
TPropInfo FloatProperty(const char16_t* Name, G Get, S Set, std::optional<double> Default = 0.0) {
  using namespace typeinfo_detail;
  auto Info = Simple<ClassOf<C, G>>(
      Name, pkFloat, Get, Set, [](auto V) { return TFormValue::OfFloat(static_cast<double>(V)); },
      [](const TFormValue& V) { return ToFloat(V); });
  Info.IsDefault = DefaultRule<ClassOf<C, G>>(Get, Default);
  return Info;
}

template <typename C = void, typename G, typename S>
TPropInfo StringProperty(const char16_t* Name, G Get, S Set, std::optional<std::u16string> Default = u"") {
  using namespace typeinfo_detail;
  auto Info = Simple<ClassOf<C, G>>(
      Name, pkString, Get, Set, [](const std::u16string& V) { return TFormValue::OfString(V); },
      [](const TFormValue& V) { return ToString(V); });
  Info.IsDefault = DefaultRule<ClassOf<C, G>>(Get, Default);
  return Info;
}

template <typename C = void, typename G, typename S>
TPropInfo BooleanProperty(const char16_t* Name, G Get, S Set, std::optional<bool> Default) {
  using namespace typeinfo_detail;
  auto Info = Simple<ClassOf<C, G>>(
      Name, pkBoolean, Get, Set, [](bool V) { return TFormValue::OfIdent(V ? u"True" : u"False"); },
      [](const TFormValue& V) { return ToBoolean(V); });
  Info.IsDefault = DefaultRule<ClassOf<C, G>>(Get, Default);
  return Info;
}

// Names lists the members in ordinal order: Names[0] is ordinal 0.
template <typename C = void, typename G, typename S, typename E>
TPropInfo EnumProperty(const char16_t* Name, G Get, S Set, std::vector<std::u16string> Names, E Default) {
  using namespace typeinfo_detail;
  auto Info = Simple<ClassOf<C, G>>(
      Name, pkEnum, Get, Set, [Names](auto V) { return OfEnum(static_cast<int>(V), Names); },
      [Names](const TFormValue& V) -> std::optional<E> {
        auto Ordinal = ToEnum(V, Names);
        return Ordinal ? std::optional<E>(static_cast<E>(*Ordinal)) : std::nullopt;
      });
  Info.IsDefault = DefaultRule<ClassOf<C, G>>(Get, std::optional<E>(Default));
  return Info;
}

// Get and Set exchange a bit mask (any integer type); member i of Names is bit i. Written as [akLeft, akTop].
template <typename C = void, typename G, typename S>
TPropInfo SetProperty(const char16_t* Name, G Get, S Set, std::vector<std::u16string> Names,
                      std::optional<uint32_t> Default) {
  using namespace typeinfo_detail;
  auto Info = Simple<ClassOf<C, G>>(
      Name, pkSet, Get, Set, [Names](auto V) { return OfSet(static_cast<uint32_t>(V), Names); },
      [Names](const TFormValue& V) { return ToSet(V, Names); });
  Info.IsDefault = DefaultRule<ClassOf<C, G>>(Get, Default);
  return Info;
}

// Colours read as a number or a name of Map (ColorIdents() when Map is empty) and are written by name when
// they have one. The setter's argument type may be an integer or an enumeration.
template <typename C = void, typename G, typename S>
TPropInfo ColorProperty(const char16_t* Name, G Get, S Set, std::optional<int64_t> Default, TIdentMap Map = {}) {
  using namespace typeinfo_detail;
  using Arg = std::decay_t<decltype(Read<ClassOf<C, G>>(Get, nullptr))>;
  auto MapOf = [Map]() -> const TIdentMap& { return Map.IdentToInt ? Map : ColorIdents(); };
  auto Info = Simple<ClassOf<C, G>>(
      Name, pkColor, Get, Set, [MapOf](auto V) { return OfColor(static_cast<int64_t>(V), MapOf()); },
      [MapOf](const TFormValue& V) -> std::optional<Arg> {
        auto Color = ToColor(V, MapOf());
        return Color ? std::optional<Arg>(static_cast<Arg>(*Color)) : std::nullopt;
      });
  Info.IsDefault = DefaultRule<ClassOf<C, G>>(Get, Default);
  return Info;
}

// A reference to another component of the root, by name; set once the whole resource is read. A null
// reference is not written.
template <typename C = void, typename G, typename S>
TPropInfo ComponentProperty(const char16_t* Name, G Get, S Set) {
  using namespace typeinfo_detail;
  using Target = std::remove_pointer_t<std::decay_t<decltype(Read<ClassOf<C, G>>(Get, nullptr))>>;
  TPropInfo Info;
  Info.Name = Name;
  Info.Kind = pkComponent;
  Info.GetComponent = [Get](const TPersistent* P) -> TComponent* { return Read<ClassOf<C, G>>(Get, P); };
  Info.SetComponent = [Set](TPersistent* P, TComponent* Value) {
    Write<ClassOf<C, G>>(Set, P, dynamic_cast<Target*>(Value));
  };
  return Info;
}

// An event (a TEvent<...>), bound by name to a published method of the root with the same parameter list.
template <typename C = void, typename G, typename S>
TPropInfo EventProperty(const char16_t* Name, G Get, S Set) {
  using namespace typeinfo_detail;
  using Event = std::decay_t<decltype(Read<ClassOf<C, G>>(Get, nullptr))>;
  TPropInfo Info;
  Info.Name = Name;
  Info.Kind = pkEvent;
  Info.Signature = SignatureTag<typename EventOf<Event>::Signature>();
  Info.GetMethod = [Get](const TPersistent* P) { return Read<ClassOf<C, G>>(Get, P).Method(); };
  Info.SetMethod = [Set](TPersistent* P, const TMethod& M) { Write<ClassOf<C, G>>(Set, P, Event(M)); };
  return Info;
}

// An event field of class C: FieldEvent<TForm, &TForm::OnCreate>(u"OnCreate").
template <typename C, auto Field>
TPropInfo FieldEvent(const char16_t* Name) {
  using Event = std::decay_t<decltype(std::declval<C&>().*Field)>;
  return EventProperty<C>(Name, [](const C& Object) { return Object.*Field; },
                          [](C& Object, const Event& Value) { Object.*Field = Value; });
}

// A TStrings held by the instance; its items are read and written as Name.Strings = ('a' 'b').
template <typename C = void, typename G>
TPropInfo StringsProperty(const char16_t* Name, G Get) {
  using namespace typeinfo_detail;
  TPropInfo Info;
  Info.Name = Name;
  Info.Kind = pkStrings;
  Info.GetObject = [Get](const TPersistent* P) -> TPersistent* { return Read<ClassOf<C, G>>(Get, P); };
  return Info;
}

// A nested persistent object held by the instance, whose own registered properties are read and written
// inline: Font.Name = 'Arial'. Its class must be registered.
template <typename C = void, typename G>
TPropInfo ClassProperty(const char16_t* Name, G Get) {
  auto Info = StringsProperty<C>(Name, Get);
  Info.Kind = pkClass;
  return Info;
}

// Data the instance streams itself, as a class of the home library defines a binary property in its
// DefineProperties: ReadData takes the bytes from a stream, WriteData puts them there, and the property
// is written only when HasData says so. The text format spells the bytes in hexadecimal: DIB = {424D...}.
// An error ReadData raises becomes the reader's error at the property's line.
TPropInfo BinaryProperty(const char16_t* Name, std::function<void(TPersistent*, TStream*)> ReadData,
                         std::function<void(const TPersistent*, TStream*)> WriteData,
                         std::function<bool(const TPersistent*)> HasData);

// A published method of class T: PublishedMethod<&TForm1::FormCreate>(u"FormCreate").
template <auto Method>
TPublishedMethod PublishedMethod(const char16_t* Name) {
  using M = typeinfo_detail::MemberOf<decltype(Method)>;
  using T = typename M::Class;
  using Event = TEvent<typename M::Signature>;
  return {Name, Event::template CodeOf<Method, T>(), SignatureTag<typename M::Signature>(),
          [](TComponent* Root) -> void* { return dynamic_cast<T*>(Root); }};
}

// A published component field of class T: PublishedField<&TForm1::Panel1>(u"Panel1").
template <auto Field>
TPublishedField PublishedField(const char16_t* Name) {
  using M = typeinfo_detail::MemberOf<decltype(Field)>;
  using T = typename M::Class;
  using Target = std::remove_pointer_t<typename M::Type>;
  return {Name, [](TComponent* Root, TComponent* Child) {
            auto* Typed = dynamic_cast<Target*>(Child);
            auto* Owner = dynamic_cast<T*>(Root);
            if (!Owner || (Child && !Typed)) return false;
            Owner->*Field = Typed;
            return true;
          }};
}

// Registers T (derived from Base) under Name. Components get a factory creating T with an owner.
template <typename T, typename Base>
const TClassInfo* RegisterClass(const char16_t* Name, std::vector<TPropInfo> Properties = {},
                                std::vector<TPublishedMethod> Methods = {}, std::vector<TPublishedField> Fields = {}) {
  static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<TPersistent, Base>);
  auto Info = std::make_unique<TClassInfo>(TClassInfo{Name, typeid(T), nullptr, {}, std::move(Properties),
                                                      std::move(Methods), std::move(Fields)});
  if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>)
    Info->Create = [](TComponent* Owner) -> TComponent* { return new T(Owner); };
  return RegisterClassInfo(std::move(Info), typeid(Base));
}
