/*
 * Implements lists of strings with attached objects. TStrings builds searching, text and delimited
 * forms, name=value editing and streaming on virtual operations such as Get, Put, InsertObject and
 * Delete; TStringList supplies these over a vector and adds sorting, duplicate rules and object
 * ownership. BeginUpdate and EndUpdate nest by a counter, so a change of many entries is reported
 * once, by the outermost pair. A sorted list is searched by halving, so Put, InsertObject and
 * Move, which could break its order, raise there.
 */
#include "StringLists.h"

#include <algorithm>
#include <numeric>

#include "Streams.h"
#include "SysUtils.h"
#include "Unicode.h"

// Sections: comparison helpers; TStrings operations; text forms; name=value entries; updates and streams;
// TStringList.

namespace {

// Folds lower case to upper by fixed distances within ASCII, Latin-1, Greek and Cyrillic: 0x430
// becomes 0x410, and 0x451 becomes 0x401. 0xF7 (the division sign) and 0x3C2 (final sigma) sit
// inside the ranges but have no capital at that distance. Other characters come back unchanged.
char16_t FoldCase(char16_t C) {
  const bool Lower = (C >= u'a' && C <= u'z') || (C >= 0xE0 && C <= 0xFE && C != 0xF7) ||
                     (C >= 0x3B1 && C <= 0x3C9 && C != 0x3C2) || (C >= 0x430 && C <= 0x44F);
  if (Lower) return static_cast<char16_t>(C - 0x20);
  if (C >= 0x450 && C <= 0x45F) return static_cast<char16_t>(C - 0x50);
  return C;
}

// Orders by UTF-16 code units, not by language rules; when one string begins the other, the
// shorter comes first, so "ab" precedes "abc".
int Compare(const std::u16string& S1, const std::u16string& S2, bool CaseSensitive) {
  const size_t N = std::min(S1.size(), S2.size());
  for (size_t I = 0; I < N; ++I) {
    const char16_t A = CaseSensitive ? S1[I] : FoldCase(S1[I]);
    const char16_t B = CaseSensitive ? S2[I] : FoldCase(S2[I]);
    if (A != B) return A < B ? -1 : 1;
  }
  return S1.size() < S2.size() ? -1 : S1.size() > S2.size() ? 1 : 0;
}

bool IsBlank(char16_t C) { return C >= 1 && C <= u' '; }

// Must order entries just as TStringList::CompareStrings does, because Find searches the result of
// this sort.
int StringListCompareStrings(TStringList* List, int Index1, int Index2) {
  return Compare(List->Get(Index1), List->Get(Index2), List->CaseSensitive());
}

// Keeps a list in an update while a change of many entries runs, and ends it even when the change raises.
class TUpdating {
 public:
  explicit TUpdating(TStrings& List) : List(List) { List.BeginUpdate(); }
  // EndUpdate can run an OnChange handler that raises; without noexcept(false) that exception
  // would end the program.
  ~TUpdating() noexcept(false) { List.EndUpdate(); }
  TUpdating(const TUpdating&) = delete;
  TUpdating& operator=(const TUpdating&) = delete;

 private:
  TStrings& List;
};

}  // namespace

// ---- TStrings operations

int TStrings::AddObject(const std::u16string& S, TObject* Object) {
  const int Index = Count();
  InsertObject(Index, S, Object);
  return Index;
}

void TStrings::AddStrings(const TStrings* Strings) {
  TUpdating Updating(*this);
  for (int I = 0; I < Strings->Count(); ++I) AddObject(Strings->Get(I), Strings->GetObject(I));
}

void TStrings::Exchange(int Index1, int Index2) {
  // Everything is read before the first write, so an index that Get rejects raises while the list
  // is still unchanged.
  const std::u16string S1 = Get(Index1), S2 = Get(Index2);
  TObject* const O1 = GetObject(Index1);
  TObject* const O2 = GetObject(Index2);
  TUpdating Updating(*this);
  Put(Index1, S2);
  PutObject(Index1, O2);
  Put(Index2, S1);
  PutObject(Index2, O1);
}

// NewIndex is the entry's place after the move: in A B C D, moving 0 to 2 gives B C A D. Both
// indices are checked before the entry is taken out, so a bad one cannot lose it.
void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(NewIndex);
  const std::u16string S = Get(CurIndex);
  TObject* const Object = GetObject(CurIndex);
  TUpdating Updating(*this);
  PutObject(CurIndex, nullptr);  // detached, so a list that owns its objects does not free it
  Delete(CurIndex);
  InsertObject(NewIndex, S, Object);
}

int TStrings::IndexOf(const std::u16string& S) const {
  for (int I = 0; I < Count(); ++I)
    if (CompareStrings(Get(I), S) == 0) return I;
  return -1;
}

