// String lists: storage and sorting, text forms, name=value entries, change events and owned objects.
#include "StringLists.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Streams.h"
#include "SysUtils.h"
#include "Unicode.h"

namespace {

// An empty list and a list with one empty string both give an empty text here, so tests that must
// tell them apart check Count() too.
std::u16string Joined(const TStrings& List) {
  std::u16string S;
  for (int I = 0; I < List.Count(); ++I) S += (I ? u"|" : u"") + List.Get(I);
  return S;
}

void AddAll(TStrings& List, std::initializer_list<const char16_t*> Strings) {
  for (const char16_t* S : Strings) List.Add(S);
}

// Counts the live instances, to see which objects a list frees.
class TCounted : public TObject {
 public:
  // Holds a reference to the test's counter, which therefore has to outlive each instance.
  explicit TCounted(int& Alive) : Alive(Alive) { ++Alive; }
  ~TCounted() override { --Alive; }

 private:
  int& Alive;
};

// Logs "<" before a change and ">" after it, so "<>" is one complete change and a nested or
// repeated event shows up in the text.
class TRecorder {
 public:
  std::u16string Log;
  void Changing(TObject*) { Log += u"<"; }
  void Change(TObject*) { Log += u">"; }
  void Attach(TStringList& List) {
    List.OnChanging = TNotifyEvent::Bind<&TRecorder::Changing>(this);
    List.OnChange = TNotifyEvent::Bind<&TRecorder::Change>(this);
  }
};

}  // namespace

TEST(StringListsTest, SortedAddFollowsTheDuplicatesPolicyAndCase) {
  struct TCase {
    TDuplicates Duplicates;
    bool CaseSensitive;
    std::u16string Expected;
  };
  const TCase Cases[] = {
      {dupIgnore, false, u"apple|Banana|cherry"},
      {dupAccept, false, u"Apple|apple|apple|Banana|cherry"},  // an accepted duplicate goes first
      {dupIgnore, true, u"Apple|Banana|apple|cherry"},
      {dupAccept, true, u"Apple|Banana|apple|apple|cherry"},
  };
  for (const TCase& Case : Cases) {
    TStringList List;
    // The policy and the case rule are set before the strings go in, because they decide the
    // outcome of each Add. Ignoring case, "Apple" equals "apple" and is dropped or placed before
    // its equals; with case, capitals sort before small letters and it is a new entry.
    List.Duplicates = Case.Duplicates;
    List.SetCaseSensitive(Case.CaseSensitive);
    List.SetSorted(true);
    AddAll(List, {u"cherry", u"apple", u"Banana", u"apple", u"Apple"});
    EXPECT_EQ(Joined(List), Case.Expected) << Case.Duplicates << Case.CaseSensitive;
  }
}

TEST(StringListsTest, SortedAddReturnsThePlaceOrTheExistingEntry) {
  TStringList List;
  List.SetSorted(true);
  AddAll(List, {u"b", u"d"});
  // Goes between "b" and "d". The next Add puts "a" in front, which moves "d" to index 3.
  EXPECT_EQ(List.Add(u"c"), 1);
  EXPECT_EQ(List.Add(u"a"), 0);
  EXPECT_EQ(List.Add(u"D"), 3);  // ignored duplicate: the index of "d"
  List.Duplicates = dupError;
  try {
    // Equal to "b" because case is ignored; the refused string leaves the list unchanged.
    List.Add(u"B");
    FAIL() << "no error";
  } catch (const EStringListError& Error) {
    EXPECT_EQ(Error.Message, u"String list does not allow duplicates");
  }
  EXPECT_EQ(Joined(List), u"a|b|c|d");
}

