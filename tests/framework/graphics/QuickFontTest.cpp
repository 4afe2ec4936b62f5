// Fonts by alias, by face and by file, their stored properties, the system font table and the text
// calls on bitmaps, with the real glyph cache library from the build's shared folder.
#include "QuickFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DIBmp.h"
#include "CVLibrary.h"
#include "DebugOutput.h"
#include "FormWriter.h"
#include "Graphics.h"
#include "Modules.h"
#include "PinnedFonts.h"
#include "QuickFont_Util.h"
#include "ReferenceImage.h"
#include "Registry.h"
#include "TypeInfo.h"
#include "Unicode.h"

namespace {

// The tests set up a TQuickFont by name, by platform font or by single values, then check its
// properties, its stored form or the pixels it draws. The font unit is started once per suite and
// shared by the suite's tests, while each test makes its own fonts and bitmaps. The streaming
// fixture inherits that start and end. The two tests outside these fixtures do without it: one
// only parses strings, and the other starts the unit itself after redirecting the library folder.
class QuickFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitQuickFont(); }
  static void TearDownTestSuite() { FinalizeQuickFont(); }

  static bool EndsWith(const std::u16string& Text, const std::u16string& End) {
    // The length is compared first because the subtraction is unsigned and would wrap for a Text
    // shorter than End.
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
  }
  // The font folder's file File, as the platform spells the path.
  static std::u16string InFontFolder(const std::u16string& File) {
    return std::u16string(u"Artwork") + sys::PathDelim + u"Fonts" + sys::PathDelim + File;
  }
};

TEST_F(QuickFontTest, HeightsAndSizesAreClamped) {
  struct TCase {
    bool BySize;
    double Value;
    float Height;
  };
  // A size becomes a height by the factor 4/3, so 9 gives 12. The sign is dropped in both cases,
  // as -12 gives 16 and -20 gives 20, and heights are held between 1 and 1000.
  for (const TCase& C : {TCase{true, 9, 12}, TCase{false, -20, 20}, TCase{false, 0.2, 1}, TCase{false, 5000, 1000},
                         TCase{true, -12, 16}}) {
    TQuickFont Font;
    C.BySize ? Font.SetSize(C.Value) : Font.SetHeight(C.Value);
    EXPECT_EQ(Font.Height(), C.Height) << C.Value;
  }
}

TEST_F(QuickFontTest, AliasesAreFoundWithoutRegardToCaseAndCopied) {
  TQuickFont Font;
  Font.SetName(u"p_normalbold");
  // The font takes the table's spelling of the name, not the caller's.
  EXPECT_EQ(Font.Name(), u"P_NormalBold");
  EXPECT_TRUE(EndsWith(Font.FilePath(), InFontFolder(u"OpenSans-Regular.ttf"))) << sys::Utf16ToUtf8(Font.FilePath());
  EXPECT_EQ(Font.Height(), 11);
  EXPECT_EQ(Font.Weight(), 0.5f);
  EXPECT_EQ(Font.XSpacing, double(0.5f));
  EXPECT_EQ(Font.Aspect(), 0.96f);
  EXPECT_TRUE(Font.IsAlias());
}

