/*
 * Turns a live component tree into the text form that the form reader takes in. FormatValue and
 * the helpers above it produce single values, while TWriter walks from the root, writing for each
 * component its stored properties and then, indented, its children. The walk finds children by
 * scanning the components the root owns and asking each for its parent. All lines collect in one
 * string, returned at the end. An unregistered component class raises EFilerError, so no partial
 * text is returned.
 */
#include "FormWriter.h"

#include <algorithm>
#include <charconv>

#include "SysUtils.h"

namespace {

// Widens each char to one UTF-16 unit, which is right only for ASCII, such as the output of
// to_chars.
std::u16string Ascii(const char* First, const char* Last) { return std::u16string(First, Last); }

std::u16string FormatInteger(int64_t Value) {
  // The longest value, the lowest int64_t, takes 20 characters with its sign, so the conversion
  // cannot run out of room. to_chars writes no terminator; Result.ptr marks the end.
  char Buffer[24];
  auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  return Ascii(Buffer, Result.ptr);
}

// The shortest text that reads back as the same double, always with a point or an exponent.
std::u16string FormatFloat(double Value) {
  char Buffer[40];
  auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  std::u16string Text = Ascii(Buffer, Result.ptr);
  // The shortest text for 3 is "3", which the reader would take for an integer, so it becomes
  // "3.0". A text such as "1e+20" already reads as a float.
  if (Text.find_first_of(u".e") == std::u16string::npos) Text += u".0";
  return Text;
}

// Printable characters in quotes, the others as character codes.
std::u16string FormatString(const std::u16string& Value) {
  // The loop below would write nothing at all for an empty string, and the reader needs a value
  // after the equals sign.
  if (Value.empty()) return u"''";
  std::u16string Result;
  bool Quoted = false;
  for (char16_t C : Value) {
    bool Printable = C >= u' ' && C != 0x7F;
    // One quote at each change between the two kinds either opens or closes a quoted part. For
    // It's, a carriage return and ok, the result is 'It''s'#13'ok', without blanks between the
    // parts, which would split the string when read.
    if (Printable != Quoted) Result += u'\'';
    Quoted = Printable;
    if (!Printable)
      Result += u"#" + FormatInteger(C);
    else
      Result += C == u'\'' ? std::u16string(u"''") : std::u16string(1, C);
  }
  if (Quoted) Result += u'\'';
  return Result;
}

std::u16string FormatHex(const uint8_t* First, const uint8_t* Last) {
  static constexpr char16_t Digits[] = u"0123456789ABCDEF";
  std::u16string Result;
  for (; First != Last; ++First) {
    // High digit first, as the reader expects: 0x4D gives "4D".
    Result += Digits[*First >> 4];
    Result += Digits[*First & 15];
  }
  return Result;
}

std::u16string Join(const std::vector<std::u16string>& Items, const std::u16string& Separator, bool AsStrings) {
  std::u16string Result;
  for (size_t I = 0; I < Items.size(); ++I)
    Result += (I ? Separator : u"") + (AsStrings ? FormatString(Items[I]) : Items[I]);
  return Result;
}

// Marks a component csWriting while it is written, whatever happens.
class TWritingState {
 public:
  explicit TWritingState(TComponent* AComponent) : Component(AComponent) { Component->IncludeState(csWriting); }
  ~TWritingState() { Component->ExcludeState(csWriting); }
  // A copy would clear csWriting when destroyed, while the component is still being written.
  TWritingState(const TWritingState&) = delete;
  TWritingState& operator=(const TWritingState&) = delete;

 private:
  TComponent* Component;
};

class TWriter {
 public:
  // InfoOf raises an error for an unregistered root, so RootInfo is never null afterwards.
  explicit TWriter(TComponent* ARoot) : Root(ARoot), RootInfo(InfoOf(ARoot)) {}

  std::u16string Write() {
    WriteObject(Root, 0);
    return Out;
  }

 private:
  static const TClassInfo* InfoOf(const TComponent* C) {
    const TClassInfo* Info = ClassInfoOf(C);
    if (!Info) throw EFilerError(u"The class of " + C->Name() + u" is not registered");
    return Info;
  }

  void Line(int Indent, const std::u16string& Text) {
    Out += std::u16string(static_cast<size_t>(Indent) * 2, u' ') + Text + u"\n";
  }

  void WriteObject(TComponent* C, int Indent) {
    TWritingState Writing(C);
    Line(Indent, u"object " + C->Name() + u": " + InfoOf(C)->Name);
    WriteProperties(C, u"", Indent + 1);
    // The root owns the components of every level, so each object scans the whole list for its own
    // children. Siblings therefore appear in the order of the root's list.
    for (int I = 0; I < Root->ComponentCount(); ++I)
      if (IsChildOf(Root->Components(I), C)) WriteObject(Root->Components(I), Indent + 1);
    Line(Indent, u"end");
  }

