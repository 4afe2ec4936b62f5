// Sections: the tokenizer; the parser (text to a tree of objects); the builder (tree to components).
#include "FormReader.h"

#include <charconv>

#include "Resources.h"
#include "SysUtils.h"
#include "TypeInfo.h"

namespace {

std::u16string Number(int Value) {
  std::string S = std::to_string(Value);
  return std::u16string(S.begin(), S.end());
}

// An error found at a line of the resource.
struct TFormError {
  int Line;
  std::u16string Message;
  bool ClassNotFound = false;
};

// Throws the internal error type, which knows only its line; ReadComponent catches it and puts the
// resource name in front.
[[noreturn]] void Fail(int Line, const std::u16string& Message) { throw TFormError{Line, Message}; }

// ---- Tokenizer

enum TTokenKind { tkEnd, tkIdent, tkInteger, tkFloat, tkString, tkSymbol };

struct TToken {
  // Next returns a token with this default kind once the text is used up, and does so again on
  // each further call.
  TTokenKind Kind = tkEnd;
  std::u16string Text;  // identifier, string contents, number digits or the symbol
  int Line = 1;
};

bool IsIdentStart(char16_t C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || C == u'_'; }
bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }
bool IsHexDigit(char16_t C) { return IsDigit(C) || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F'); }

class TTokenizer {
 public:
  // Keeps a reference, not a copy, so the text must outlive the tokenizer.
  explicit TTokenizer(const std::u16string& Text) : S(Text) {}

  TToken Next() {
    SkipSpace();
    TToken T;
    // Taken after the blanks are skipped, so it is the line the token starts on. A sign is a
    // symbol of its own: -12 comes out as the symbol '-' and the integer 12, which the parser
    // joins.
    T.Line = Line;
    if (P >= S.size()) return T;
    char16_t C = S[P];
    if (IsIdentStart(C)) {
      T.Kind = tkIdent;
      T.Text = Take([](char16_t D) { return IsIdentStart(D) || IsDigit(D); });
    } else if (IsDigit(C) || C == u'$') {
      ReadNumber(T);
    } else if (C == u'\'' || C == u'#') {
      T.Kind = tkString;
      T.Text = ReadString();
    } else {
      T.Kind = tkSymbol;
      T.Text = std::u16string(1, C);
      ++P;
    }
    return T;
  }

  // The bytes of a binary value, after its opening brace, up to and including the closing one.
  std::vector<uint8_t> ReadBinary() {
    std::vector<uint8_t> Bytes;
    for (SkipSpace(); P < S.size() && S[P] != u'}'; SkipSpace()) {
      // The two digits of a pair must touch: "42 4D" is two bytes, while "4 24D" fails at its
      // first pair.
      if (P + 1 >= S.size() || !IsHexDigit(S[P]) || !IsHexDigit(S[P + 1])) Fail(Line, u"binary data expected");
      Bytes.push_back(static_cast<uint8_t>(HexValue(S[P]) << 4 | HexValue(S[P + 1])));
      P += 2;
    }
    // The loop stops at the closing brace or at the end of the text; only the first may go on.
    if (P >= S.size()) Fail(Line, u"'}' expected");
    ++P;
    return Bytes;
  }

 private:
  // Valid only for characters IsHexDigit accepts. Setting bit 0x20 folds upper case to lower, so
  // 'D' becomes 'd' and gives 3 + 10 = 13.
  static unsigned HexValue(char16_t D) { return IsDigit(D) ? D - u'0' : (D | 0x20) - u'a' + 10; }
  void SkipSpace() {
    // Everything up to the space character separates tokens, tabs and carriage returns included.
    // Lines are counted only here, which is enough because no other token can contain a line
    // break.
    for (; P < S.size() && S[P] <= u' '; ++P)
      if (S[P] == u'\n') ++Line;
  }
  template <typename F>
  std::u16string Take(F Accept) {
    size_t Start = P;
    while (P < S.size() && Accept(S[P])) ++P;
    return S.substr(Start, P - Start);
  }
  // Collects the characters of a number without converting them; ParseNumber does that and rejects
  // incomplete ones such as "$" or "1e".
  void ReadNumber(TToken& T) {
    T.Kind = tkInteger;
    if (S[P] == u'$') {
      ++P;
      // Returns before the exponent check, because E is a digit here: $1E5 is one integer.
      T.Text = u"$" + Take(IsHexDigit);
      return;
    }
    T.Text = Take(IsDigit);
    if (P < S.size() && S[P] == u'.') {
      T.Kind = tkFloat;
      ++P;
      T.Text += u"." + Take(IsDigit);
    }
    if (P < S.size() && (S[P] == u'e' || S[P] == u'E')) {
      T.Kind = tkFloat;
      T.Text += S[P++];
      if (P < S.size() && (S[P] == u'+' || S[P] == u'-')) T.Text += S[P++];
      T.Text += Take(IsDigit);
    }
  }
  // Quoted parts and character codes, joined as long as they follow each other.
  std::u16string ReadString() {
    // Only parts that touch are joined: 'a'#13'b' is one token, but 'a' 'b' is two. String lists
    // rely on this to tell their items apart.
    std::u16string Result;
    while (P < S.size() && (S[P] == u'\'' || S[P] == u'#')) {
      if (S[P] == u'#')
        Result += ReadCharCode();
      else
        Result += ReadQuoted();
    }
    return Result;
  }
  std::u16string ReadQuoted() {
    std::u16string Result;
    for (++P;; ++P) {
      // A line break must be written as a character code, so an open quote is reported on its own
      // line instead of swallowing the lines after it.
      if (P >= S.size() || S[P] == u'\n') Fail(Line, u"unterminated string");
      if (S[P] == u'\'') {
        // A quote followed by another stands for one quote character: the position moves to the
        // second, which is then appended. In 'It''s' the pair gives It's, and the last quote, with
        // none after it, ends the part.
        if (P + 1 >= S.size() || S[P + 1] != u'\'') break;
        ++P;
      }
      Result += S[P];
    }
    ++P;
    return Result;
  }
  // Reads one UTF-16 unit after '#', in decimal or, after '$', in hexadecimal: #13 and #$0D both
  // give 13.
  char16_t ReadCharCode() {
    ++P;
    bool Hex = P < S.size() && S[P] == u'$';
    if (Hex) ++P;
    std::u16string Digits = Hex ? Take(IsHexDigit) : Take(IsDigit);
    unsigned long Code = 0;
    for (char16_t D : Digits) {
      Code = Code * (Hex ? 16 : 10) + HexValue(D);
      // Checked after every digit, so a long run of digits fails before Code can overflow.
      if (Code > 0xFFFF) Fail(Line, u"character code out of range");
    }
    if (Digits.empty()) Fail(Line, u"character code expected");
    return static_cast<char16_t>(Code);
  }

  const std::u16string& S;
  // Index of the next unread character. Next leaves it directly behind the token it returned,
  // which ReadBinary depends on.
  size_t P = 0;
  int Line = 1;
};

// ---- Parser

struct TPropertyNode {
  // The parts of a dotted name, at least one: Font.Name is held as Font and Name.
  std::vector<std::u16string> Path;
  TFormValue Value;
  int Line = 0;
};

struct TObjectNode {
  std::u16string Name;
  std::u16string ClassName;
  int Line = 0;
  // Kept apart from the children, so the builder sets all properties of an object before it
  // creates any child, even if the text mixes them.
  std::vector<TPropertyNode> Properties;
  std::vector<TObjectNode> Children;
};

std::u16string JoinPath(const std::vector<std::u16string>& Path) {
  std::u16string Result;
  for (const std::u16string& Part : Path) Result += (Result.empty() ? u"" : u".") + Part;
  return Result;
}

// A recursive descent parser with one token of lookahead. Current is the token not yet consumed,
// and each Parse method starts on the first token of its construct and leaves Current on the one
// after it.
class TParser {
 public:
  explicit TParser(const std::u16string& Text) : Tokens(Text) { Advance(); }

  TObjectNode ParseRoot() {
    TObjectNode Root = ParseObject();
    if (Current.Kind != tkEnd) Fail(Current.Line, u"end of text expected");
    return Root;
  }

 private:
  void Advance() { Current = Tokens.Next(); }
  // Word has to be given in the form IdentKey produces, hence the upper case constants.
  bool IsKeyword(const char16_t* Word) const { return Current.Kind == tkIdent && IdentKey(Current.Text) == Word; }
  bool IsSymbol(char16_t C) const { return Current.Kind == tkSymbol && Current.Text[0] == C; }
  void ExpectSymbol(char16_t C) {
    if (!IsSymbol(C)) Fail(Current.Line, u"'" + std::u16string(1, C) + u"' expected");
    Advance();
  }
  std::u16string ExpectIdent() {
    if (Current.Kind != tkIdent) Fail(Current.Line, u"identifier expected");
    std::u16string Result = Current.Text;
    Advance();
    return Result;
  }

  TObjectNode ParseObject() {
    TObjectNode Node;
    Node.Line = Current.Line;
    if (!IsKeyword(u"OBJECT")) Fail(Current.Line, u"object expected");
    Advance();
    Node.Name = ExpectIdent();
    ExpectSymbol(u':');
    Node.ClassName = ExpectIdent();
    // Text that ends too early cannot keep this loop running: the end token is no identifier, so
    // ParseProperty fails on it.
    while (!IsKeyword(u"END")) {
      if (IsKeyword(u"OBJECT"))
        Node.Children.push_back(ParseObject());
      else
        Node.Properties.push_back(ParseProperty());
    }
    Advance();
    return Node;
  }

  TPropertyNode ParseProperty() {
    TPropertyNode Node;
    Node.Line = Current.Line;
    Node.Path.push_back(ExpectIdent());
    while (IsSymbol(u'.')) {
      Advance();
      Node.Path.push_back(ExpectIdent());
    }
    ExpectSymbol(u'=');
    Node.Value = ParseValue();
    return Node;
  }

  // Chooses by the first token alone. Identifiers are passed on uninterpreted, since whether one
  // is an enumeration member, a component or a method depends on the property, which only the
  // builder knows.
  TFormValue ParseValue() {
    if (IsSymbol(u'-') || IsSymbol(u'+')) return ParseSignedNumber();
    if (Current.Kind == tkInteger || Current.Kind == tkFloat) return ParseNumber(false);
    if (Current.Kind == tkString) return TFormValue::OfString(TakeText());
    if (Current.Kind == tkIdent) return TFormValue::OfIdent(TakeText());
    if (IsSymbol(u'[')) return TFormValue::OfSet(ParseSet());
    if (IsSymbol(u'(')) return TFormValue::OfList(ParseList());
    if (IsSymbol(u'{')) return ParseBinary();
    Fail(Current.Line, u"property value expected");
  }
  std::u16string TakeText() {
    std::u16string Text = Current.Text;
    Advance();
    return Text;
  }
  TFormValue ParseBinary() {
    // Current is still the opening brace, so the tokenizer stands right behind it and can read raw
    // digits. Calling Advance first would take some of them as a number or an identifier.
    TFormValue Value = TFormValue::OfBinary(Tokens.ReadBinary());
    Advance();
    return Value;
  }
  TFormValue ParseSignedNumber() {
    bool Negative = IsSymbol(u'-');
    Advance();
    if (Current.Kind != tkInteger && Current.Kind != tkFloat) Fail(Current.Line, u"number expected");
    return ParseNumber(Negative);
  }
  TFormValue ParseNumber(bool Negative) {
    std::string Digits(Current.Text.begin(), Current.Text.end());
    // The sign is converted together with the digits, so the lowest integer, which has no positive
    // counterpart, can be read too.
    if (Negative) Digits.insert(Digits.begin(), '-');
    bool Hex = Current.Text[0] == u'$';
    // Drops the '$', which from_chars does not know, from behind the sign if there is one: "-$0C"
    // becomes "-0C" and, in base 16, gives -12.
    if (Hex) Digits.erase(Digits.begin() + (Negative ? 1 : 0));
    const char* Last = Digits.data() + Digits.size();
    TFormValue Value = Current.Kind == tkFloat ? TFormValue::OfFloat(0) : TFormValue::OfInteger(0);
    auto Result = Current.Kind == tkFloat ? std::from_chars(Digits.data(), Last, Value.Float)
                                          : std::from_chars(Digits.data(), Last, Value.Integer, Hex ? 16 : 10);
    // The error code covers missing digits and values out of range; the pointer check covers
    // leftovers, as in "1e", where conversion stops before the e.
    if (Result.ec != std::errc() || Result.ptr != Last) Fail(Current.Line, u"invalid number");
    Advance();
    return Value;
  }
  std::vector<std::u16string> ParseSet() {
    std::vector<std::u16string> Members;
    Advance();
    while (!IsSymbol(u']')) {
      // A comma is required before each member but the first. [] is an empty set, and [akLeft,]
      // fails because a member must follow the comma.
      if (!Members.empty()) ExpectSymbol(u',');
      Members.push_back(ExpectIdent());
    }
    Advance();
    return Members;
  }
  std::vector<std::u16string> ParseList() {
    std::vector<std::u16string> Items;
    Advance();
    while (!IsSymbol(u')')) {
      // Items stand side by side without commas, so anything but a string or the closing
      // parenthesis is an error, the end of the text included.
      if (Current.Kind != tkString) Fail(Current.Line, u"string expected");
      Items.push_back(TakeText());
    }
    Advance();
    return Items;
  }

  TTokenizer Tokens;
  TToken Current;
};

// ---- Builder

struct TFixup {
  // The object that holds the property itself, which for a dotted name is the nested object and
  // not the component.
  TPersistent* Instance;
  const TPropInfo* Property;
  std::u16string PropertyName;  // as written, for messages
  std::u16string Target;
  int Line;
};

// Turns the tree into components in one walk and puts off references and events until every
// component exists. The root belongs to the caller; the builder frees only what it created, and
// only on failure.
class TBuilder {
 public:
  explicit TBuilder(TComponent* ARoot) : Root(ARoot), RootInfo(ClassInfoOf(ARoot)) {}

  void Build(const TObjectNode& Node) {
    try {
      BuildRoot(Node);
      ResolveFixups();
    } catch (...) {
      // Runs for every kind of exception, not just form errors, and then passes the same one on.
      Abandon();
      throw;
    }
    // A loop of its own, so that no component is still marked csReading when the first Loaded runs
    // and looks at the others.
    for (TComponent* C : Loading) C->ExcludeState(csReading);
    for (TComponent* C : Loading) C->Loaded();
  }

 private:
  void BuildRoot(const TObjectNode& Node) {
    // Also covers a root whose class is not registered. Later steps use RootInfo without a check,
    // so this must come first.
    if (!RootInfo || IdentKey(RootInfo->Name) != IdentKey(Node.ClassName))
      Fail(Node.Line, u"the root is not of class " + Node.ClassName);
    StartLoading(Root);
    Guard(Node.Line, [&] { Root->SetName(Node.Name); });
    ReadBody(Node, Root);
  }

  void ReadBody(const TObjectNode& Node, TComponent* Instance) {
    for (const TPropertyNode& P : Node.Properties) ReadProperty(Instance, P);
    for (const TObjectNode& Child : Node.Children) ReadChild(Child, Instance);
  }

  void ReadChild(const TObjectNode& Node, TComponent* Parent) {
    const TClassInfo* Info = GetClass(Node.ClassName);
    // Thrown directly instead of through Fail, to set the flag that makes ReadComponent raise
    // EClassNotFound.
    if (!Info) throw TFormError{Node.Line, u"class " + Node.ClassName + u" not found", true};
    if (!Info->Create) Fail(Node.Line, u"class " + Node.ClassName + u" is not a component");
    TComponent* Child = Info->Create(Root);
    // Recorded before anything else can fail, so that Abandon finds the component whichever later
    // step goes wrong.
    Created.push_back(Child);
    StartLoading(Child);
    Guard(Node.Line, [&] { Child->SetName(Node.Name); });
    // A published field is optional: without one of this name the component is simply not assigned
    // anywhere. A field that exists must accept the component's class.
    if (const TPublishedField* Field = RootInfo->FindField(Node.Name))
      if (!Field->Assign(Root, Child)) Fail(Node.Line, u"field " + Node.Name + u" is not of class " + Node.ClassName);
    if (TSetParentComponentHook Hook = ParentComponentHook()) Guard(Node.Line, [&] { Hook(Child, Parent); });
    // Components nested deeper get this child as their parent, yet are still created with the root
    // as owner.
    ReadBody(Node, Child);
  }

  // Has to run before the name and properties are set, so that setters can see the component is
  // loading. The order of calls here is the order in which Loaded is called later.
  void StartLoading(TComponent* C) {
    C->IncludeState(csLoading);
    C->IncludeState(csReading);
    Loading.push_back(C);
  }

  // Runs Action, turning the class library's errors into errors at Line.
  template <typename F>
  void Guard(int Line, F Action, const std::u16string& Prefix = {}) {
    try {
      Action();
    } catch (const Exception& E) {
      Fail(Line, Prefix + E.Message);
    }
  }

  // Follows the dotted name from object to object. For Font.Name the first step finds Font, of
  // kind pkClass, and moves Instance to the font object; the second finds Name there and ends the
  // loop, and ReadValue sets it.
  void ReadProperty(TPersistent* Instance, const TPropertyNode& Node) {
    auto Missing = [&] { Fail(Node.Line, u"property " + JoinPath(Node.Path) + u" does not exist"); };
    const TPropInfo* Info = nullptr;
    for (size_t I = 0; I < Node.Path.size(); ++I) {
      const TClassInfo* Class = ClassInfoOf(Instance);
      Info = Class ? Class->FindProperty(Node.Path[I]) : nullptr;
      if (!Info) Missing();
      bool Last = I + 1 == Node.Path.size();
      // Strings is not looked up as a property: it is recognised only as the last part, directly
      // after a property of kind pkStrings, as in Items.Strings.
      if (Info->Kind == pkStrings && I + 2 == Node.Path.size() && IdentKey(Node.Path[I + 1]) == u"STRINGS") {
        ReadStrings(Instance, Info, Node);
        return;
      }
      if (Last) break;
      if (Info->Kind != pkClass) Missing();
      Instance = Info->GetObject(Instance);
      // A nested object that is not there is reported like an unknown property, with the whole
      // dotted name.
      if (!Instance) Missing();
    }
    ReadValue(Instance, Info, Node);
  }

  void ReadValue(TPersistent* Instance, const TPropInfo* Info, const TPropertyNode& Node) {
    const std::u16string Name = JoinPath(Node.Path);
    auto Invalid = [&] { Fail(Node.Line, u"invalid value for property " + Name); };
    if (Info->Kind == pkComponent || Info->Kind == pkEvent) {
      if (Node.Value.Kind != TFormValue::vaIdent) Invalid();
      // The target may be written further down in the text, so only its name is noted here;
      // ResolveFixups looks it up.
      Fixups.push_back({Instance, Info, Name, Node.Value.Text, Node.Line});
      return;
    }
    if (!Info->Set) Invalid();
    bool Accepted = false;
    Guard(Node.Line, [&] { Accepted = Info->Set(Instance, Node.Value); }, u"property " + Name + u": ");
    // Set reports a value it does not accept by returning false; an Exception it raises keeps its
    // own message, with the property name in front.
    if (!Accepted) Invalid();
  }

  void ReadStrings(TPersistent* Instance, const TPropInfo* Info, const TPropertyNode& Node) {
    const std::u16string Name = JoinPath(Node.Path);
    auto* Strings = dynamic_cast<TStrings*>(Info->GetObject(Instance));
    if (!Strings || Node.Value.Kind != TFormValue::vaList) Fail(Node.Line, u"invalid value for property " + Name);
    Guard(Node.Line, [&] {
      Strings->BeginUpdate();
      // The list in the text replaces what the object already holds instead of adding to it.
      Strings->Clear();
      for (const std::u16string& Item : Node.Value.Items) Strings->Add(Item);
      Strings->EndUpdate();
    }, u"property " + Name + u": ");
  }

  // ---- Fixups: every target is found before any is set, so a dangling one sets nothing.
  struct TResolved {
    TComponent* Component = nullptr;
    TMethod Method;
  };

  void ResolveFixups() {
    // Filled in the order of Fixups, so that Targets[I] belongs to Fixups[I].
    std::vector<TResolved> Targets;
    for (const TFixup& F : Fixups)
      Targets.push_back(F.Property->Kind == pkEvent ? TResolved{nullptr, FindMethod(F)} : TResolved{FindTarget(F), {}});
    for (size_t I = 0; I < Fixups.size(); ++I) {
      const TFixup& F = Fixups[I];
      Guard(F.Line, [&] {
        if (F.Property->Kind == pkEvent)
          F.Property->SetMethod(F.Instance, Targets[I].Method);
        else
          F.Property->SetComponent(F.Instance, Targets[I].Component);
      }, u"property " + F.PropertyName + u": ");
    }
  }

  TComponent* FindTarget(const TFixup& F) const {
    if (IdentKey(F.Target) == u"NIL") return nullptr;
    // The root is compared separately because the search covers the components it owns. As every
    // child is owned by the root, one search reaches all levels of nesting.
    TComponent* Target = IdentKey(F.Target) == IdentKey(Root->Name()) ? Root : Root->FindComponent(F.Target);
    if (!Target) Fail(F.Line, u"property " + F.PropertyName + u": component " + F.Target + u" does not exist");
    return Target;
  }

  TMethod FindMethod(const TFixup& F) const {
    if (IdentKey(F.Target) == u"NIL") return {};
    const TPublishedMethod* M = RootInfo->FindMethod(F.Target);
    void* Data = M ? M->DataOf(Root) : nullptr;
    if (!Data) Fail(F.Line, u"property " + F.PropertyName + u": method " + F.Target + u" does not exist");
    // TEvent calls the code through a cast that checks nothing, so a method with other parameters
    // must be refused here.
    if (M->Signature != F.Property->Signature)
      Fail(F.Line, u"property " + F.PropertyName + u": method " + F.Target + u" has the wrong parameters");
    return TMethod{M->Code, Data};
  }

  // Frees what this read created, children first, and clears the root's fields of them.
  void Abandon() {
    for (auto It = Created.rbegin(); It != Created.rend(); ++It) {
      // The name is needed to find the field, so the field is cleared before the component is
      // deleted.
      if (const TPublishedField* Field = RootInfo->FindField((*It)->Name())) Field->Assign(Root, nullptr);
      delete *It;
    }
    // The root stays alive but leaves the loading state without a call to Loaded.
    Root->ExcludeState(csReading);
    Root->ExcludeState(csLoading);
  }

  TComponent* Root;
  const TClassInfo* RootInfo;
  std::vector<TComponent*> Created;
  std::vector<TComponent*> Loading;
  std::vector<TFixup> Fixups;
};

}  // namespace

void ReadComponent(const std::u16string& Text, TComponent* Root, const std::u16string& ResourceName) {
  try {
    // The whole text is parsed before Build starts, so a syntax error leaves the root untouched.
    TBuilder(Root).Build(TParser(Text).ParseRoot());
  } catch (const TFormError& E) {
    std::u16string Message = ResourceName + u"(" + Number(E.Line) + u"): " + E.Message;
    if (E.ClassNotFound) throw EClassNotFound(Message);
    throw EFilerError(Message);
  }
}

void ReadComponentRes(const std::u16string& ResName, TComponent* Root) {
  const std::u16string* Text = FindResource(ResName);
  if (!Text) throw EFilerError(u"Resource " + ResName + u" not found");
  ReadComponent(*Text, Root, ResName);
}