// This system has no Segoe UI, so every alias takes its fallback branch.
TEST_F(QuickFontTest, TheAliasTableTakesTheFallbackFaces) {
  struct TCase {
    const char16_t* Alias;
    const char16_t* File;
    float Height, Weight, Aspect;
    // Expected values are floats widened to double, because the comparison is exact: double(0.3f)
    // is about 0.30000001, which the literal 0.3 would not equal.
    double XSpacing;
  };
  const TCase Cases[] = {
      {u"P_SmallBold", u"OpenSans-Regular.ttf", 9, 0.65f, 1, double(0.65f)},
      {u"P_Small", u"OpenSans-Regular.ttf", 9, 0.1f, 1, double(0.3f)},
      {u"P_Tiny", u"tahoma.ttf", 7, 0.7f, 0.8f, double(1.7f)},
      {u"P_Tiny2", u"tahoma.ttf", 7, 0.7f, 0.9f, double(1.7f)},
      {u"P_Normal", u"OpenSans-Regular.ttf", 11, -0.075f, 0.96f, 0},
      {u"P_NormalLight", u"OpenSans-Regular.ttf", 11, -0.2f, 0.96f, double(-0.2f)},
      {u"P_Large", u"OpenSans-Regular.ttf", 13, -0.075f, 0.96f, 0},
      {u"P_LargeBold", u"OpenSans-Regular.ttf", 13, 0.5f, 0.96f, double(0.5f)},
      {u"P_LargeTitleBar", u"OpenSans-Regular.ttf", 13, 0.5f, 0.96f, double(0.5f)},
      {u"P_DigitWheel", u"OpenSans-CondLight.ttf", 18, 0.2f, 1, double(0.2f)},
      {u"P_Monospaced", u"lucon.ttf", 11, 0, 1, 0},
      {u"P_CVGlyphs", u"CVGlyphsEx.cvfont", 16, 0, 1, 0},
  };
  for (const TCase& C : Cases) {
    const int Index = FindAlias(C.Alias);
    // Stops the test on a negative index, which must not reach AliasAt.
    ASSERT_GE(Index, 0) << sys::Utf16ToUtf8(C.Alias);
    const TQuickFont* A = AliasAt(Index);
    EXPECT_TRUE(EndsWith(A->FilePath(), InFontFolder(C.File))) << sys::Utf16ToUtf8(A->FilePath());
    EXPECT_EQ(A->Height(), C.Height) << sys::Utf16ToUtf8(C.Alias);
    EXPECT_EQ(A->Weight(), C.Weight) << sys::Utf16ToUtf8(C.Alias);
    EXPECT_EQ(A->Aspect(), C.Aspect) << sys::Utf16ToUtf8(C.Alias);
    EXPECT_EQ(A->XSpacing, C.XSpacing) << sys::Utf16ToUtf8(C.Alias);
  }
  // Values that differ for a few aliases only and so have no column in the table above.
  const TQuickFont* Tiny = AliasAt(FindAlias(u"P_Tiny"));
  EXPECT_EQ(Tiny->Sharpness(), 1.5f);
  const TQuickFont* Glyphs = AliasAt(FindAlias(u"P_CVGlyphs"));
  EXPECT_EQ(Glyphs->Filter(), QFF_Sharper);
  EXPECT_EQ(Glyphs->Hinting(), QFH_Internal);
  EXPECT_EQ(Glyphs->FontFlags(), 0x20u);
  EXPECT_EQ(AliasAt(FindAlias(u"P_WebSymbols"))->FontFlags(), 0x120u);
}

TEST_F(QuickFontTest, ColourChangesFireWithoutDirtyingTheFont) {
  struct TCounter {
    int Calls = 0;
    void Changed(TObject*) { ++Calls; }
  } Counter;
  TQuickFont Font;
  // Comes before the colour changes, since the later check that Dirty is false would otherwise say
  // nothing about them.
  Font.Reacquire();
  Font.OnChange = TNotifyEvent::Bind<&TCounter::Changed>(&Counter);
  Font.SetColor(-1);
  EXPECT_EQ(Counter.Calls, 0);
  Font.SetColor(0x123456);
  EXPECT_EQ(Counter.Calls, 1);
  EXPECT_FALSE(Font.Dirty);
  // The colour keeps red in its low byte and the pixel keeps blue there, so 0x123456 turns into
  // 563412 with full alpha in front.
  EXPECT_EQ(Font.ColorPixel(), 0xFF563412u);
  Font.SetWeight(0.25f);
  EXPECT_EQ(Counter.Calls, 2);
  EXPECT_TRUE(Font.Dirty);
  // Setting the value the font already has raises no event, so the count stays at 2.
  Font.SetWeight(0.25f);
  EXPECT_EQ(Counter.Calls, 2);
  // Negative values are raised to 0.
  Font.SetWeightAspect(-3);
  EXPECT_EQ(Font.WeightAspect(), 0);
}

// A face that no table or folder knows keeps the last path tried: the first folder's.
TEST_F(QuickFontTest, UnknownFacesKeepTheLastFolderTried) {
  TQuickFont Font;
  Font.SetName(u"NoSuchFace");
  EXPECT_EQ(Font.Name(), u"NoSuchFace");
  // The folder strings end with their separator, as the file name is appended directly.
  EXPECT_EQ(Font.FilePath(), FontFolders()[0] + u"NoSuchFace.ttf");
  Font.SetName(u"OpenSans-CondLight");
  // This face exists in the second folder, so the search ends there and never falls through to the
  // first folder's path.
  EXPECT_EQ(Font.FilePath(), FontFolders()[1] + u"OpenSans-CondLight.ttf");
}