int TStrings::IndexOfObject(const TObject* Object) const {
  for (int I = 0; I < Count(); ++I)
    if (GetObject(I) == Object) return I;
  return -1;
}

// Compares the strings exactly, whatever the list's case setting, and ignores the objects.
bool TStrings::Equals(const TStrings* Strings) const {
  if (Strings->Count() != Count()) return false;
  for (int I = 0; I < Count(); ++I)
    if (Get(I) != Strings->Get(I)) return false;
  return true;
}

void TStrings::Assign(const TPersistent* Source) {
  const auto* Other = dynamic_cast<const TStrings*>(Source);
  if (!Other) return TPersistent::Assign(Source);
  TUpdating Updating(*this);
  Clear();
  Delimiter = Other->Delimiter;
  QuoteChar = Other->QuoteChar;
  NameValueSeparator = Other->NameValueSeparator;
  AddStrings(Other);
}

// AllowEnd admits Count itself, for inserting at the end: with 3 entries, 0..3 instead of 0..2.
void TStrings::CheckIndex(int Index, bool AllowEnd) const {
  if (Index < 0 || Index > Count() - (AllowEnd ? 0 : 1))
    throw EStringListError(u"List index out of bounds (" + sys::Utf8ToUtf16(std::to_string(Index)) + u")");
}

int TStrings::CompareStrings(const std::u16string& S1, const std::u16string& S2) const {
  return Compare(S1, S2, false);
}

void TStrings::SetUpdateState(bool) {}

const char16_t* TStrings::ClassName() const { return u"TStrings"; }

// ---- Text forms

std::u16string TStrings::GetText() const {
  std::u16string Text;
  // The last entry gets a line break too, so SetText can restore an empty last entry.
  for (int I = 0; I < Count(); ++I) Text += Get(I) + sLineBreak;
  return Text;
}

// Ends a line at CR, LF or the pair CR LF. A break at the very end adds no entry: "a\n" gives one
// entry, "a\n\nb" gives three with an empty one in the middle.
void TStrings::SetText(const std::u16string& Text) {
  TUpdating Updating(*this);
  Clear();
  for (size_t Start = 0; Start < Text.size();) {
    const size_t End = std::min(Text.find_first_of(u"\r\n", Start), Text.size());
    Add(Text.substr(Start, End - Start));
    // Without a break End is the text's size; the comparison then sees an empty piece, and the
    // step of 1 ends the loop.
    Start = End + (Text.compare(End, 2, u"\r\n") == 0 ? 2 : 1);
  }
}

std::u16string TStrings::GetDelimitedText() const { return JoinDelimited(Delimiter, QuoteChar); }

void TStrings::SetDelimitedText(const std::u16string& Text) { SplitDelimited(Text, Delimiter, QuoteChar); }

std::u16string TStrings::GetCommaText() const { return JoinDelimited(u',', u'"'); }

void TStrings::SetCommaText(const std::u16string& Text) { SplitDelimited(Text, u',', u'"'); }

std::u16string TStrings::JoinDelimited(char16_t Delim, char16_t Quote) const {
  // A single empty entry would join to an empty text, which reads back as no entries, so it is
  // written as a pair of quotes.
  if (Count() == 1 && Get(0).empty()) return std::u16string(2, Quote);
  std::u16string Text;
  for (int I = 0; I < Count(); ++I) {
    const std::u16string S = Get(I);
    // Blanks need quotes because SplitDelimited ends an unquoted part at them. With comma and
    // double quote, the entries a, b c and d"e become a,"b c","d""e".
    const bool NeedsQuotes =
        std::any_of(S.begin(), S.end(), [&](char16_t C) { return IsBlank(C) || C == Delim || C == Quote; });
    if (I > 0) Text += Delim;
    if (!NeedsQuotes) {
      Text += S;
      continue;
    }
    Text += Quote;
    for (char16_t C : S) Text.append(C == Quote ? 2 : 1, C);
    Text += Quote;
  }
  return Text;
}

namespace {

// Reads a quoted part starting at Text[Pos], a doubled quote standing for one; an unclosed one runs to the end.
std::u16string ExtractQuoted(const std::u16string& Text, size_t& Pos, char16_t Quote) {
  std::u16string S;
  // For "a""b",c with Pos at the first quote, the result is a"b and Pos ends on the comma.
  for (++Pos; Pos < Text.size(); ++Pos) {
    if (Text[Pos] != Quote)
      S += Text[Pos];
    else if (Pos + 1 < Text.size() && Text[Pos + 1] == Quote)
      S += Text[++Pos];
    else
      break;
  }
  ++Pos;  // past the closing quote, or harmlessly past the end
  return S;
}

void SkipBlanks(const std::u16string& Text, size_t& Pos) {
  while (Pos < Text.size() && IsBlank(Text[Pos])) ++Pos;
}

}  // namespace