TEST(StringListsTest, FindGivesTheFirstEqualEntryOrWhereTheStringBelongs) {
  TStringList List;
  List.Duplicates = dupAccept;
  List.SetSorted(true);
  AddAll(List, {u"b", u"b", u"b", u"d", u"f"});
  const struct {
    const char16_t* S;
    bool Found;
    int Index;
  } Cases[] = {{u"a", false, 0}, {u"b", true, 0}, {u"B", true, 0}, {u"c", false, 3},
               {u"d", true, 3},  {u"e", false, 4}, {u"z", false, 5}};
  for (const auto& Case : Cases) {
    // Starts at a value no case expects, so a call that did not set it would fail.
    int Index = -1;
    // When nothing matches, the index is the place to insert: "c" belongs after the three "b"
    // entries, at 3, and "z" at 5, the end of the list.
    EXPECT_EQ(List.Find(Case.S, Index), Case.Found) << sys::Utf16ToUtf8(Case.S);
    EXPECT_EQ(Index, Case.Index);
  }
}

TEST(StringListsTest, CaseSensitivityDecidesWhatIndexOfMatches) {
  const struct {
    bool Sorted, CaseSensitive;
    int IndexOfUpper, IndexOfLower;
  } Cases[] = {{false, false, 0, 0}, {false, true, -1, 0}, {true, false, 1, 1}, {true, true, -1, 1}};
  for (const auto& Case : Cases) {
    TStringList List;
    // The accented word is at 0 as added and at 1 once "a" sorts before it. Its capital form
    // matches only when case is ignored, so the comparison has to fold more than ASCII letters.
    AddAll(List, {u"\u00E9t\u00E9", u"a"});
    List.SetCaseSensitive(Case.CaseSensitive);
    List.SetSorted(Case.Sorted);
    EXPECT_EQ(List.IndexOf(u"\u00C9T\u00C9"), Case.IndexOfUpper) << Case.Sorted << Case.CaseSensitive;
    EXPECT_EQ(List.IndexOf(u"\u00E9t\u00E9"), Case.IndexOfLower) << Case.Sorted << Case.CaseSensitive;
  }
}

TEST(StringListsTest, TurningCaseSensitivityOnResortsASortedList) {
  TStringList List;
  AddAll(List, {u"b", u"B", u"a", u"A"});
  List.SetSorted(true);
  EXPECT_EQ(Joined(List), u"a|A|b|B");  // stable among equals
  // Re-sorts without a call to Sort(), since the old order no longer fits the new comparison.
  List.SetCaseSensitive(true);
  EXPECT_EQ(Joined(List), u"A|B|a|b");
}

TEST(StringListsTest, PositionalOperationsEditAnUnsortedList) {
  const struct {
    std::function<void(TStringList&)> Edit;
    std::u16string Expected;
  } Cases[] = {
      {[](TStringList& L) { L.Insert(0, u"x"); }, u"x|a|b|c|d"},
      {[](TStringList& L) { L.Insert(4, u"x"); }, u"a|b|c|d|x"},
      {[](TStringList& L) { L.Delete(1); }, u"a|c|d"},
      {[](TStringList& L) { L.Put(3, u"x"); }, u"a|b|c|x"},
      {[](TStringList& L) { L.Exchange(0, 3); }, u"d|b|c|a"},
      {[](TStringList& L) { L.Move(0, 2); }, u"b|c|a|d"},
      {[](TStringList& L) { L.Move(3, 0); }, u"d|a|b|c"},
      {[](TStringList& L) { L.Clear(); }, u""},
      {[](TStringList& L) { L.Add(u"a"); }, u"a|b|c|d|a"},
  };
  // An insert at 4, the count, appends. Move takes the entry out first, and the target is its
  // final index: moving 0 to 2 takes out "a", leaves b, c, d and puts it back at 2, giving b, c,
  // a, d.
  for (const auto& Case : Cases) {
    TStringList List;
    AddAll(List, {u"a", u"b", u"c", u"d"});
    Case.Edit(List);
    EXPECT_EQ(Joined(List), Case.Expected);
  }
}

