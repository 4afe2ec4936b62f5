/*
 * Keeps the table of streamable classes and converts property values to and from their text form.
 * RegisterClassInfo links each record to its base's record, so a base has to be registered before
 * the classes derived from it. Searches for properties, methods and fields then climb that Parent
 * chain, from the derived class upwards. The conversions near the end serve the getters and
 * setters that the property helpers build; an empty optional from one makes the property's Set
 * return false without calling the setter. The registry, the colour names and the parent hook are
 * single shared objects without locking.
 */
#include "TypeInfo.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "Streams.h"
#include "SysUtils.h"

namespace {

bool SameText(const std::u16string& A, const std::u16string& B) { return IdentKey(A) == IdentKey(B); }

// Returns the first match as a pointer into Items, which holds only while that vector is not
// changed.
template <typename T>
const T* FindByName(const std::vector<T>& Items, const std::u16string& Name) {
  for (const T& Item : Items)
    if (SameText(Item.Name, Name)) return &Item;
  return nullptr;
}

// Classes owns the records and the two maps only point at them. Each record is its own allocation,
// so the pointers stay good when the vector grows.
struct TRegistry {
  std::vector<std::unique_ptr<TClassInfo>> Classes;
  std::map<std::u16string, const TClassInfo*> ByName;  // upper-case names
  std::unordered_map<std::type_index, const TClassInfo*> ByType;

  // Adds the two root classes directly. RegisterClassInfo would call Registry() again while its
  // static object is still being built.
  TRegistry() {
    Add(std::make_unique<TClassInfo>(TClassInfo{u"TPersistent", typeid(TPersistent), nullptr, {}, {}, {}, {}}));
    auto Component =
        std::make_unique<TClassInfo>(TClassInfo{u"TComponent", typeid(TComponent), nullptr, {}, {}, {}, {}});
    // The lookup needs TPersistent to have been added first; at() would throw otherwise.
    Component->Parent = ByType.at(typeid(TPersistent));
    Component->Create = [](TComponent* Owner) { return new TComponent(Owner); };
    auto GetTag = [](const TComponent& C) { return C.Tag; };
    auto SetTag = [](TComponent& C, int64_t V) { C.Tag = static_cast<intptr_t>(V); };
    Component->Properties.push_back(IntegerProperty<TComponent>(u"Tag", GetTag, SetTag, 0));
    Add(std::move(Component));
  }
  const TClassInfo* Add(std::unique_ptr<TClassInfo> Info) {
    // The plain pointer is taken before the move below empties Info.
    const TClassInfo* Result = Info.get();
    ByName[IdentKey(Info->Name)] = Result;
    ByType[Info->Type] = Result;
    Classes.push_back(std::move(Info));
    return Result;
  }
};

// Built on first use, so a registration that runs during static initialisation finds it ready
// whatever the order of the units.
TRegistry& Registry() {
  static TRegistry Instance;
  return Instance;
}

TIdentMap& ColorMap() {
  static TIdentMap Map;
  return Map;
}

TSetParentComponentHook& ParentHook() {
  static TSetParentComponentHook Hook = nullptr;
  return Hook;
}

}  // namespace

// Only a to z change: "Tag1" becomes "TAG1", while accented letters keep their case and so still
// differ.
std::u16string IdentKey(const std::u16string& Name) {
  std::u16string Result = Name;
  for (char16_t& C : Result)
    if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - u'a' + u'A');
  return Result;
}

void SetColorIdents(TIdentMap Map) { ColorMap() = std::move(Map); }
const TIdentMap& ColorIdents() { return ColorMap(); }

void SetParentComponentHook(TSetParentComponentHook Hook) { ParentHook() = Hook; }
TSetParentComponentHook ParentComponentHook() { return ParentHook(); }

// Replaces any earlier rule and returns the descriptor, so the call can be chained onto a property
// helper.
TPropInfo& TPropInfo::Stored(bool Value) {
  StoredRule = [Value](const TPersistent*) { return Value; };
  return *this;
}

TPropInfo& TPropInfo::Stored(std::function<bool(const TPersistent*)> Predicate) {
  StoredRule = std::move(Predicate);
  return *this;
}