  bool IsChildOf(const TComponent* Child, const TComponent* Parent) const {
    const TComponent* Of = Child->GetParentComponent();
    // A component that names no parent is written directly under the root, so it is not lost from
    // the text.
    return Of == Parent || (Parent == Root && !Of);
  }

  void WriteProperties(const TPersistent* Instance, const std::u16string& Prefix, int Indent) {
    const TClassInfo* Info = ClassInfoOf(Instance);
    // Reached only for nested objects, as WriteObject has already checked the component's own
    // class; one of an unregistered class adds no lines.
    if (!Info) return;
    for (const TPropInfo* P : Info->AllProperties())
      if (P->IsStored(Instance)) WriteProperty(Instance, *P, Prefix + P->Name, Indent);
  }

  void WriteProperty(const TPersistent* Instance, const TPropInfo& P, const std::u16string& Name, int Indent) {
    switch (P.Kind) {
      case pkComponent:
        // An empty reference gets no line, so reading the text leaves that property as it is.
        if (const TComponent* Target = P.GetComponent(Instance)) Line(Indent, Name + u" = " + Target->Name());
        break;
      case pkEvent:
        if (const TPublishedMethod* M = MethodOf(P.GetMethod(Instance))) Line(Indent, Name + u" = " + M->Name);
        break;
      case pkStrings:
        // An empty or absent list is left out altogether.
        if (auto* Strings = dynamic_cast<const TStrings*>(P.GetObject(Instance)); Strings && Strings->Count())
          Line(Indent, Name + u".Strings = (" + Join(Items(Strings), u" ", true) + u")");
        break;
      case pkClass:
        // A nested object has no line of its own: its properties follow at the same indent under
        // the longer name, such as Font.Name.
        if (const TPersistent* Nested = P.GetObject(Instance)) WriteProperties(Nested, Name + u".", Indent);
        break;
      case pkBinary:
        WriteBinary(P.Get(Instance).Bytes, Name, Indent);
        break;
      default:
        // A property without a default test is written whatever its value.
        if (!P.IsDefault || !P.IsDefault(Instance)) Line(Indent, Name + u" = " + FormatValue(P.Get(Instance)));
    }
  }

  void WriteBinary(const std::vector<uint8_t>& Bytes, const std::u16string& Name, int Indent) {
    constexpr size_t BytesPerLine = 32;
    Line(Indent, Name + u" = {");
    for (size_t Start = 0; Start < Bytes.size(); Start += BytesPerLine) {
      const size_t End = std::min(Bytes.size(), Start + BytesPerLine);
      // The closing brace goes behind the last digits: 70 bytes make lines of 32, 32 and 6 bytes,
      // the third ending in "}".
      Line(Indent + 1, FormatHex(Bytes.data() + Start, Bytes.data() + End) + (End == Bytes.size() ? u"}" : u""));
    }
    if (Bytes.empty()) Line(Indent + 1, u"}");
  }

  const TPublishedMethod* MethodOf(const TMethod& Method) const {
    if (!Method.Code) return nullptr;
    const TPublishedMethod* M = RootInfo->FindMethodByCode(Method.Code);
    // The same code bound to another object, say a second instance of the form, does not count:
    // the text holds only a method name, which the reader would bind to the root being read.
    return M && M->DataOf(Root) == Method.Data ? M : nullptr;
  }

  static std::vector<std::u16string> Items(const TStrings* Strings) {
    std::vector<std::u16string> Result;
    for (int I = 0; I < Strings->Count(); ++I) Result.push_back(Strings->Get(I));
    return Result;
  }

  TComponent* Root;
  const TClassInfo* RootInfo;
  std::u16string Out;
};

}  // namespace

std::u16string FormatValue(const TFormValue& Value) {
  switch (Value.Kind) {
    case TFormValue::vaInteger: return FormatInteger(Value.Integer);
    case TFormValue::vaFloat: return FormatFloat(Value.Float);
    case TFormValue::vaString: return FormatString(Value.Text);
    case TFormValue::vaIdent: return Value.Text;
    // Set members are bare identifiers with commas between them, while list items are quoted and
    // separated by blanks only; the parser accepts no other form of either.
    case TFormValue::vaSet: return u"[" + Join(Value.Items, u", ", false) + u"]";
    case TFormValue::vaList: return u"(" + Join(Value.Items, u" ", true) + u")";
    case TFormValue::vaBinary:
      return u"{" + FormatHex(Value.Bytes.data(), Value.Bytes.data() + Value.Bytes.size()) + u"}";
  }
  return {};
}

std::u16string WriteComponent(TComponent* Root) { return TWriter(Root).Write(); }