TEST_F(QuickFontTest, FacesOfTheSystemFontTableResolveToTheirFiles) {
  TQuickFont Font;
  // The file name lacks the space of the face name, so appending .ttf to the face would not find
  // it; the table has to supply the file.
  Font.SetName(u"DejaVu Sans");
  EXPECT_TRUE(EndsWith(Font.FilePath(), u"DejaVuSans.ttf")) << sys::Utf16ToUtf8(Font.FilePath());
}

// Pictures of text must not depend on the machine's fonts: the tests see the pinned faces alone.
TEST_F(QuickFontTest, TestsSeeOnlyThePinnedFaces) {
  const std::u16string Pinned = sys::Utf8ToUtf16(TROVANELLA_TEST_FONTS_DIR);
  EXPECT_EQ(sys::Utf16ToUtf8(FontFolders()[0]), testing_support::PinnedFontsFolder());
  // With an empty table the loop below would pass without checking anything.
  ASSERT_FALSE(SystemFontTable().empty());
  for (const TSystemFont& Record : SystemFontTable())
    EXPECT_EQ(sys::Utf16ToUtf8(Record.File.substr(0, Pinned.size())), TROVANELLA_TEST_FONTS_DIR)
        << sys::Utf16ToUtf8(Record.Face) << ": " << sys::Utf16ToUtf8(Record.File);
  TQuickFont Arial;
  Arial.SetName(u"Arial");
  // Arial itself is not pinned, so the name leads to a substitute face. The literals are joined at
  // compile time, which needs the folder macro to end with a separator.
  EXPECT_EQ(sys::Utf16ToUtf8(Arial.FilePath()), TROVANELLA_TEST_FONTS_DIR "DejaVuSans.ttf");
}

TEST_F(QuickFontTest, PlatformFontsMapToAliasesByFaceAndHeight) {
  struct TCase {
    const char16_t* Face;
    int Height;
    bool Bold;
    const char16_t* Name;
    float ResultHeight;
  };
  // Bold and height choose the alias: Tahoma at -9 gives P_SmallBold or P_Small. Plain Arial keeps
  // its face but its height is not scaled evenly, as -10 gives 9 and -12 gives 13. MS Sans Serif
  // at -20 ends with the 11 of P_Normal, not with a height derived from 20.
  const TCase Cases[] = {
      {u"Tahoma", -9, true, u"P_SmallBold", 9},   {u"Tahoma", -9, false, u"P_Small", 9},
      {u"Tahoma", -12, true, u"P_Normal", 11},    {u"Arial", -12, true, u"P_NormalBold", 11},
      {u"Arial", -10, false, u"Arial", 9},        {u"Arial", -12, false, u"Arial", 13},
      {u"Segoe UI", -14, false, u"segoeui", 14},  {u"MS Sans Serif", -20, false, u"P_Normal", 11},
  };
  for (const TCase& C : Cases) {
    TFont Source;
    Source.SetName(C.Face);
    Source.SetHeight(C.Height);
    if (C.Bold) Source.SetStyle({fsBold});
    Source.SetColor(0x00FF00);
    TQuickFont Font;
    Font.AssignFromFont(&Source);
    EXPECT_EQ(Font.Name(), C.Name) << sys::Utf16ToUtf8(C.Face) << " " << C.Height;
    EXPECT_EQ(Font.Height(), C.ResultHeight) << sys::Utf16ToUtf8(C.Face) << " " << C.Height;
    EXPECT_EQ(Font.Color(), 0x00FF00);
  }
}

TEST(SystemFontTable, ValuesSplitIntoFacesAndStyles) {
  // The ampersand separates faces that share one file, the bracketed type is cut off, and style
  // words move from the face into the style bits. The upper-case extension is accepted too.
  const auto Records = ParseFontValue(u"Foo Sans Bold & Bar Serif (TrueType)", u"foo.TTF");
  ASSERT_EQ(Records.size(), 2u);
  EXPECT_EQ(Records[0], (TSystemFont{u"Foo Sans", u"foo.TTF", fsbBold}));
  EXPECT_EQ(Records[1], (TSystemFont{u"Bar Serif", u"foo.TTF", 0}));
  // Several style words combine into one set of bits.
  EXPECT_EQ(ParseFontValue(u"Qux Italic Underline (OpenType)", u"q.otf")[0].Style, fsbItalic | fsbUnderline);
  // Both conditions must hold: a .fon file is refused despite its bracketed type, and a .ttf file
  // is refused without one.
  EXPECT_TRUE(ParseFontValue(u"Foo (TrueType)", u"foo.fon").empty());
  EXPECT_TRUE(ParseFontValue(u"Foo", u"foo.ttf").empty());
}