TEST(StringListsTest, ExchangeAndMoveCarryTheObjects) {
  // Declared before the list, which frees the objects on its way out and so still counts down
  // through this variable.
  int Alive = 0;
  TStringList List;
  List.OwnsObjects = true;
  auto* A = new TCounted(Alive);
  auto* C = new TCounted(Alive);
  List.AddObject(u"a", A);
  List.Add(u"b");
  List.AddObject(u"c", C);
  // Gives b, c, a; the exchange then gives c, b, a. Both objects stay alive, since moving an entry
  // does not free what it carries.
  List.Move(0, 2);
  List.Exchange(0, 1);
  EXPECT_EQ(Joined(List), u"c|b|a");
  EXPECT_EQ(List.GetObject(0), C);
  EXPECT_EQ(List.IndexOfObject(A), 2);
  EXPECT_EQ(Alive, 2);
}

TEST(StringListsTest, BadIndexesRaiseNamingTheIndex) {
  const struct {
    std::function<void(TStringList&)> Edit;
    const char16_t* Message;
  } Cases[] = {
      {[](TStringList& L) { L.Get(2); }, u"List index out of bounds (2)"},
      {[](TStringList& L) { L.Get(-1); }, u"List index out of bounds (-1)"},
      {[](TStringList& L) { L.Put(5, u"x"); }, u"List index out of bounds (5)"},
      {[](TStringList& L) { L.Delete(2); }, u"List index out of bounds (2)"},
      {[](TStringList& L) { L.Insert(3, u"x"); }, u"List index out of bounds (3)"},
      {[](TStringList& L) { L.GetObject(7); }, u"List index out of bounds (7)"},
      {[](TStringList& L) { L.Move(0, 2); }, u"List index out of bounds (2)"},
      {[](TStringList& L) { L.Exchange(4, 0); }, u"List index out of bounds (4)"},
  };
  // With two entries, 1 is the last index to read and 2 the last place to insert. The message
  // names the index that failed, which is the second argument for Move(0, 2) and the first for
  // Exchange(4, 0).
  for (const auto& Case : Cases) {
    TStringList List;
    AddAll(List, {u"a", u"b"});
    try {
      Case.Edit(List);
      ADD_FAILURE() << "no error for " << sys::Utf16ToUtf8(Case.Message);
    } catch (const EStringListError& Error) {
      EXPECT_EQ(Error.Message, Case.Message);
    }
    // A refused call must not leave the list half changed.
    EXPECT_EQ(Joined(List), u"a|b");
  }
}

TEST(StringListsTest, ASortedListRefusesPositionalChanges) {
  const std::function<void(TStringList&)> Edits[] = {
      [](TStringList& L) { L.Insert(0, u"x"); },
      [](TStringList& L) { L.Put(0, u"x"); },
      [](TStringList& L) { L.Move(0, 1); },
      [](TStringList& L) { L.Exchange(0, 1); },
  };
  for (const auto& Edit : Edits) {
    TStringList List;
    // Sorting is on before the strings go in, so "b", "a" is stored as a, b. The edits use valid
    // indexes, so the sorting is the reason they are refused.
    List.SetSorted(true);
    AddAll(List, {u"b", u"a"});
    EXPECT_THROW(Edit(List), EListError);
    EXPECT_EQ(Joined(List), u"a|b");
  }
}

TEST(StringListsTest, CustomSortOrdersByTheCompareFunctionStably) {
  TStringList List;
  AddAll(List, {u"ccc", u"a", u"bb", u"d", u"ee"});
  // The function gets two indexes, not strings, and compares lengths. Entries of equal length keep
  // their order, so "a" stays before "d" and "bb" before "ee".
  List.CustomSort([](TStringList* L, int I1, int I2) { return int(L->Get(I1).size()) - int(L->Get(I2).size()); });
  EXPECT_EQ(Joined(List), u"a|d|bb|ee|ccc");
  // Returns to the usual string order; the custom one is not remembered.
  List.Sort();
  EXPECT_EQ(Joined(List), u"a|bb|ccc|d|ee");
}

