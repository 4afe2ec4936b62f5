#pragma once
// Lists of UTF-16 strings, each with an object pointer beside it.
//
// Sections: TStrings, the abstract list with its text forms (lines, comma and delimited text, name=value
// pairs); TStringList, the storage, with sorting, duplicate policies and change events.
#include <string>
#include <vector>

#include "Classes.h"
#include "Events.h"

class TStream;

// Text joins lines with CR LF, the line break of the system's home target, so texts and files read the same
// there and here; setting Text accepts CR LF, LF and CR alike.
inline constexpr char16_t sLineBreak[] = u"\r\n";

class TStrings : public TPersistent {
 public:
  // ---- Storage, supplied by the derived list. Indexes out of range raise EStringListError.
  virtual int Count() const = 0;
  virtual std::u16string Get(int Index) const = 0;
  virtual void Put(int Index, const std::u16string& S) = 0;
  virtual TObject* GetObject(int Index) const = 0;
  virtual void PutObject(int Index, TObject* Object) = 0;
  virtual void InsertObject(int Index, const std::u16string& S, TObject* Object) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  // ---- Operations built on the storage.
  // Adds at the end (a sorted list puts it in its place); returns the new index.
  virtual int AddObject(const std::u16string& S, TObject* Object);
  int Add(const std::u16string& S) { return AddObject(S, nullptr); }
  void Insert(int Index, const std::u16string& S) { InsertObject(Index, S, nullptr); }
  void AddStrings(const TStrings* Strings);
  void Exchange(int Index1, int Index2);
  // Moves the entry at CurIndex, object included, so that it ends at NewIndex.
  virtual void Move(int CurIndex, int NewIndex);
  // Index of the first entry equal to S (as CompareStrings says), or -1.
  virtual int IndexOf(const std::u16string& S) const;
  int IndexOfObject(const TObject* Object) const;
  // True when both lists hold the same strings in the same order, compared exactly.
  bool Equals(const TStrings* Strings) const;
  // Takes the strings and objects of another TStrings, with its delimiter, quote and separator.
  void Assign(const TPersistent* Source) override;

  // ---- Text forms.
  // Every line followed by sLineBreak.
  std::u16string GetText() const;
  void SetText(const std::u16string& Text);
  // The entries joined by Delimiter; an entry holding a space, a control character, the delimiter or the quote
  // is quoted with QuoteChar, quotes inside doubled. A single empty entry reads as two quotes.
  std::u16string GetDelimitedText() const;
  // Splits at Delimiter and at unquoted spaces and control characters; quoted parts keep them.
  void SetDelimitedText(const std::u16string& Text);
  // Delimited text with ',' and '"', whatever Delimiter and QuoteChar are.
  std::u16string GetCommaText() const;
  void SetCommaText(const std::u16string& Text);
  char16_t Delimiter = u',';
  char16_t QuoteChar = u'"';

  // ---- Name=value entries, split at the first NameValueSeparator.
  // The part before the separator; empty when the entry has none.
  std::u16string Names(int Index) const;
  int IndexOfName(const std::u16string& Name) const;
  // The value of the first entry named Name, or empty.
  std::u16string Values(const std::u16string& Name) const;
  // Sets or adds Name's entry; an empty Value deletes it.
  void SetValue(const std::u16string& Name, const std::u16string& Value);
  std::u16string ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const std::u16string& Value);
  char16_t NameValueSeparator = u'=';

  // ---- Updates: counted; the list reports its changes once the outermost EndUpdate is done.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return Updates; }

  // ---- UTF-8 text from the stream's position to its end (a leading byte order mark is skipped), and back.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;

  const char16_t* ClassName() const override;

 protected:
  // Called when the update count leaves and returns to zero.
  virtual void SetUpdateState(bool Updating);
  // Negative, zero or positive as S1 sorts before, with or after S2; this base ignores case.
  virtual int CompareStrings(const std::u16string& S1, const std::u16string& S2) const;
  // Raises EStringListError when Index is not in 0..Count()-1 (0..Count() with AllowEnd).
  void CheckIndex(int Index, bool AllowEnd = false) const;

 private:
  std::u16string JoinDelimited(char16_t Delim, char16_t Quote) const;
  void SplitDelimited(const std::u16string& Text, char16_t Delim, char16_t Quote);

  int Updates = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Negative, zero or positive as the entry at Index1 sorts before, with or after the one at Index2.
using TStringListSortCompare = int (*)(TStringList* List, int Index1, int Index2);

class TStringList : public TStrings {
 public:
  TStringList() = default;
  ~TStringList() override;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  int Count() const override { return static_cast<int>(Items.size()); }
  std::u16string Get(int Index) const override;
  // Put and InsertObject raise EListError in a sorted list.
  void Put(int Index, const std::u16string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* Object) override;
  void InsertObject(int Index, const std::u16string& S, TObject* Object) override;
  // Delete and Clear free the objects when OwnsObjects.
  void Delete(int Index) override;
  void Clear() override;
  // In a sorted list: an equal string is ignored (returning its index), accepted or refused as Duplicates says.
  int AddObject(const std::u16string& S, TObject* Object) override;
  // Move and Exchange raise EListError in a sorted list.
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(const std::u16string& S) const override;

  // Binary search of a sorted list: true when found, with Index at the first equal entry or at the place
  // where S belongs.
  bool Find(const std::u16string& S, int& Index) const;
  // Sorts (stably) unless already Sorted.
  void Sort();
  void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const { return IsSorted; }
  void SetSorted(bool Value);
  bool CaseSensitive() const { return IsCaseSensitive; }
  // Re-sorts a sorted list under the new comparison.
  void SetCaseSensitive(bool Value);
  TDuplicates Duplicates = dupIgnore;
  // When set, the list deletes the objects of the entries it deletes, and all of them when destroyed.
  bool OwnsObjects = false;

  // Fired before and after every change; while updating, once at BeginUpdate and once at EndUpdate.
  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

  const char16_t* ClassName() const override;

 protected:
  void SetUpdateState(bool Updating) override;
  // Ordinal by UTF-16 code unit; without CaseSensitive, ASCII, Latin-1, Greek and Cyrillic letters fold.
  int CompareStrings(const std::u16string& S1, const std::u16string& S2) const override;
  void Changing();
  void Changed();

 private:
  struct TItem {
    std::u16string String;
    TObject* Object = nullptr;
  };
  void CheckUnsorted() const;
  void InsertItem(int Index, const std::u16string& S, TObject* Object);
  void FreeObject(TObject* Object) const;

  std::vector<TItem> Items;
  bool IsSorted = false;
  bool IsCaseSensitive = false;
};