class QuickFontStreamingTest : public QuickFontTest {
 protected:
  class THolder : public TComponent {
   public:
    using TComponent::TComponent;
    // Must equal the name given to RegisterClass in Written.
    const char16_t* ClassName() const override { return u"TQuickFontHolder"; }
    TQuickFont Font;
  };
  static std::u16string Written(const std::u16string& Name, double Height) {
    RegisterQuickFontClass();
    RegisterClass<THolder, TComponent>(u"TQuickFontHolder", {ClassProperty<THolder>(u"QuickFont", [](const THolder& H) {
                                         // The getter receives a const holder but has to return a
                                         // mutable pointer to the font, hence the cast.
                                         return const_cast<TQuickFont*>(&H.Font);
                                       })});
    // Has no owner, so the local variable alone ends its life.
    THolder Holder(nullptr);
    Holder.Font.SetName(Name);
    // Follows SetName because an alias brings its own height, which would replace one set earlier.
    Holder.Font.SetHeight(Height);
    return WriteComponent(&Holder);
  }
};

TEST_F(QuickFontStreamingTest, AnAliasStoresOnlyItsName) {
  // 11 is the height P_Normal already has, so the font does not differ from its alias.
  const std::u16string Text = Written(u"P_Normal", 11);
  EXPECT_NE(Text.find(u"QuickFont.Name = 'P_Normal'"), std::u16string::npos) << sys::Utf16ToUtf8(Text);
  EXPECT_EQ(Text.find(u"Height"), std::u16string::npos) << sys::Utf16ToUtf8(Text);
}

TEST_F(QuickFontStreamingTest, OtherFontsStoreEveryTuningValue) {
  const std::u16string Text = Written(u"Arial", 16);
  for (const char16_t* Property : {u"QuickFont.Height = 16", u"QuickFont.Aspect = 1", u"QuickFont.Weight",
                                   u"QuickFont.Sharpness = 1", u"QuickFont.YSpacing = 1", u"QuickFont.MaxXSpacing = 8"})
    EXPECT_NE(Text.find(Property), std::u16string::npos) << sys::Utf16ToUtf8(Property) << "\n" << sys::Utf16ToUtf8(Text);
  // Size is the height in another unit, so storing Height is enough.
  EXPECT_EQ(Text.find(u"QuickFont.Size"), std::u16string::npos);
}

TEST_F(QuickFontTest, MeasuringLaysOutWithoutATarget) {
  TQuickFont Font;
  Font.SetName(u"P_Normal");
  double Width = 0, Height = 0;
  Font.MeasureText(u"Pitch slide", Width, Height, 0, 0);
  EXPECT_GT(Width, 30);
  EXPECT_LT(Width, 90);
  EXPECT_GT(Height, 8);
  double Wider = 0;
  Font.MeasureText(u"Pitch slide Pitch slide", Wider, Height, 0, 0);
  // Two copies with a space between them should be a little over twice as wide; 1.8 leaves room
  // for spacing and rounding.
  EXPECT_GT(Wider, Width * 1.8);
  EXPECT_GT(Font.LineHeight(), 10);
  EXPECT_GT(Font.TextHeightF(), 5);
}

TEST_F(QuickFontTest, DrawTextHonoursOpacityAndTheBoxClip) {
  TQuickFont Font;
  Font.SetName(u"P_Normal");
  TDIB Bitmap(60, 20, 32, true);
  // Clearing to 0 lets Blank treat any other value as drawn.
  Bitmap.FillRect(Bitmap.BoundsRect(), 0, 256);
  TFloatBox Box{0, 0, 60, 20};
  // The opacity is 0 here, so nothing may appear even though the box lies within the bitmap.
  Bitmap.DrawText(&Font, u"Pitch", 0, 0xFFFFFFFF, 0, Box);
  auto Blank = [&] {
    for (int Y = 0; Y < 20; ++Y)
      for (int X = 0; X < 60; ++X)
        if (*reinterpret_cast<uint32_t*>(Bitmap.PixelPtr(X, Y)) != 0) return false;
    return true;
  };
  EXPECT_TRUE(Blank());
  TFloatBox Outside{100, 100, 160, 120};
  Bitmap.DrawText(&Font, u"Pitch", 256, 0xFFFFFFFF, 0x40000, Outside);
  EXPECT_TRUE(Blank());
  // The box clip lasts for one call only; afterwards the bitmap has its former clip again.
  EXPECT_EQ(Bitmap.GetClipRect(), Bitmap.BoundsRect());
  // Shows that the same text does leave pixels, so the blank results before it come from the
  // opacity and the clip.
  Bitmap.DrawText(&Font, u"Pitch", 256, 0xFFFFFFFF, 0x18, Box);
  EXPECT_FALSE(Blank());
}