TEST(StringListsTest, TextSplitsAtEveryLineBreakAndJoinsWithCrLf) {
  const struct {
    std::u16string Text, Lines;
    int Count;
  } Cases[] = {
      {u"", u"", 0},
      {u"one", u"one", 1},
      {u"one\r\ntwo\r\n", u"one|two", 2},
      {u"one\ntwo\rthree", u"one|two|three", 3},
      {u"one\r\n\r\ntwo", u"one||two", 3},
      {u"\n", u"", 1},
      {u"a\n\r", u"a|", 2},
  };
  // CR LF, LF and CR each end a line. A break at the end adds no empty entry, but "a\n\r" holds
  // two breaks and so gives "a" and an empty line. The count tells the empty text from a single
  // break, which join to the same string.
  for (const auto& Case : Cases) {
    TStringList List;
    List.SetText(Case.Text);
    EXPECT_EQ(Joined(List), Case.Lines);
    EXPECT_EQ(List.Count(), Case.Count);
  }
  TStringList List;
  AddAll(List, {u"one", u"", u"two"});
  // The last line gets its break too, so the text ends in CR LF.
  EXPECT_EQ(List.GetText(), u"one\r\n\r\ntwo\r\n");
}

TEST(StringListsTest, CommaTextQuotesWhatWouldNotSurviveAndRoundTrips) {
  const struct {
    std::initializer_list<const char16_t*> Entries;
    std::u16string Text;
  } Cases[] = {
      {{u"a", u"b", u"c"}, u"a,b,c"},
      {{u"two words", u"x"}, u"\"two words\",x"},
      {{u"a,b", u"say \"hi\""}, u"\"a,b\",\"say \"\"hi\"\"\""},
      {{u"tab\there"}, u"\"tab\there\""},
      {{u""}, u"\"\""},
      {{u"a", u"", u"b"}, u"a,,b"},
      {{}, u""},
  };
  // A single empty string is written as a pair of quotes, because an empty text reads back as no
  // entries. Between other entries it needs none: two commas in a row already show it. Quotes
  // inside an entry are doubled.
  for (const auto& Case : Cases) {
    TStringList List;
    AddAll(List, Case.Entries);
    EXPECT_EQ(List.GetCommaText(), Case.Text);
    TStringList Back;
    Back.SetCommaText(Case.Text);
    EXPECT_TRUE(Back.Equals(&List)) << sys::Utf16ToUtf8(Case.Text);
  }
}

TEST(StringListsTest, DelimitedTextSplitsAtTheDelimiterAndAtUnquotedBlanks) {
  const struct {
    std::u16string Text, Entries;
  } Cases[] = {
      {u"a;b;c", u"a|b|c"},
      {u"  a ; b  ", u"a|b"},
      {u"a b;c", u"a|b|c"},
      {u"'a b';'it''s'", u"a b|it's"},
      {u"a;;b", u"a||b"},
      {u"a;", u"a|"},
      {u"'unclosed; rest", u"unclosed; rest"},
      {u"'x'y", u"x|y"},
  };
  for (const auto& Case : Cases) {
    TStringList List;
    // Set before the text, because they decide how it is split.
    List.Delimiter = u';';
    List.QuoteChar = u'\'';
    // Blanks around an entry are dropped and a blank inside an unquoted one splits it. A delimiter
    // at the end adds an empty entry, an unclosed quote runs to the end of the text, and what
    // follows a closing quote starts a new entry.
    List.SetDelimitedText(Case.Text);
    EXPECT_EQ(Joined(List), Case.Entries);
  }
  TStringList List;
  List.Delimiter = u';';
  List.QuoteChar = u'\'';
  AddAll(List, {u"a b", u"it's", u"c,d"});
  EXPECT_EQ(List.GetDelimitedText(), u"'a b';'it''s';c,d");
  // Comma text uses its own comma and double quote whatever the list is set to. So "c,d" is quoted
  // here and "it's" is not, the reverse of the line before.
  EXPECT_EQ(List.GetCommaText(), u"\"a b\",it's,\"c,d\"");
}