// Wraps the stream callbacks as an ordinary Get and Set pair, with a memory stream carrying the
// bytes between them.
TPropInfo BinaryProperty(const char16_t* Name, std::function<void(TPersistent*, TStream*)> ReadData,
                         std::function<void(const TPersistent*, TStream*)> WriteData,
                         std::function<bool(const TPersistent*)> HasData) {
  TPropInfo Info;
  Info.Name = Name;
  Info.Kind = pkBinary;
  Info.Get = [WriteData](const TPersistent* P) {
    TMemoryStream Stream;
    WriteData(P, &Stream);
    const auto* First = static_cast<const uint8_t*>(Stream.Memory());
    return TFormValue::OfBinary(std::vector<uint8_t>(First, First + Stream.Size()));
  };
  Info.Set = [ReadData](TPersistent* P, const TFormValue& V) {
    if (V.Kind != TFormValue::vaBinary) return false;
    TMemoryStream Stream;
    Stream.WriteBuffer(V.Bytes.data(), static_cast<int32_t>(V.Bytes.size()));
    // Writing leaves the position at the end; without the rewind ReadData would find no bytes.
    Stream.SetPosition(0);
    ReadData(P, &Stream);
    return true;
  };
  // HasData alone decides whether the property is written, as no IsDefault is set. An empty
  // HasData counts as stored.
  Info.StoredRule = std::move(HasData);
  return Info;
}

// ---- TClassInfo

const TPropInfo* TClassInfo::FindProperty(const std::u16string& PropName) const {
  for (const TClassInfo* C = this; C; C = C->Parent)
    if (const TPropInfo* Found = FindByName(C->Properties, PropName)) return Found;
  return nullptr;
}

const TPublishedMethod* TClassInfo::FindMethod(const std::u16string& MethodName) const {
  for (const TClassInfo* C = this; C; C = C->Parent)
    if (const TPublishedMethod* Found = FindByName(C->Methods, MethodName)) return Found;
  return nullptr;
}

// Compares code addresses, to get from a bound event back to the method's name.
const TPublishedMethod* TClassInfo::FindMethodByCode(void* Code) const {
  for (const TClassInfo* C = this; C; C = C->Parent)
    for (const TPublishedMethod& M : C->Methods)
      if (M.Code == Code) return &M;
  return nullptr;
}

const TPublishedField* TClassInfo::FindField(const std::u16string& FieldName) const {
  for (const TClassInfo* C = this; C; C = C->Parent)
    if (const TPublishedField* Found = FindByName(C->Fields, FieldName)) return Found;
  return nullptr;
}

// A class that publishes a property of its base again (with a default of its own) replaces it in place.
std::vector<const TPropInfo*> TClassInfo::AllProperties() const {
  // If the base gives A, B and this class publishes B, C, the result is A, this class's B, then C.
  // The entries point into the class records.
  std::vector<const TPropInfo*> Result = Parent ? Parent->AllProperties() : std::vector<const TPropInfo*>{};
  for (const TPropInfo& P : Properties) {
    const auto Same = std::find_if(Result.begin(), Result.end(),
                                   [&P](const TPropInfo* Base) { return SameText(Base->Name, P.Name); });
    if (Same != Result.end()) *Same = &P;
    else Result.push_back(&P);
  }
  return Result;
}

// A class counts as inheriting from itself; a null Other gives false.
bool TClassInfo::InheritsFrom(const TClassInfo* Other) const {
  for (const TClassInfo* C = this; C; C = C->Parent)
    if (C == Other) return true;
  return false;
}

// ---- Registry

const TClassInfo* RegisterClassInfo(std::unique_ptr<TClassInfo> Info, std::type_index Base) {
  TRegistry& R = Registry();
  auto Same = R.ByName.find(IdentKey(Info->Name));
  if (Same != R.ByName.end()) {
    // The record already held is returned and the new Info is dropped, so pointers handed out
    // earlier stay valid.
    if (Same->second->Type == Info->Type) return Same->second;
    throw EFilerError(u"A class named " + Info->Name + u" already exists");
  }
  auto Parent = R.ByType.find(Base);
  if (Parent == R.ByType.end()) throw EFilerError(u"The base class of " + Info->Name + u" is not registered");
  Info->Parent = Parent->second;
  return R.Add(std::move(Info));
}