// A box clip reaching far past the bitmap (beyond the integers) limits drawing to the bitmap's clip.
TEST_F(QuickFontTest, ABoxClipFarPastTheBitmapDrawsAsOneAtItsEdges) {
  TQuickFont Font;
  Font.SetName(u"P_Normal");
  auto Drawn = [&](double Right, double Bottom) {
    TDIB Bitmap(60, 20, 32, true);
    Bitmap.FillRect(Bitmap.BoundsRect(), 0, 256);
    TFloatBox Box{10, 2, Right, Bottom};
    Bitmap.DrawText(&Font, u"Pitch", 256, 0xFFFFFFFF, 0x40000, Box);
    const uint32_t* First = reinterpret_cast<const uint32_t*>(Bitmap.Bits());
    // Reads the pixels as one block, which works because a 32-bit row of 60 pixels fills 240 bytes
    // without padding.
    return std::vector<uint32_t>(First, First + 60 * 20);
  };
  const std::vector<uint32_t> AtTheEdges = Drawn(60, 20);
  // Two blank bitmaps would also be equal, so the reference must hold some text first.
  ASSERT_NE(AtTheEdges, std::vector<uint32_t>(60 * 20, 0));
  EXPECT_EQ(Drawn(1e300, 1e300), AtTheEdges);
  // 3e9 is above the largest signed 32-bit value, 2147483647, and 5e9 is above the unsigned one
  // too. Converting such a double straight to int is undefined in C++, so the box has to be
  // limited before any conversion.
  EXPECT_EQ(Drawn(3e9, 5e9), AtTheEdges);
}

TEST_F(QuickFontTest, MeasuringADrawReturnsTheBoxInBitmapCoordinates) {
  TQuickFont Font;
  Font.SetName(u"P_Normal");
  TDIB Bitmap(100, 40, 32, true);
  Bitmap.SetClipRect(TRect{10, 5, 100, 40}, 0);
  // Goes in as the layout box and comes back as the measured one.
  TFloatBox Box{20, 10, 100, 40};
  Bitmap.DrawText(&Font, u"Pitch", 256, 0xFFFFFFFF, 0x280000, Box);
  // Allows one pixel left of the box at 20. Coordinates counted from the clip's corner at (10, 5)
  // would give about 10 here and about 5 for Y1, and both checks would fail.
  EXPECT_GE(Box.X1, 19.0);
  EXPECT_GT(Box.X2, Box.X1 + 10);
  EXPECT_GE(Box.Y1, 9.0);
  EXPECT_LT(Box.Y2, 40.0);
}

TEST(QuickFontLibrary, AMissingLibraryShowsTheMessageBox) {
  sys::HKEY Key = nullptr;
  sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", &Key);
  std::u16string Saved;
  sys::RegReadString(sys::HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", u"Shared DLLs", Saved);
  const std::u16string Nowhere = u"/nonexistent-shared-folder/";
  auto Set = [&](const std::u16string& V) {
    // The length is in bytes and includes the terminating zero: a text of 2 characters counts as
    // (2 + 1) * 2 = 6.
    sys::RegSetValueEx(Key, u"Shared DLLs", 0, sys::REG_SZ, reinterpret_cast<const sys::BYTE*>(V.c_str()),
                       static_cast<sys::DWORD>((V.size() + 1) * 2));
  };
  Set(Nowhere);
  // Runs after each change of the setting, here and at the end, so that nothing kept from the
  // former folder serves the next lookup.
  FinalizeCVLibrary();
  // Switched on just before the start, so the captured lines are those of InitQuickFont alone.
  sys::CaptureDebugOutput(true);
  InitQuickFont();
  const auto Lines = sys::TakeDebugOutput();
  sys::CaptureDebugOutput(false);
  // With no library there is no font to hand out, and the caller gets null instead of a failure.
  EXPECT_EQ(FontCacheAcquireFont(), nullptr);
  FinalizeQuickFont();
  Set(Saved);
  sys::RegCloseKey(Key);
  FinalizeCVLibrary();
  // The checks on the captured lines wait until the setting is restored, because a failing ASSERT
  // leaves the test at once and later tests would look in the wrong folder.
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0], u"[message box] Failed to load QuickFontCache: QuickFontCache DLL not found!");
}

}  // namespace