TEST(StringListsTest, NamesAndValuesSplitAtTheFirstSeparator) {
  TStringList List;
  // "Path=a=b" splits at the first separator, leaving "a=b" as the value. "plain" has no
  // separator, so both its name and its value are empty.
  AddAll(List, {u"Width=10", u"plain", u"Path=a=b", u"Empty="});
  EXPECT_EQ(List.Names(0), u"Width");
  EXPECT_EQ(List.Names(1), u"");
  EXPECT_EQ(List.ValueFromIndex(2), u"a=b");
  EXPECT_EQ(List.Values(u"width"), u"10");
  EXPECT_EQ(List.Values(u"Empty"), u"");
  EXPECT_EQ(List.Values(u"plain"), u"");
  EXPECT_EQ(List.IndexOfName(u"PATH"), 2);
  List.SetValue(u"Width", u"20");
  // No such name yet, so an entry is appended.
  List.SetValue(u"Height", u"5");
  // An empty value removes the entry. "Empty=" stays, because it was added as a plain string and
  // not through SetValue.
  List.SetValue(u"Path", u"");
  List.SetValueFromIndex(0, u"30");
  EXPECT_EQ(Joined(List), u"Width=30|plain|Empty=|Height=5");
  // Affects how entries are split and built from now on; those already in the list keep their
  // text. The new entry follows the four others at index 4.
  List.NameValueSeparator = u':';
  List.SetValue(u"Key", u"v");
  EXPECT_EQ(List.Values(u"Key"), u"v");
  EXPECT_EQ(List.Get(4), u"Key:v");
}

TEST(StringListsTest, ChangeEventsSurroundEachChangeAndAnUpdateOnce) {
  const struct {
    std::function<void(TStringList&)> Edit;
    const char16_t* Log;
  } Cases[] = {
      {[](TStringList& L) { L.Add(u"x"); }, u"<>"},
      {[](TStringList& L) { L.Delete(0); }, u"<>"},
      {[](TStringList& L) { L.Put(0, u"x"); }, u"<>"},
      {[](TStringList& L) { L.PutObject(0, nullptr); }, u"<>"},
      {[](TStringList& L) { L.Clear(); }, u"<>"},
      {[](TStringList& L) { L.SetSorted(true); }, u"<>"},
      {[](TStringList& L) { L.SetText(u"1\n2\n3"); }, u"<>"},
      {[](TStringList& L) { L.SetCommaText(u"1,2"); }, u"<>"},
      {[](TStringList& L) { L.Move(0, 1); }, u"<>"},
      {[](TStringList& L) { L.Get(0); }, u""},
      {[](TStringList& L) {
         L.BeginUpdate();
         // Updates nest: the inner EndUpdate fires nothing, and the outer pair gives one event
         // before and one after both edits.
         L.BeginUpdate();
         L.Add(u"x");
         L.EndUpdate();
         L.Delete(0);
         L.EndUpdate();
       },
       u"<>"},
  };
  for (const auto& Case : Cases) {
    TStringList List;
    AddAll(List, {u"b", u"a"});
    TRecorder Recorder;
    // Attached after the list is filled, so the log holds the edit alone.
    Recorder.Attach(List);
    Case.Edit(List);
    // Setting a text or a comma text replaces several entries, yet counts as one change. Reading
    // fires nothing.
    EXPECT_EQ(Recorder.Log, Case.Log);
    EXPECT_EQ(List.UpdateCount(), 0);
  }
}

TEST(StringListsTest, AnUpdateEndsEvenWhenTheChangeRaises) {
  TStringList List;
  List.SetSorted(true);
  List.Duplicates = dupError;
  TRecorder Recorder;
  Recorder.Attach(List);
  // The second "a" raises in the middle of the update. The update must still be closed, or the
  // list would stay silent from then on; the entries added before the error remain.
  EXPECT_THROW(List.SetCommaText(u"a,b,a"), EStringListError);
  EXPECT_EQ(List.UpdateCount(), 0);
  EXPECT_EQ(Recorder.Log, u"<>");
  EXPECT_EQ(Joined(List), u"a|b");
}