// Blanks part unquoted entries as the delimiter does: a b,c gives three entries. Two delimiters in
// a row give an empty entry between them.
void TStrings::SplitDelimited(const std::u16string& Text, char16_t Delim, char16_t Quote) {
  TUpdating Updating(*this);
  Clear();
  size_t Pos = 0;
  SkipBlanks(Text, Pos);
  while (Pos < Text.size()) {
    if (Text[Pos] == Quote) {
      Add(ExtractQuoted(Text, Pos, Quote));
    } else {
      const size_t Start = Pos;
      while (Pos < Text.size() && Text[Pos] > u' ' && Text[Pos] != Delim) ++Pos;
      Add(Text.substr(Start, Pos - Start));
    }
    SkipBlanks(Text, Pos);
    if (Pos < Text.size() && Text[Pos] == Delim) {
      // A delimiter that ends the text announces one more, empty entry; the loop would stop before
      // adding it.
      if (Pos + 1 == Text.size()) Add(u"");
      ++Pos;
      SkipBlanks(Text, Pos);
    }
  }
}

// ---- Name=value entries

std::u16string TStrings::Names(int Index) const {
  const std::u16string S = Get(Index);
  // The first separator splits the entry: with '=', a=b=c has the name a and the value b=c.
  const size_t At = S.find(NameValueSeparator);
  return At == std::u16string::npos ? std::u16string() : S.substr(0, At);
}

int TStrings::IndexOfName(const std::u16string& Name) const {
  for (int I = 0; I < Count(); ++I) {
    const std::u16string S = Get(I);
    const size_t At = S.find(NameValueSeparator);
    // Entries without a separator are passed over, so they do not match even an empty Name.
    if (At != std::u16string::npos && CompareStrings(S.substr(0, At), Name) == 0) return I;
  }
  return -1;
}

std::u16string TStrings::Values(const std::u16string& Name) const {
  const int Index = IndexOfName(Name);
  return Index < 0 ? std::u16string() : ValueFromIndex(Index);
}

// An empty Value deletes the entry, and Values gives an empty string for a missing name as well.
// An existing entry is rewritten with Name as passed, which may change its letter case.
void TStrings::SetValue(const std::u16string& Name, const std::u16string& Value) {
  const int Index = IndexOfName(Name);
  if (Value.empty()) {
    if (Index >= 0) Delete(Index);
  } else if (Index < 0) {
    Add(Name + NameValueSeparator + Value);
  } else {
    Put(Index, Name + NameValueSeparator + Value);
  }
}

std::u16string TStrings::ValueFromIndex(int Index) const {
  const std::u16string S = Get(Index);
  const size_t At = S.find(NameValueSeparator);
  return At == std::u16string::npos ? std::u16string() : S.substr(At + 1);
}

void TStrings::SetValueFromIndex(int Index, const std::u16string& Value) {
  const std::u16string Name = Names(Index);
  // Deleting moves the later entries down by one, which matters to a caller looping over indices.
  if (Value.empty())
    Delete(Index);
  else
    Put(Index, Name + NameValueSeparator + Value);
}

// ---- Updates and streams

void TStrings::BeginUpdate() {
  // The state is reported before the counter rises, and EndUpdate reports after it falls.
  // TStringList fires its events only at a count of 0, so either order reversed would silence
  // them.
  if (Updates == 0) SetUpdateState(true);
  ++Updates;
}

void TStrings::EndUpdate() {
  if (--Updates == 0) SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Reads from the current position to the end; a position past the end counts as nothing left.
  std::string Bytes(static_cast<size_t>(std::max<int64_t>(Stream->Size() - Stream->Position(), 0)), '\0');
  Bytes.resize(static_cast<size_t>(Stream->Read(Bytes.data(), static_cast<int32_t>(Bytes.size()))));
  // Drops a UTF-8 byte order mark, which would otherwise become part of the first entry.
  // SaveToStream adds none.
  if (Bytes.starts_with("\xEF\xBB\xBF")) Bytes.erase(0, 3);
  SetText(sys::Utf8ToUtf16(Bytes));
}

void TStrings::SaveToStream(TStream* Stream) const {
  const std::string Bytes = sys::Utf16ToUtf8(GetText());
  Stream->WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
}

// ---- TStringList

TStringList::~TStringList() {
  for (const TItem& Item : Items) FreeObject(Item.Object);
}

std::u16string TStringList::Get(int Index) const {
  CheckIndex(Index);
  return Items[static_cast<size_t>(Index)].String;
}

void TStringList::Put(int Index, const std::u16string& S) {
  CheckUnsorted();
  CheckIndex(Index);
  Changing();
  Items[static_cast<size_t>(Index)].String = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return Items[static_cast<size_t>(Index)].Object;
}