namespace {

// The editor's labels as pictures: "Pitch slide" in the bold label font, the key names as the map view
// draws them (its own font, right-aligned and centred on the upper part of the glyphs).
TEST_F(QuickFontTest, EditorLabelsMatchTheirReferenceImages) {
  TDIB Bitmap(240, 64, 32, true);
  Bitmap.FillRect(Bitmap.BoundsRect(), 0xFF2A2F36, 256);
  TQuickFont Label;
  Label.SetName(u"P_NormalBold");
  TRect LabelRect{4, 2, 236, 22};
  Bitmap.DrawTextRect(&Label, u"Pitch slide", 256, 0xFFFFFFFF, 0x18, LabelRect);
  TQuickFont Keys;
  Keys.SetName(u"Arial");
  Keys.SetHeight(14.666667);
  Keys.SetAspect(0.75f);
  Keys.SetWeight(0.33333334f);
  // Reads the weight back, so it must follow SetWeight; the result is about 1.083.
  Keys.MaxXSpacing = Keys.Weight() + 0.75;
  const char16_t* Names[] = {u"C", u"C#", u"D", u"D#", u"E", u"F", u"F#", u"G", u"G#", u"A", u"A#", u"B"};
  for (int I = 0; I < 12; ++I) {
    // Six columns of 40 pixels in two rows below the label. Index 7 gives {40, 44, 77, 64}, which
    // leaves 3 pixels free at the right and ends at the bitmap's last row.
    TRect Cell{(I % 6) * 40, 24 + (I / 6) * 20, (I % 6) * 40 + 37, 44 + (I / 6) * 20};
    Bitmap.DrawTextRect(&Keys, Names[I], 232, 0xFFFFFFFF, 0x21, Cell);
  }
  EXPECT_TRUE(testing_support::MatchesReference("editor-labels", Bitmap.PixelPtr(0, 0), 240, 64, Bitmap.Stride));
}

}  // namespace

namespace {

// The symbol face sits at letters: every symbol it has draws into its own cell.
TEST_F(QuickFontTest, WebSymbolsDrawTheShippedSymbolFace) {
  constexpr uint32_t Background = 0xFF2A2F36;
  constexpr int Cell = 26, PerRow = 13;
  const std::u16string Letters = u"ABCDEFGHIJKLMNOPQRSabcdefghijklmnopqrs1";
  // Rounds up to whole rows: the 39 letters give (39 + 12) / 13 = 3, and a 40th would open a
  // fourth row.
  const int Rows = static_cast<int>(Letters.size() + PerRow - 1) / PerRow;
  TDIB Bitmap(Cell * PerRow, Cell * Rows, 32, true);
  Bitmap.FillRect(Bitmap.BoundsRect(), Background, 256);
  TQuickFont Symbols;
  Symbols.SetName(u"P_WebSymbols");
  for (size_t I = 0; I < Letters.size(); ++I) {
    // Index 20 falls in column 7 of row 1, so its cell starts at (182, 26).
    const int X = static_cast<int>(I % PerRow) * Cell, Y = static_cast<int>(I / PerRow) * Cell;
    TRect Box{X, Y, X + Cell, Y + Cell};
    Bitmap.DrawTextRect(&Symbols, Letters.substr(I, 1), 256, 0xFFFFFFFF, 0x1A, Box);
    // Counts the cell's pixels that differ from the background. An empty cell is thus reported by
    // its letter, which the picture comparison at the end could not do.
    int Ink = 0;
    for (int V = Y; V < Y + Cell; ++V)
      for (int U = X; U < X + Cell; ++U) Ink += *reinterpret_cast<const uint32_t*>(Bitmap.PixelPtr(U, V)) != Background;
    EXPECT_GT(Ink, 0) << "symbol at '" << char(Letters[I]) << "'";
  }
  EXPECT_TRUE(testing_support::MatchesReference("web-symbols", Bitmap.PixelPtr(0, 0), Bitmap.Width(), Bitmap.Height(),
                                                Bitmap.Stride));
}

}  // namespace