TEST(StringListsTest, OwnedObjectsAreFreedWithTheirEntries) {
  for (const bool Owns : {false, true}) {
    int Alive = 0;
    std::vector<TCounted*> Objects;
    {
      // The inner block lets the list go out of scope while the counter is still there to be
      // checked.
      TStringList List;
      List.OwnsObjects = Owns;
      for (int I = 0; I < 4; ++I) Objects.push_back(new TCounted(Alive));
      for (TCounted* Object : Objects) List.AddObject(u"s", Object);
      List.Delete(0);
      EXPECT_EQ(Alive, Owns ? 3 : 4);
      List.PutObject(0, nullptr);  // Objects[1] leaves the list without being freed
      List.Delete(0);
      EXPECT_EQ(Alive, Owns ? 3 : 4);
      // Frees Objects[2] and Objects[3] when the list owns them. Of the four, Objects[1] is then
      // the one left.
      List.Clear();
      EXPECT_EQ(Alive, Owns ? 1 : 4);
      Objects.push_back(new TCounted(Alive));
      List.AddObject(u"last", Objects.back());
    }
    // An owning list has freed the last object in its destructor, leaving Objects[1]. Otherwise
    // all five are alive and the test frees them itself.
    EXPECT_EQ(Alive, Owns ? 1 : 5);
    delete Objects[1];  // never the list's to free
    if (!Owns)
      for (const size_t I : {0, 2, 3, 4}) delete Objects[I];
    EXPECT_EQ(Alive, 0);
  }
}

TEST(StringListsTest, AssignCopiesEntriesObjectsAndDelimiters) {
  // On the stack, which is fine because neither list is set to own its objects. After the
  // assignment both lists point to this same object.
  TObject Object;
  TStringList Source;
  Source.Delimiter = u';';
  Source.NameValueSeparator = u':';
  Source.AddObject(u"one", &Object);
  Source.Add(u"two");
  TStringList Dest;
  AddAll(Dest, {u"old"});
  // Replaces "old" rather than adding to it, and takes over both separators along with the
  // entries.
  Dest.Assign(&Source);
  EXPECT_TRUE(Dest.Equals(&Source));
  EXPECT_EQ(Dest.GetObject(0), &Object);
  EXPECT_EQ(Dest.GetDelimitedText(), u"one;two");
  EXPECT_EQ(Dest.NameValueSeparator, u':');
  Dest.Put(1, u"TWO");
  EXPECT_FALSE(Dest.Equals(&Source));
  // Appends to what is there, unlike Assign.
  Dest.AddStrings(&Source);
  EXPECT_EQ(Joined(Dest), u"one|TWO|one|two");
  TPersistent Plain;
  EXPECT_THROW(Dest.Assign(&Plain), EConvertError);
}

TEST(StringListsTest, StreamsCarryUtf8TextFromThePosition) {
  TStringList List;
  AddAll(List, {u"\u00E9t\u00E9", u"\U0001F600"});
  TMemoryStream Stream;
  List.SaveToStream(&Stream);
  // The accented word takes 5 bytes in UTF-8 and the emoji 4; each is followed by CR LF, so 5 + 2
  // + 4 + 2 = 13.
  EXPECT_EQ(Stream.Size(), 13);
  const char Prefix[] = "skip\xEF\xBB\xBFz\r\n";
  TMemoryStream Marked;
  // One byte less than the array, to leave out its terminating zero.
  Marked.WriteBuffer(Prefix, sizeof Prefix - 1);
  // Stream's position is at its end after the save; a count of 0 copies it from the start all the
  // same.
  Marked.CopyFrom(&Stream, 0);
  // Just past "skip", on the UTF-8 byte order mark. Loading starts here, so "skip" must not turn
  // up, and the mark must not end up in the first entry.
  Marked.SetPosition(4);
  TStringList Back;
  Back.LoadFromStream(&Marked);
  EXPECT_EQ(Joined(Back), u"z|\u00E9t\u00E9|\U0001F600");
}