const TClassInfo* GetClass(const std::u16string& Name) {
  auto Found = Registry().ByName.find(IdentKey(Name));
  return Found == Registry().ByName.end() ? nullptr : Found->second;
}

const TClassInfo* FindClass(const std::u16string& Name) {
  const TClassInfo* Info = GetClass(Name);
  if (!Info) throw EClassNotFound(u"Class " + Name + u" not found");
  return Info;
}

// Looks up the exact run-time type: an instance of an unregistered class gives nullptr even when
// its base is registered.
const TClassInfo* ClassInfoOf(const TObject* Instance) {
  auto Found = Registry().ByType.find(typeid(*Instance));
  return Found == Registry().ByType.end() ? nullptr : Found->second;
}

// ---- Conversions between text values and property values

namespace typeinfo_detail {

std::optional<int64_t> ToInteger(const TFormValue& V) {
  if (V.Kind != TFormValue::vaInteger) return std::nullopt;
  return V.Integer;
}

// Whole numbers are accepted too, so 3 reads as 3.0.
std::optional<double> ToFloat(const TFormValue& V) {
  if (V.Kind == TFormValue::vaInteger) return static_cast<double>(V.Integer);
  if (V.Kind != TFormValue::vaFloat) return std::nullopt;
  return V.Float;
}

std::optional<std::u16string> ToString(const TFormValue& V) {
  if (V.Kind != TFormValue::vaString) return std::nullopt;
  return V.Text;
}

std::optional<bool> ToBoolean(const TFormValue& V) {
  if (V.Kind != TFormValue::vaIdent) return std::nullopt;
  if (SameText(V.Text, u"True")) return true;
  if (SameText(V.Text, u"False")) return false;
  return std::nullopt;
}

std::optional<int> ToEnum(const TFormValue& V, const std::vector<std::u16string>& Names) {
  if (V.Kind != TFormValue::vaIdent) return std::nullopt;
  for (size_t I = 0; I < Names.size(); ++I)
    if (SameText(Names[I], V.Text)) return static_cast<int>(I);
  return std::nullopt;
}

// With names akLeft, akTop, akRight, akBottom, the set [akLeft, akBottom] gives bits 0 and 3,
// which is 9. One unknown member refuses the whole set.
std::optional<uint32_t> ToSet(const TFormValue& V, const std::vector<std::u16string>& Names) {
  if (V.Kind != TFormValue::vaSet) return std::nullopt;
  uint32_t Bits = 0;
  for (const std::u16string& Member : V.Items) {
    auto Ordinal = ToEnum(TFormValue::OfIdent(Member), Names);
    if (!Ordinal) return std::nullopt;
    Bits |= 1u << *Ordinal;
  }
  return Bits;
}

// A number needs no map; a name is refused while the map has no IdentToInt.
std::optional<int64_t> ToColor(const TFormValue& V, const TIdentMap& Map) {
  if (V.Kind == TFormValue::vaInteger) return V.Integer;
  if (V.Kind != TFormValue::vaIdent || !Map.IdentToInt) return std::nullopt;
  return Map.IdentToInt(V.Text);
}

// An ordinal outside the name table has no identifier, so it comes out as a number.
TFormValue OfEnum(int Ordinal, const std::vector<std::u16string>& Names) {
  if (Ordinal < 0 || Ordinal >= static_cast<int>(Names.size())) return TFormValue::OfInteger(Ordinal);
  return TFormValue::OfIdent(Names[static_cast<size_t>(Ordinal)]);
}

TFormValue OfSet(uint32_t Bits, const std::vector<std::u16string>& Names) {
  std::vector<std::u16string> Members;
  // The limit of 32 keeps the shift within the mask's width. Bits without a name are left out.
  for (size_t I = 0; I < Names.size() && I < 32; ++I)
    if (Bits & (1u << I)) Members.push_back(Names[I]);
  return TFormValue::OfSet(std::move(Members));
}

TFormValue OfColor(int64_t Color, const TIdentMap& Map) {
  if (Map.IntToIdent)
    if (auto Name = Map.IntToIdent(Color)) return TFormValue::OfIdent(*Name);
  return TFormValue::OfInteger(Color);
}

}  // namespace typeinfo_detail