// The replaced object is not freed, even when the list owns its objects; Move and Exchange rely on
// this. Sorted lists allow the call, since objects play no part in the order.
void TStringList::PutObject(int Index, TObject* Object) {
  CheckIndex(Index);
  Changing();
  Items[static_cast<size_t>(Index)].Object = Object;
  Changed();
}

void TStringList::InsertObject(int Index, const std::u16string& S, TObject* Object) {
  CheckUnsorted();
  CheckIndex(Index, true);
  InsertItem(Index, S, Object);
}

// Checks neither the index nor sorting, so that AddObject can place an entry in a sorted list;
// callers must pass a valid place.
void TStringList::InsertItem(int Index, const std::u16string& S, TObject* Object) {
  Changing();
  Items.insert(Items.begin() + Index, TItem{S, Object});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  TObject* const Object = Items[static_cast<size_t>(Index)].Object;
  Items.erase(Items.begin() + Index);
  // Freed only once its entry is gone, so a destructor that looks at the list does not find the
  // dying object.
  FreeObject(Object);
  Changed();
}

void TStringList::Clear() {
  if (Items.empty()) return;
  Changing();
  std::vector<TItem> Old;
  // The entries are moved aside first, so the list is already empty while the objects are freed. A
  // list empty from the start fires no events.
  Old.swap(Items);
  for (const TItem& Item : Old) FreeObject(Item.Object);
  Changed();
}

// Duplicates matters only while sorted. With dupIgnore the existing entry's index comes back and
// Object is not stored, so it stays with the caller. An accepted duplicate goes in front of its
// equals.
int TStringList::AddObject(const std::u16string& S, TObject* Object) {
  if (!IsSorted) return TStrings::AddObject(S, Object);
  int Index = 0;
  if (Find(S, Index)) {
    if (Duplicates == dupIgnore) return Index;
    if (Duplicates == dupError) throw EStringListError(u"String list does not allow duplicates");
  }
  InsertItem(Index, S, Object);
  return Index;
}

void TStringList::Move(int CurIndex, int NewIndex) {
  // Checked up front, because the base version would delete the entry before InsertObject raised.
  CheckUnsorted();
  TStrings::Move(CurIndex, NewIndex);
}

int TStringList::IndexOf(const std::u16string& S) const {
  if (!IsSorted) return TStrings::IndexOf(S);
  int Index = 0;
  return Find(S, Index) ? Index : -1;
}

// Halves the range until Low is the first entry not below S, which is also where S would be
// inserted. In a b b c, looking for b tries 1, then 0, and ends with Index 1. The entries must
// already be in CompareStrings order.
bool TStringList::Find(const std::u16string& S, int& Index) const {
  int Low = 0, High = Count() - 1;
  bool Found = false;
  while (Low <= High) {
    const int Middle = Low + (High - Low) / 2;
    const int C = CompareStrings(Items[static_cast<size_t>(Middle)].String, S);
    if (C < 0) {
      Low = Middle + 1;
    } else {
      High = Middle - 1;
      Found = Found || C == 0;  // keep narrowing left to reach the first equal entry
    }
  }
  Index = Low;
  return Found;
}

void TStringList::Sort() { CustomSort(StringListCompareStrings); }

// Sorts index numbers rather than entries, because Compare looks entries up by index and they must
// stay put until the order is known: C A B gives 1, 2, 0. Equal entries keep their order. A sorted
// list is left alone, since another order would mislead Find.
void TStringList::CustomSort(TStringListSortCompare Compare) {
  if (IsSorted || Items.size() < 2) return;
  Changing();
  std::vector<int> Order(Items.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return Compare(this, A, B) < 0; });
  std::vector<TItem> Sorted;
  Sorted.reserve(Items.size());
  for (int I : Order) Sorted.push_back(std::move(Items[static_cast<size_t>(I)]));
  Items.swap(Sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (Value == IsSorted) return;
  // Sorting comes before the flag is set, as CustomSort does nothing on a list marked sorted.
  // Switching the flag off leaves the entries where they are.
  if (Value) Sort();
  IsSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == IsCaseSensitive) return;
  IsCaseSensitive = Value;
  if (!IsSorted) return;
  // Cleared so that SetSorted sees a change and sorts again. The two orders differ: a, B without
  // regard to case becomes B, a with it.
  IsSorted = false;
  SetSorted(true);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const std::u16string& S1, const std::u16string& S2) const {
  return Compare(S1, S2, IsCaseSensitive);
}

void TStringList::Changing() {
  // Silent inside an update; SetUpdateState reports for the whole of it.
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::CheckUnsorted() const {
  if (IsSorted) throw EListError(u"Operation not allowed on sorted list");
}

void TStringList::FreeObject(TObject* Object) const {
  if (OwnsObjects) delete Object;
}

const char16_t* TStringList::ClassName() const { return u"TStringList"; }
